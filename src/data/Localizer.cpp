/*
 * Reads a translation file of bracketed language sections holding key=value texts, picks one
 * language, and answers text lookups for it once activated. Lookups come from Qt, which asks for a
 * fixed table of its own strings, and from the module, which asks by key. The order LoadFromFile,
 * selectLanguage, activate must be kept, because each step depends on the one before. The last
 * activated instance sits in a file-level pointer that localizedText reads and the destructor
 * clears.
 */
#include "data/Localizer.h"

#include "i18n/ModuleText.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace est30::data {

namespace {

// The last Localizer activated; null before that, or after that instance is destroyed.
Localizer* g_active = nullptr;

QString decode(const QByteArray& bytes)
{
    // Stateless UTF-8 first; if any byte is invalid, the whole file is read again as Latin-1,
    // which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // A file saved by a Windows editor in its ANSI code page.
    return QString::fromLatin1(bytes);
}

QString unquoted(QString value)
{
    value = value.trimmed();
    // Removes one pair of surrounding double quotes after trimming: `  "Sim" ` gives Sim. A lone
    // `"` is kept because it is shorter than two characters.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

}  // namespace

const std::vector<StandardText>& standardTexts()
{
    // Each entry pairs a Qt translation context and source text with the key looked up in the
    // selected language.
    static const std::vector<StandardText> texts = {
        // Message boxes: captions and buttons.
        {"SMsgDlgWarning", "MessageDialog", "Warning"},
        {"SMsgDlgError", "MessageDialog", "Error"},
        {"SMsgDlgInformation", "MessageDialog", "Information"},
        {"SMsgDlgConfirm", "MessageDialog", "Confirm"},
        {"SMsgDlgYes", "MessageDialog", "&Yes"},
        {"SMsgDlgNo", "MessageDialog", "&No"},
        {"SMsgDlgOK", "MessageDialog", "OK"},
        {"SMsgDlgCancel", "MessageDialog", "Cancel"},
        {"SMsgDlgAbort", "MessageDialog", "&Abort"},
        {"SMsgDlgRetry", "MessageDialog", "&Retry"},
        {"SMsgDlgIgnore", "MessageDialog", "&Ignore"},
        {"SMsgDlgAll", "MessageDialog", "&All"},
        {"SMsgDlgNoToAll", "MessageDialog", "N&o to All"},
        {"SMsgDlgYesToAll", "MessageDialog", "Yes to &All"},
        {"SMsgDlgHelp", "MessageDialog", "&Help"},
        // Grids.
        {"scxGridNoDataInfoText", "DbGrid", "<No data to display>"},
        // The buttons of Qt's dialogs.
        {"SDlgButtonOK", "QPlatformTheme", "OK"},
        {"SDlgButtonCancel", "QPlatformTheme", "Cancel"},
        {"SDlgButtonSave", "QPlatformTheme", "Save"},
        {"SDlgButtonOpen", "QPlatformTheme", "Open"},
        // The save dialog of the exports.
        {"SFileDlgSaveAs", "QFileDialog", "Save As"},
        {"SFileDlgSave", "QFileDialog", "&Save"},
        {"SFileDlgLookIn", "QFileDialog", "Look in:"},
        {"SFileDlgFileName", "QFileDialog", "File &name:"},
        {"SFileDlgFilesOfType", "QFileDialog", "Files of type:"},
        {"SFileDlgAllFiles", "QFileDialog", "All Files (*)"},
        {"SFileDlgBack", "QFileDialog", "Back"},
        {"SFileDlgForward", "QFileDialog", "Forward"},
        {"SFileDlgParentDirectory", "QFileDialog", "Parent Directory"},
        {"SFileDlgNewFolder", "QFileDialog", "Create New Folder"},
        {"SFileDlgListView", "QFileDialog", "List View"},
        {"SFileDlgDetailView", "QFileDialog", "Detail View"},
        {"SFileDlgName", "QFileSystemModel", "Name"},
        {"SFileDlgSize", "QFileSystemModel", "Size"},
        {"SFileDlgType", "QFileSystemModel", "Type"},
        {"SFileDlgDateModified", "QFileSystemModel", "Date Modified"},
        // The print dialog.
        {"SPrintDlgCaption", "QPrintDialog", "Print"},
        {"SPrintDlgPrint", "QPrintDialog", "&Print"},
        {"SPrintDlgOptions", "QPrintDialog", "&Options >>"},
        {"SPrintDlgPrinter", "QPrintWidget", "Printer"},
        {"SPrintDlgName", "QPrintWidget", "&Name:"},
        {"SPrintDlgProperties", "QPrintWidget", "P&roperties"},
        {"SPrintDlgLocation", "QPrintWidget", "Location:"},
        {"SPrintDlgType", "QPrintWidget", "Type:"},
        {"SPrintDlgPrintRange", "QPrintSettingsOutput", "Print range"},
        {"SPrintDlgPrintAll", "QPrintSettingsOutput", "Print all"},
        {"SPrintDlgPagesFrom", "QPrintSettingsOutput", "Pages from"},
        {"SPrintDlgTo", "QPrintSettingsOutput", "to"},
        {"SPrintDlgCopies", "QPrintSettingsOutput", "Copies:"},
        // The edit boxes' context menu.
        {"SEditUndo", "QLineEdit", "&Undo"},
        {"SEditRedo", "QLineEdit", "&Redo"},
        {"SEditCut", "QLineEdit", "Cu&t"},
        {"SEditCopy", "QLineEdit", "&Copy"},
        {"SEditPaste", "QLineEdit", "&Paste"},
        {"SEditDelete", "QLineEdit", "Delete"},
        {"SEditSelectAll", "QLineEdit", "Select All"},
    };
    return texts;
}

LocalizerFile parseLocalizerFile(const QByteArray& bytes)
{
    LocalizerFile file;
    const QString text = decode(bytes);
    // Trimming each line also removes the carriage return of Windows line ends.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            file.languages << line.mid(1, line.size() - 2).trimmed().toString();
            // A header adds a language and an empty map together, so languages[i] and texts[i]
            // always belong to the same section.
            file.texts.emplace_back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', lines with an empty key, and lines before the first section are
        // skipped.
        if (eq <= 0 || file.texts.empty())
            continue;
        file.texts.back().insert(line.left(eq).trimmed().toString(), unquoted(line.mid(eq + 1).toString()));
    }
    return file;
}

