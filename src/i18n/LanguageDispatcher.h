#pragma once
// The language dispatcher: languages 1 Portuguese, 2 Spanish, 3 English.
// Switching it installs that language's translations, and every linked window
// retranslates on the LanguageChange event Qt posts to it (process events
// before reading the new texts).
#include <QObject>
#include <QStringList>

#include <memory>

class QTranslator;

namespace est30::i18n {

class LanguageDispatcher : public QObject {
    Q_OBJECT

public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    // "Portuguese", "Spanish", "English": language n is entry n - 1.
    static QStringList languageNames();

    int ActiveLanguage() const { return active_; }
    // A number outside 1..3 selects Portuguese, as a missing one does.
    void SetActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    int active_ = Portuguese;
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace est30::i18n
