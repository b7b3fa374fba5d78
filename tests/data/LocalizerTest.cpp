// The localizer file beside the executable: its languages in the file's own
// order, the second one chosen, its texts served by key and to Qt's own
// dialogs, and a file that cannot be read reported while the data module
// is still created.
#include "data/DataModuleLibrary.h"
#include "data/Localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace est30;

namespace {

// A single QCoreApplication, made on the first call and kept until the process ends. Tests that
// build the module call it first.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "localizer_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// An ASSERT failure here returns from this helper only, so the calling test carries on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(LocalizerFile, SectionsKeepTheFilesOrderAndValuesAreCleanedUp)
{
    // Lines starting with ';' or '#' and lines without '=' are skipped, and both \r\n and \n end
    // lines. Quotes around a value and spaces around '=' are removed, so Portuguese ends up with
    // exactly 2 texts.
    const data::LocalizerFile file = data::parseLocalizerFile(
        "; exported by the plant\r\n"
        "[Portuguese]\r\n"
        "SMsgDlgYes = \"&Sim\"\r\n"
        "# a comment\r\n"
        "not a pair\r\n"
        "SMsgDlgNo=&N\xc3\xa3o\r\n"
        "[English]\n"
        "SMsgDlgYes=&Yes\n"
        "[Spanish]\n"
        "SMsgDlgYes=&S\xc3\xad\n");
    ASSERT_EQ(file.languages, QStringList({"Portuguese", "English", "Spanish"}));
    EXPECT_EQ(file.texts[0].value("SMsgDlgYes"), "&Sim");
    EXPECT_EQ(file.texts[0].value("SMsgDlgNo"), QString::fromUtf8("&Não"));
    EXPECT_EQ(file.texts[0].size(), 2);
    EXPECT_EQ(file.texts[2].value("SMsgDlgYes"), QString::fromUtf8("&Sí"));

    // Saved by a Windows editor in its ANSI code page.
    const data::LocalizerFile ansi = data::parseLocalizerFile("[Portugu\xeas]\nSMsgDlgNo=&N\xe3o\n");
    // Bytes that are not valid UTF-8 are still read as the accented letters the test expects, in
    // the section name and in the value alike.
    EXPECT_EQ(ansi.languages, QStringList({QString::fromUtf8("Português")}));
    EXPECT_EQ(ansi.texts[0].value("SMsgDlgNo"), QString::fromUtf8("&Não"));
}

TEST(Localizer, TheSecondLanguageOfTheFileInItsOwnOrder)
{
    app();
    // The second section in the file's own order is chosen, whatever the alphabetical order. A
    // file with one section uses that one. A key the chosen language lacks falls back to the
    // default text, "&Yes".
    const struct {
        const char* name;
        const char* file;
        const char* language;
        const char* yes;
    } cases[] = {
        {"Portuguese first", "[Portuguese]\nSMsgDlgYes=&Sim\n[English]\nSMsgDlgYes=&Yes\n[Spanish]\nSMsgDlgYes=&Si\n",
         "English", "&Yes"},
        {"alphabetical by chance", "[English]\nSMsgDlgYes=&Yes\n[Portuguese]\nSMsgDlgYes=&Sim\n", "Portuguese", "&Sim"},
        {"one language only", "[Spanish]\nSMsgDlgYes=&Si\n", "Spanish", "&Si"},
        {"a key the language lacks", "[A]\nSMsgDlgYes=1\n[B]\nSMsgDlgNo=2\n", "B", "&Yes"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        write(folder.filePath("traducaodevexpress.ini"), c.file);
        // Each pass's module is destroyed at the end of the pass, so the next case starts with no
        // localizer installed.
        data::TDataModule_Library dm(data::Settings{}, folder.path());
        EXPECT_TRUE(dm.cxLocalizer.isActive()) << c.name;
        EXPECT_EQ(dm.cxLocalizer.language(), c.language) << c.name;
        EXPECT_EQ(data::localizedText("SMsgDlgYes", "&Yes"), c.yes) << c.name;
    }
    // With the data module gone nothing is localized any more.
    EXPECT_EQ(data::localizedText("SMsgDlgYes", "&Yes"), "&Yes");
}

TEST(Localizer, QtsOwnDialogTextsComeFromTheFile)
{
    app();
    QTemporaryDir folder;
    // English comes first and is empty, so Portuguese, the second section, is the language chosen.
    write(folder.filePath("traducaodevexpress.ini"),
          "[English]\n[Portuguese]\nSFileDlgSaveAs=Salvar como\nSPrintDlgCaption=Imprimir\nSDlgButtonCancel=Cancelar\n");
    {
        data::TDataModule_Library dm(data::Settings{}, folder.path());
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Salvar como");
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
        // Texts the file does not name, and texts no key covers, stay.
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Nothing of ours"), "Nothing of ours");
    }
    // With the module destroyed, Qt's texts are back to their sources.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Save As");
}

TEST(Localizer, EveryKeyNamesOneTextOnce)
{
    QStringList keys;
    QStringList texts;
    // A duplicate would make the set smaller than the list, so equal sizes mean no key and no
    // context|source pair appears twice.
    for (const data::StandardText& t : data::standardTexts()) {
        keys << QString::fromLatin1(t.key);
        texts << QString::fromLatin1(t.context) + "|" + QString::fromLatin1(t.source);
    }
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
    EXPECT_EQ(texts.size(), QSet<QString>(texts.begin(), texts.end()).size());
}

TEST(Localizer, AFileThatCannotBeReadIsReportedAndTheModuleStillStarts)
{
    app();
    QStringList reported;
    // The static hook is replaced to collect reports, and the previous hook is put back at the end
    // of the test.
    const auto previous = data::TDataModule_Library::reportStartupError;
    data::TDataModule_Library::reportStartupError = [&](const QString& text) { reported << text; };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"a folder in its place", [](const QString& p) { QDir().mkpath(p); }, "o arquivo não pode ser aberto"},
        {"no language in it", [](const QString& p) { write(p, "SMsgDlgYes=&Sim\n"); }, "nenhum idioma no arquivo"},
        {"empty", [](const QString& p) { write(p, ""); }, "nenhum idioma no arquivo"},
    };
    for (const auto& c : cases) {
        reported.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath("traducaodevexpress.ini");
        // Each case puts something unreadable where the file is expected: a folder, a file with no
        // section, or an empty file.
        c.make(path);
        data::TDataModule_Library dm(data::Settings{}, folder.path());
        EXPECT_FALSE(dm.cxLocalizer.isActive()) << c.name;
        // The module still starts: its database component has been created with its name.
        EXPECT_EQ(dm.Database1.DatabaseName(), "Data_Base") << c.name;
        ASSERT_EQ(reported.size(), 1) << c.name;
        EXPECT_TRUE(reported[0].contains(path)) << c.name;
        EXPECT_TRUE(reported[0].contains(QString::fromUtf8(c.reason))) << reported[0].toStdString();
    }
    // No file at all is not a failure.
    reported.clear();
    QTemporaryDir none;
    data::TDataModule_Library dm(data::Settings{}, none.path());
    EXPECT_TRUE(reported.isEmpty());
    data::TDataModule_Library::reportStartupError = previous;
}

}  // namespace
