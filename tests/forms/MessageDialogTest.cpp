// Message boxes in the three languages, scripted and real.
#include "QtTestApp.h"
#include "forms/MessageDialog.h"
#include "forms/ScriptedMessages.h"
#include "i18n/LanguageDispatcher.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::forms;

namespace {

// For one language id: the caption expected for each box type and the text expected for each
// button.
struct CaptionCase {
    int language;
    std::vector<std::pair<MsgType, const char*>> captions;
    std::vector<std::pair<MsgButton, const char*>> buttons;
};

TEST(MessageDialog, CaptionsAndButtonsFollowTheLanguage)
{
    est30::testing::qtApp();
    // Ids 1 and 3 are both expected to give the same English texts; only 2 differs.
    const CaptionCase cases[] = {
        {1,
         {{MsgType::Warning, "Warning"}, {MsgType::Error, "Error"}, {MsgType::Information, "Information"},
          {MsgType::Confirmation, "Confirm"}},
         {{MsgButton::Yes, "&Yes"}, {MsgButton::No, "&No"}, {MsgButton::OK, "OK"}, {MsgButton::Cancel, "Cancel"},
          {MsgButton::Abort, "&Abort"}, {MsgButton::Retry, "&Retry"}, {MsgButton::Ignore, "&Ignore"},
          {MsgButton::All, "&All"}, {MsgButton::NoToAll, "N&o to All"}, {MsgButton::YesToAll, "Yes to &All"},
          {MsgButton::Help, "&Help"}}},
        {2,
         {{MsgType::Warning, "Advertencia"}, {MsgType::Error, "Error"}, {MsgType::Information, "Información"},
          {MsgType::Confirmation, "Confirmar"}},
         {{MsgButton::Yes, "&Sí"}, {MsgButton::No, "&No"}, {MsgButton::OK, "OK"}, {MsgButton::Cancel, "Cancelar"},
          {MsgButton::Abort, "&Abortar"}, {MsgButton::Retry, "&Reintente"}, {MsgButton::Ignore, "&Pasar por alto"},
          {MsgButton::All, "&Todo"}, {MsgButton::NoToAll, "N&o a todo"}, {MsgButton::YesToAll, "Sí &a todo"},
          {MsgButton::Help, "&Ayudar"}}},
        {3,
         {{MsgType::Warning, "Warning"}, {MsgType::Error, "Error"}, {MsgType::Information, "Information"},
          {MsgType::Confirmation, "Confirm"}},
         {{MsgButton::Yes, "&Yes"}, {MsgButton::No, "&No"}, {MsgButton::OK, "OK"}, {MsgButton::Cancel, "Cancel"},
          {MsgButton::Abort, "&Abort"}, {MsgButton::Retry, "&Retry"}, {MsgButton::Ignore, "&Ignore"},
          {MsgButton::All, "&All"}, {MsgButton::NoToAll, "N&o to All"}, {MsgButton::YesToAll, "Yes to &All"},
          {MsgButton::Help, "&Help"}}},
    };
    i18n::LanguageDispatcher dispatcher;
    for (const auto& c : cases) {
        // The captions and button texts are read right after the switch, with no event processing
        // between.
        dispatcher.SetActiveLanguage(c.language);
        for (const auto& [type, caption] : c.captions)
            EXPECT_EQ(MessageDialog::caption(type), QString::fromUtf8(caption)) << c.language;
        for (const auto& [button, text] : c.buttons)
            EXPECT_EQ(MessageDialog::buttonText(button), QString::fromUtf8(text)) << c.language;
    }
    // Going back to language 1 keeps the texts that later tests expect.
    dispatcher.SetActiveLanguage(1);
}

TEST(MessageDialog, ScriptedAnswersAndRecordedTexts)
{
    est30::testing::qtApp();
    i18n::LanguageDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    ScriptedMessages messages;
    // A scripted answer stands in for the user's click, so no real box opens.
    messages.answer(MsgButton::No);
    EXPECT_FALSE(MessageDialog::confirm("Deseja sair?"));
    messages.answer(MsgButton::Yes);
    EXPECT_TRUE(MessageDialog::confirm("Deseja sair?"));
    // No answer is scripted for this call, and it is expected to return true.
    EXPECT_TRUE(MessageDialog::confirm("Sem resposta: vale o botão padrão"));
    MessageDialog::warning(QString::fromUtf8("ATENÇÃO! Camara não localizada.Por favor verifique."));
    MessageDialog::information(QString::fromUtf8("Não existe dados para ser impresso!"));

    // Every call is recorded, the three confirmations as well: 3 confirms plus one warning and one
    // information make 5.
    ASSERT_EQ(messages.shown().size(), 5u);
    const MessageRequest& confirm = messages.shown()[0];
    EXPECT_EQ(confirm.type, MsgType::Confirmation);
    EXPECT_EQ(confirm.caption, "Confirmar");
    // A confirmation carries the Yes and No buttons in the active language, Spanish here.
    EXPECT_EQ(confirm.buttonTexts, (QStringList{QString::fromUtf8("&Sí"), "&No"}));
    EXPECT_EQ(messages.shown()[3].caption, "Advertencia");
    // Index 3 is the warning, shown with a single OK button.
    EXPECT_EQ(messages.shown()[3].buttonTexts, QStringList{"OK"});
    EXPECT_EQ(messages.shown()[4].caption, QString::fromUtf8("Información"));
    EXPECT_EQ(messages.texts().last(), QString::fromUtf8("Não existe dados para ser impresso!"));
    dispatcher.SetActiveLanguage(1);
}

TEST(MessageDialog, TheRealBoxShowsTheTranslatedButtonsAndReportsThePressedOne)
{
    est30::testing::qtApp();
    i18n::LanguageDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    QString title, text;
    QStringList buttons;
    // No recorder exists here, so a real QMessageBox opens; the timer reads it once its modal loop
    // runs and clicks the button whose text is "&No".
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&No")
                b->click();
    });
    const bool yes = MessageDialog::confirm("Confirma a impressão?");
    EXPECT_FALSE(yes);
    EXPECT_EQ(title, "Confirmar");
    EXPECT_EQ(text, QString::fromUtf8("Confirma a impressão?"));
    // The order of a box's buttons depends on the platform, so both lists are compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&No", QString::fromUtf8("&Sí")}));
    dispatcher.SetActiveLanguage(1);
}

TEST(MessageDialog, AFailureTextShowsAsWrittenNotAsMarkup)
{
    est30::testing::qtApp();
    // A server's message or a file name may hold what looks like markup.
    const QString text = QStringLiteral("ORA-20001: <A DEFINIR> não aceita <b>bloqueio</b>");
    QString shown;
    bool asWritten = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The box's own text label, found by the object name Qt gives it.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            // The label is drawn once as it stands and once forced to plain text; equal pixels
            // mean it was already showing the text as written.
            const QImage drawn = label->grab().toImage();
            label->setTextFormat(Qt::PlainText);
            asWritten = label->grab().toImage() == drawn;
        }
        // Any button closes the box, so the first one is enough.
        box->buttons().front()->click();
    });
    MessageDialog::error(text);
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(asWritten);
}

}  // namespace
