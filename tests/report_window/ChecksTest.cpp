// The code boxes: exit checks on the plant database, placeholders, the
// look-up with a scripted dialog result, F3 and its failure message.
#include "WindowFixture.h"
#include "db/Query.h"
#include "report/CriterionStatements.h"

#include <QHelpEvent>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>

using namespace est30;
using namespace est30::report_window_test;

namespace {

// %1 takes the stem as it stands, such as "Camara", not the label's text; the text is compared
// exactly.
const QString kWarning = QStringLiteral("ATENÇÃO! %1 não localizada.Por favor verifique.");

class ReportWindowChecks : public WindowFixture {
protected:
    // The first column of every row the statement lists.
    QStringList codesListedBy(const QString& sql)
    {
        // Runs on the plant database directly, outside the window, to see what the look-up's
        // statement lists.
        db::Query q(&plant.database());
        q.setText(sql);
        q.Open();
        QStringList codes;
        for (q.First(); !q.Eof(); q.Next())
            codes << q.Fields(0).AsString();
        // Sorted as text so row order does not matter; "12" sorts before "7", as the cold-room
        // case expects.
        codes.sort();
        return codes;
    }
    // Opens a look-up the way the user does, by clicking the box's "btn" tool button.
    void clickButton(const QString& stem)
    {
        auto* b = child<QToolButton>("btn" + stem);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(ReportWindowChecks, LeavingABoxChecksTheTypedCode)
{
    struct Case {
        const char* stem;
        const char* typed;
        const char* empresa;      // the company box's text meanwhile
        const char* description;  // what the label shows afterwards
        bool rejected;
    };
    const Case cases[] = {
        {"Camara", "12", "", "Congelados - 12", false},
        {"Camara", "99", "", "", true},
        {"Empresa", "1", "", "Frigorífico Boi Gordo Ltda", false},
        {"Empresa", "3", "", "", true},  // a company the user may not see
        {"LinhaProducao", "10", "", "Desossa", false},
        {"LinhaProducao", "10", "2", "", true},  // a line of another company
        {"Pallet", "900", "", "01/12/2024 10:30:00", false},
        {"Pallet", "12345", "", "", true},
        {"OrdemVenda", "700", "1", "OV China", false},
        {"OrdemVenda", "700", "2", "", true},
        {"Destino", "40", "", "(UE) União Européia", false},
        {"Destino", "42", "", "", true},  // inactive
        {"SetorResponsavel", "120", "", "Produção", false},
        {"MotivoBloqueio", "3", "", "Aguardando laudo", false},
        {"MotivoBloqueio", "15", "", "", true},  // an unblocking reason on the blocked report
    };
    // Each case clears the box and presets the label, so the label text afterwards can only come
    // from this exit check.
    for (const Case& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        // The company box narrows other criteria's checks. For the company stem itself the typed
        // code is the company, so the box is left alone.
        if (stem != "Empresa")
            window->edtEmpresa->setText(QString::fromLatin1(c.empresa));
        edt(stem)->clear();
        // "antes" proves the label is overwritten: a rejected code empties it instead of keeping
        // the old description.
        txt(stem)->setText(QStringLiteral("antes"));
        messages.clear();
        typeAndLeave(edt(stem), QString::fromLatin1(c.typed));
        EXPECT_EQ(txt(stem)->text(), QString::fromUtf8(c.description)) << c.stem << " " << c.typed;
        // The typed code stays in the box whether it was accepted or rejected.
        EXPECT_EQ(edt(stem)->text(), QString::fromLatin1(c.typed)) << c.stem << " " << c.typed;
        // A rejection shows exactly one warning naming the stem; an accepted code shows none.
        EXPECT_EQ(messages.texts(), c.rejected ? QStringList{kWarning.arg(stem)} : QStringList{})
            << c.stem << " " << c.typed;
        if (c.rejected) {
            EXPECT_EQ(messages.shown().front().type, forms::MsgType::Warning);
        }
    }
    // A rejected code is reported by message box, never as a failure passed on to the exception
    // window.
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// True when the label draws its text as written, markup and all.
bool drawnAsPlainText(QLabel* label)
{
    // Grabs the label twice, once as it is and once forced to PlainText, then restores the
    // original format. Equal images mean the label drew no markup. This holds only when markup
    // would in fact change the picture.
    const QImage shown = label->grab().toImage();
    const Qt::TextFormat format = label->textFormat();
    label->setTextFormat(Qt::PlainText);
    const QImage plain = label->grab().toImage();
    label->setTextFormat(format);
    return shown == plain;
}

TEST_F(ReportWindowChecks, DescriptionsThatLookLikeMarkupShowAsWritten)
{
    // Starts with '<' and is long enough to be cut, so this case also checks the hint.
    const QString longOne = QString::fromUtf8("<EM ANÁLISE> aguardando laudo do laboratório central da planta");
    // Three active sectors, 901 to 903, whose descriptions look like tags.
    plant.runScript(QString::fromUtf8(
        "INSERT INTO KRELO_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (901, 901, '<A DEFINIR>', 1);"
        "INSERT INTO KRELO_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (902, 902, '<b>Qualidade</b>', 1);"
        "INSERT INTO KRELO_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (903, 903, '") +
        longOne + "', 1)");
    QLabel* label = txt("SetorResponsavel");
    for (const QString& code : {"901", "902", "903"}) {
        edt("SetorResponsavel")->clear();
        typeAndLeave(edt("SetorResponsavel"), code);
        const QString description = label->text();
        // Qt's automatic text format guesses rich text from a leading tag, so every case here goes
        // through that guess.
        EXPECT_TRUE(description.startsWith('<')) << description.toStdString();
        EXPECT_TRUE(drawnAsPlainText(label)) << description.toStdString();
        // A tool-tip event at a point inside the label, as a hovering mouse would send it.
        QHelpEvent hint(QEvent::ToolTip, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(label, &hint);
        if (description == longOne) {
            // The hint of a cut description reads as the description, too.
            ASSERT_TRUE(hint.isAccepted());
            const QString tip = QToolTip::text();
            // The hint may be written as HTML. Reduced to plain text, it must read as the
            // description itself.
            EXPECT_EQ(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip, longOne);
        }
    }
    // After the loop the label holds the last sector's description, in full.
    EXPECT_EQ(label->text(), longOne);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ReportWindowChecks, EmptyZeroOrSpacesShowThePlaceholderWithoutAStatement)
{
    struct Case {
        const char* stem;
        const char* placeholder;
    };
    // The second-to-last letter decides, so the company reads "<Todos>"
    // although the window opens with "<Todas>".
    const Case cases[] = {
        {"Empresa", "<Todos>"},         {"LinhaProducao", "<Todas>"}, {"Camara", "<Todos>"},
        {"Endereco", "<Todos>"},        {"Pallet", "<Todos>"},        {"OrdemProducao", "<Todas>"},
        {"OrdemVenda", "<Todos>"},      {"Destino", "<Todos>"},       {"SetorResponsavel", "<Todos>"},
        {"MotivoBloqueio", "<Todos>"},
    };
    // Without a connection any statement would fail.
    plant.database().Close();
    // Each stem is tried with "0", an empty box and three spaces.
    for (const Case& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        for (const char* typed : {"0", "", "   "}) {
            txt(stem)->setText(QStringLiteral("antes"));
            // True only for the spaces entry: a non-empty string that trims to nothing.
            if (QString::fromLatin1(typed).trimmed().isEmpty() && *typed) {
                // Spaces cannot be typed into a code box; they can reach it from code.
                edt(stem)->setText(QString::fromLatin1(typed));
                // edtExit is called directly because setText moves no focus, so no exit check
                // would run by itself.
                window->edtExit(edt(stem));
            } else {
                edt(stem)->clear();
                typeAndLeave(edt(stem), QString::fromLatin1(typed));
            }
            EXPECT_EQ(txt(stem)->text(), QString::fromLatin1(c.placeholder)) << c.stem << " '" << typed << "'";
        }
    }
    // With the connection closed, a statement would have failed; no message and no failure show
    // that none ran.
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ReportWindowChecks, ATextThatIsNoNumberFailsAndKeepsTheDescription)
{
    // A lone minus, and numbers past what the check's 32-bit key holds.
    for (const char* typed : {"-", "2147483648", "99999999999"}) {
        // 2147483648 is one past the largest 32-bit int, so it reads as digits but does not fit
        // the key.
        failures.clear();
        edt("Pallet")->clear();
        txt("Pallet")->setText(QStringLiteral("antes"));
        typeAndLeave(edt("Pallet"), QString::fromLatin1(typed));
        EXPECT_EQ(edt("Pallet")->text(), QString::fromLatin1(typed));
        // The label keeps its previous text, so a failed conversion changes nothing but the
        // failure list.
        EXPECT_EQ(txt("Pallet")->text(), QStringLiteral("antes")) << typed;
        // In the module's words, as every message the user reads.
        EXPECT_EQ(failures, QStringList{QStringLiteral("'%1' não é um valor inteiro válido.").arg(typed)});
        // Leaving Pallet still moves on to the next box in tab order.
        EXPECT_EQ(QApplication::focusWidget(), edt("OrdemProducao")) << typed;  // the user is not held back
    }
    // The conversion failure goes only to the failure list; no message box appears.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ReportWindowChecks, TheLookUpListsByTheBoxesValuesAndChecksThePick)
{
    struct Case {
        const char* name;
        const char* stem;
        const char* empresa;
        const char* camara;
        bool desbloqueados;
        QStringList listed;     // what the inner query lists on the plant
        qint64 picked;          // the scripted dialog's answer; 0: cancelled
        const char* boxAfter;
        const char* labelAfter;
        bool rejected;
    };
    // The company and cold-room boxes narrow what the look-up lists: room 7 leaves only address
    // 502. In the rejected case the pick, 301, belongs to company 2 while the company box says 1.
    // A cancel leaves the box empty and the label as the window opened it.
    const Case cases[] = {
        {"address of company 1 in room 12", "Endereco", "1", "12", false, {"501"}, 501, "501", "Rua A", false},
        {"every address", "Endereco", "", "", false, {"501", "502", "503"}, 503, "503", "Rua C", false},
        {"room of the address only", "Endereco", "", "7", false, {"502"}, 502, "502", "Rua B", false},
        {"unblocking reasons", "MotivoBloqueio", "", "", true, {"15"}, 15, "15", "Liberado pelo SIF", false},
        {"cold rooms", "Camara", "", "", false, {"12", "7"}, 12, "12", "Congelados - 12", false},
        {"production orders of company 2", "OrdemProducao", "2", "", false, {"301"}, 301, "301", "OP Sul", false},
        {"a pick the check rejects", "OrdemProducao", "1", "", false, {"300"}, 301, "301", "", true},
        {"cancelled", "Pallet", "", "", false, {"900", "901"}, 0, "", "<Todas>", false},
    };
    for (const Case& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        // Both boxes are set before the click, because the look-up's statement is built from them
        // at that moment.
        window->edtEmpresa->setText(QString::fromLatin1(c.empresa));
        window->edtCamara->setText(QString::fromLatin1(c.camara));
        (c.desbloqueados ? window->rbDesbloqueados : window->rbBloqueados)->setChecked(true);
        edt(stem)->clear();
        // Left by the previous case's box, whose check may reject it under this case's criteria.
        window->edtRastreabilidade->setFocus();
        lookups.clear();
        messages.clear();
        // A null Value scripts a cancelled dialog; otherwise the dialog answers with the given
        // code.
        answers = {c.picked ? db::Value::integer(c.picked) : db::Value()};
        clickButton(stem);
        // Exactly one look-up per click.
        ASSERT_EQ(lookups.size(), 1u) << c.name;
        const Lookup& l = lookups[0];
        // Runs the look-up's own statement on the plant and compares the codes it lists.
        EXPECT_EQ(codesListedBy(l.sql), c.listed) << c.name;
        // Every look-up uses the same field numbers, word search and no order field.
        EXPECT_EQ(std::tuple(l.resultField, l.defaultField, l.defaultOperator, l.style, l.orderField),
                  std::tuple(1, 2, 3, lookup::pgWordSearch, QString()))
            << c.name;
        const QString box = edt(stem)->text();  // a focused empty box shows 0
        // An empty box with focus shows "0", so "0" is read as empty.
        EXPECT_EQ(box == "0" ? QString() : box, QString::fromLatin1(c.boxAfter)) << c.name;
        EXPECT_EQ(txt(stem)->text(), QString::fromUtf8(c.labelAfter)) << c.name;
        // Only the rejected pick warns, through the same exit check a typed code goes through.
        EXPECT_EQ(messages.texts(), c.rejected ? QStringList{kWarning.arg(stem)} : QStringList{}) << c.name;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ReportWindowChecks, TheLookUpFirstEndsTheFocusedBoxsCheckAndGoesOn)
{
    focus(edt("Camara"));
    QTest::keyClicks(edt("Camara"), QStringLiteral("99"));
    answers = {db::Value::integer(900)};
    // Clicking another box's button first ends the Camara box's edit, so its check runs and warns.
    clickButton("Pallet");
    // The Camara warning comes first, and the Pallet look-up still runs after it.
    EXPECT_EQ(messages.texts(), QStringList{kWarning.arg("Camara")});
    EXPECT_EQ(lookups.size(), 1u);
    EXPECT_EQ(edt("Pallet")->text(), QStringLiteral("900"));
    EXPECT_EQ(txt("Pallet")->text(), QStringLiteral("01/12/2024 10:30:00"));
    // The focus ends on the box the look-up filled.
    EXPECT_EQ(QApplication::focusWidget(), edt("Pallet"));
}

TEST_F(ReportWindowChecks, ALookUpThatFailsOutsideF3GoesToTheExceptionWindow)
{
    lookupFails = true;
    clickButton("Destino");
    // The error text reaches the failure list as it is, with no message box.
    EXPECT_EQ(failures, QStringList{"ORA-00942: table or view does not exist"});
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ReportWindowChecks, F3IsTheBoxsLookUpButtonAndReportsItsFailure)
{
    struct Case {
        const char* name;
        const char* stem;
        std::optional<qint64> picked;  // nullopt: cancelled
        bool lookupFails;
        QStringList texts;
        const char* boxAfter;
        const char* labelAfter;
    };
    // The error message shown when a look-up opened from the keyboard fails; %1 is the stem.
    const QString falha = QStringLiteral("Falha na pesquisa do Campo (%1).");
    // A rejected pick gives the exit check's warning first and then this error. A failing look-up
    // gives the error alone. A cancel adds nothing.
    const Case cases[] = {
        {"picked", "SetorResponsavel", 7, false, {}, "7", "Qualidade"},
        {"cancelled", "SetorResponsavel", std::nullopt, false, {}, "", "<Todos>"},
        {"a pick the check rejects", "Camara", 99, false, {kWarning.arg("Camara"), falha.arg("Camara")}, "99", ""},
        {"the look-up fails", "Destino", std::nullopt, true, {falha.arg("Destino")}, "", "<Todos>"},
    };
    for (const Case& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        edt(stem)->clear();
        focus(edt(stem));
        // The label is preset so a cancelled look-up is seen to leave it untouched.
        txt(stem)->setText(QString::fromLatin1(stem == "Camara" ? "antes" : "<Todos>"));
        lookupFails = c.lookupFails;
        answers = {c.picked ? db::Value::integer(*c.picked) : db::Value()};
        lookups.clear();
        messages.clear();
        // The key sent is F3 with Shift held.
        QTest::keyClick(edt(stem), Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(lookups.size(), 1u) << c.name;
        EXPECT_EQ(messages.texts(), c.texts) << c.name;
        if (!c.texts.isEmpty()) {
            // When anything is shown, the last message is an error.
            EXPECT_EQ(messages.shown().back().type, forms::MsgType::Error) << c.name;
        }
        const QString box = edt(stem)->text();
        EXPECT_EQ(box == "0" ? QString() : box, QString::fromLatin1(c.boxAfter)) << c.name;
        EXPECT_EQ(txt(stem)->text(), QString::fromUtf8(c.labelAfter)) << c.name;
        // Tab leaves the box, so its exit check runs before the next case starts.
        QTest::keyClick(edt(stem), Qt::Key_Tab);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ReportWindowChecks, OtherKeysOpenNoLookUp)
{
    focus(edt("Camara"));
    // Of these keys only '1' types, so the box ends up reading "1" and no look-up opens.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_1})
        QTest::keyClick(edt("Camara"), key);
    EXPECT_TRUE(lookups.empty());
    EXPECT_EQ(edt("Camara")->text(), QStringLiteral("1"));
}

}  // namespace
