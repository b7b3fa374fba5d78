// The module's own texts speak the user's language: every text the sources
// hand to moduleText() has its Spanish and English translation, and the
// active language decides what the user reads.
#include "i18n/LanguageDispatcher.h"
#include "i18n/ModuleText.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Builds one QCoreApplication on first call and returns that same object afterwards, so both tests
// share it; each test calls it before loading catalogues or making the dispatcher.
QCoreApplication& app()
{
    // The arguments are static because QCoreApplication requires argc and argv to stay valid for
    // as long as it exists.
    static int argc = 1;
    static char name[] = "i18n";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// The literal texts of every moduleText("...") call in the sources.
QSet<QString> textsInTheSources()
{
    QSet<QString> texts;
    // Captures the quoted first argument, allowing escaped characters inside it; for moduleText("a
    // \"b\"") the capture is a \"b\", which the loop turns into a "b". Only escaped quotes are
    // unescaped.
    static const QRegularExpression call(QStringLiteral(R"(moduleText\(\s*"((?:[^"\\]|\\.)*)\")"));
    QDirIterator it(QStringLiteral(EST30_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is skipped instead of failing the test.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(source); m.hasNext();)
            texts.insert(m.next().captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
    }
    return texts;
}

TEST(ModuleTexts, EveryTextHasItsSpanishAndEnglish)
{
    app();
    const QSet<QString> texts = textsInTheSources();
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(texts.isEmpty());
    for (const char* catalogue : {":/i18n/est30_es.qm", ":/i18n/est30_en.qm"}) {
        QTranslator t;
        ASSERT_TRUE(t.load(QString::fromLatin1(catalogue))) << catalogue;
        for (const QString& text : texts)
            EXPECT_FALSE(t.translate("est30", text.toUtf8().constData()).isEmpty()) << catalogue << ": " << qPrintable(text);
    }
}

TEST(ModuleTexts, TheActiveLanguageDecides)
{
    app();
    est30::i18n::LanguageDispatcher dispatcher;
    const char* text = "O módulo já foi finalizado (LibExit); recarregue-o antes de usá-lo.";
    const struct {
        int language;
        const char* expected;
    } cases[] = {
        {3, "The module has been finalised (LibExit); load it again before using it."},
        {2, "El módulo ya fue finalizado (LibExit); vuelva a cargarlo antes de usarlo."},
        {1, text},
        {7, text},  // unknown: Portuguese
    };
    for (const auto& c : cases) {
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(est30::i18n::moduleText(text), QString::fromUtf8(c.expected)) << c.language;
    }
}

}  // namespace
