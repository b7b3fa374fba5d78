#pragma once
// The localizer of the standard controls' own texts: message-box captions
// and buttons, the grid's empty text, Qt's file and print dialogs and the
// edit boxes' menu. It reads the optional file "traducaodevexpress.ini":
// one [section] per language, in the file's own order, each KEY=text naming
// one of the texts below. Qt's dialogs take the texts through the
// translator; the module's message boxes and grids ask by key, so the file
// wins over the module's own translations.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <vector>

namespace est30::data {

// A text the file can name: its key, and the Qt context and source text it
// replaces.
struct StandardText {
    const char* key;
    const char* context;
    const char* source;
};
const std::vector<StandardText>& standardTexts();

// The sections of a localizer file in the order they appear; keys and values
// trimmed, a value's surrounding double quotes dropped, comments (; #) and
// lines without '=' skipped. UTF-8, or Latin-1 when the bytes are not UTF-8.
struct LocalizerFile {
    QStringList languages;
    std::vector<QHash<QString, QString>> texts;  // one per language
};
LocalizerFile parseLocalizerFile(const QByteArray& bytes);

class Localizer : public QTranslator {
public:
    Localizer() = default;
    ~Localizer() override;

    // Reads the file; on failure returns false with the reason in `error`
    // (the localizer stays as it was).
    bool LoadFromFile(const QString& path, QString* error);
    QStringList languages() const { return file_.languages; }
    // Language `index` of the file (from 0), limited to the ones it has.
    void selectLanguage(int index);
    // From now on the standard controls show the file's texts.
    void activate();

    bool isActive() const { return active_; }
    QString language() const;
    // The selected language's text for a key; the fallback when inactive or
    // when the file does not name the key.
    QString text(const QString& key, const QString& fallback) const;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return !active_; }

private:
    LocalizerFile file_;
    int selected_ = -1;
    bool active_ = false;
};

// The active localizer's text for a key, or the fallback when there is none.
QString localizedText(const QString& key, const QString& fallback);

}  // namespace est30::data
