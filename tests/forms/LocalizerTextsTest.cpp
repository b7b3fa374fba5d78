// The localizer file's texts on the standard controls, driven as a user
// meets them: a message box's caption and buttons, a grid with no rows, the
// export window's save dialog. Without the file the built-in texts stay.
#include "FormsTestSupport.h"
#include "data/DataModuleLibrary.h"
#include "forms/DbGrid.h"
#include "forms/MessageDialog.h"
#include "forms/Screenshot.h"
#include "forms/export/TF_RelatorioExportar.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace est30;
using namespace est30::forms;

namespace {

// Two sections; after loading, the tests expect the Portuguese entries. A key the section does not
// name, such as the Cancel button, keeps its built-in text.
const char kFile[] =
    "[English]\n"
    "SMsgDlgYes=&Yes\n"
    "[Portuguese]\n"
    "SMsgDlgConfirm=Confirmação\n"
    "SMsgDlgYes=&Sim\n"
    "SMsgDlgNo=&Não\n"
    "scxGridNoDataInfoText=<Nenhum registro>\n"
    "SFileDlgSaveAs=Salvar como\n"
    "SFileDlgFileName=&Nome do arquivo:\n"
    "SFileDlgSave=&Salvar\n"
    "SDlgButtonCancel=Cancelar\n";

class LocalizerTexts : public ::testing::Test {
protected:
    void SetUp() override { est30::testing::qtApp(); }
    // The file is written under the temporary folder, and building the data module over that
    // folder is what applies it; resetting the module brings the built-in texts back.
    void load()
    {
        QFile f(folder.filePath("traducaodevexpress.ini"));
        // An ASSERT in a void helper only leaves the helper; the test body goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFile);
        f.close();
        module = std::make_unique<data::TDataModule_Library>(data::Settings{}, folder.path());
        QCoreApplication::processEvents();  // the retranslation Qt posts
    }

    // What a Yes/No confirmation shows; answers with the No button.
    struct Seen {
        QString caption;
        QStringList buttons;
        // Starts true, so a false result proves the No click reached the dialog.
        bool answer = true;
    };
    Seen confirm()
    {
        Seen seen;
        // The timer fires once confirm's modal loop is running, so the box is up and seen is
        // filled before confirm returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.caption = box->windowTitle();
            QAbstractButton* no = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
                // No is found by its role, not its text, so the same helper works before and after
                // the texts change.
                if (box->buttonRole(b) == QMessageBox::NoRole)
                    no = b;
            }
            ASSERT_NE(no, nullptr);
            QTest::mouseClick(no, Qt::LeftButton);
        });
        seen.answer = MessageDialog::confirm(QStringLiteral("Continuar?"));
        return seen;
    }

    QTemporaryDir folder;
    std::unique_ptr<data::TDataModule_Library> module;
};

TEST_F(LocalizerTexts, MessageBoxCaptionAndButtons)
{
    // Before load, the built-in English texts.
    const Seen before = confirm();
    EXPECT_EQ(before.caption, "Confirm");
    EXPECT_EQ(before.buttons, QStringList({"&Yes", "&No"}));
    EXPECT_FALSE(before.answer);

    load();
    const Seen after = confirm();
    EXPECT_EQ(after.caption, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(after.buttons, QStringList({"&Sim", QString::fromUtf8("&Não")}));
    EXPECT_FALSE(after.answer);
    // A text the file does not name keeps its own.
    EXPECT_EQ(MessageDialog::buttonText(MsgButton::Cancel), "Cancel");

    // Dropping the module undoes the file: Yes goes back to the built-in text.
    module.reset();
    EXPECT_EQ(MessageDialog::buttonText(MsgButton::Yes), "&Yes");
}

TEST_F(LocalizerTexts, AnEmptyGridSaysSoInTheFilesWords)
{
    // A model with two columns and no rows, so the grid has something to show its empty text over.
    QStandardItemModel empty(0, 2);
    DbGrid grid;
    grid.setModel(&empty);
    grid.setShowsEmptyText(true);
    grid.resize(300, 120);
    // emptyText is read from the class, so the change applies to every grid, not just this one.
    EXPECT_EQ(DbGrid::emptyText(), "<No data to display>");
    load();
    EXPECT_EQ(DbGrid::emptyText(), "<Nenhum registro>");
    saveScreenshot(&grid, QStringLiteral(EST30_BINARY_DIR "/screenshots/forms_empty_grid_localized.png"));
}

TEST_F(LocalizerTexts, TheExportWindowsSaveDialog)
{
    load();
    TF_RelatorioExportar window;
    est30::testing::showActive(&window);
    QString title;
    QStringList labels;
    QStringList buttons;
    // Reads the modal save dialog opened by the button click below, collecting every label and
    // every button in any button box it holds, then rejects it so the click returns.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (QLabel* l : dialog->findChildren<QLabel*>())
            labels << l->text();
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
        dialog->reject();
    });
    // The dialog's modal loop runs inside this click, so the texts are filled in by the time it
    // returns.
    QTest::mouseClick(window.b_arquivo, Qt::LeftButton);
    EXPECT_EQ(title, "Salvar como");
    // On failure the message lists every label found, to show what the dialog held instead.
    EXPECT_TRUE(labels.contains("&Nome do arquivo:")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains("&Salvar")) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join(" | ").toStdString();
}

}  // namespace