Localizer::~Localizer()
{
    if (g_active == this)
        g_active = nullptr;
}

bool Localizer::LoadFromFile(const QString& path, QString* error)
{
    QFile f(path);
    // error is filled only when the caller passed one; on every failure the previously loaded file
    // and selection stay as they were.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = i18n::moduleText("Não foi possível ler o arquivo de tradução \"%1\": %2.").arg(path, reason);
        return false;
    };
    if (!f.open(QIODevice::ReadOnly))
        return fail(i18n::moduleText("o arquivo não pode ser aberto"));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(i18n::moduleText("erro de leitura"));
    LocalizerFile parsed = parseLocalizerFile(bytes);
    // A file with no section header is refused, so a loaded file always has at least one language.
    if (parsed.languages.isEmpty())
        return fail(i18n::moduleText("nenhum idioma no arquivo"));
    file_ = std::move(parsed);
    // A new file clears the choice, and activate does nothing until selectLanguage runs again.
    selected_ = -1;
    return true;
}

void Localizer::selectLanguage(int index)
{
    const int count = static_cast<int>(file_.languages.size());
    // Indexes are clamped: with two languages, 5 selects 1 and -3 selects 0.
    selected_ = count == 0 ? -1 : std::clamp(index, 0, count - 1);
}

void Localizer::activate()
{
    if (selected_ < 0)
        return;
    active_ = true;
    g_active = this;
    // Installing needs an application object; without one, only the direct lookups through text
    // and localizedText work.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(this);
}

QString Localizer::language() const
{
    return selected_ < 0 ? QString() : file_.languages.at(selected_);
}

QString Localizer::text(const QString& key, const QString& fallback) const
{
    if (!active_ || selected_ < 0)
        return fallback;
    return file_.texts[static_cast<size_t>(selected_)].value(key, fallback);
}

QString Localizer::translate(const char* context, const char* sourceText, const char*, int) const
{
    // An empty result leaves Qt's own source text in place. The same happens for a pair not in the
    // table and for a key missing from the selected language.
    if (!active_ || !context || !sourceText)
        return {};
    for (const StandardText& t : standardTexts()) {
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return text(QString::fromLatin1(t.key), QString());
    }
    return {};
}

QString localizedText(const QString& key, const QString& fallback)
{
    // Uses whichever instance was last activated, or returns fallback when there is none.
    return g_active ? g_active->text(key, fallback) : fallback;
}

}  // namespace est30::data
