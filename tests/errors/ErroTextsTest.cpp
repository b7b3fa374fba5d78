/*
 * Checks three text helpers used when reporting errors. The first is the case-sensitive test that
 * a server message comes from online accounting. The second is the exact text of the two anonymous
 * blocks that record and clear accounting inconsistencies. The third is the layout of the report
 * that pairs the message shown to the user with the technical one. Every expectation is an exact
 * string, so any change in spacing or line endings breaks it.
 */
#include "errors/ErroTexts.h"

#include <gtest/gtest.h>

using namespace est30::errors;

// The marker must appear in upper case, but anywhere, even inside a longer name such as
// CTB_ONLINE_LANCA. A different case, a space in place of the underscore, or an empty message is
// no match.
TEST(ErroTexts, AccountingMarkerIsCaseSensitiveAndFoundAnywhere)
{
    const struct {
        const char* message;
        bool accounting;
    } cases[] = {
        {"ORA-20001: CTB_ONLINE: lançamento sem conta", true},
        {"CTB_ONLINE", true},
        {"falha em KRELO_FIS.CTB_ONLINE_LANCA", true},
        {"ORA-20001: ctb_online: lançamento sem conta", false},
        {"ORA-20001: Ctb_Online", false},
        {"CTB ONLINE", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAccountingFailure(QString::fromUtf8(c.message)), c.accounting) << c.message;
}

TEST(ErroTexts, BlocksAreOneLineWithNothingBetweenTheirParts)
{
    // The texts are compared whole: two spaces after BEGIN and none before END.
    EXPECT_EQ(gravaInconsistenciaBlock(), "BEGIN  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(zeraInconsistenciaBlock(),
              "BEGIN  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
              "  DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
}

// Each part is a title line followed by its text, each line ending in CR LF, and the shown part
// adds one blank line. So two empty texts still give five line breaks, and a CR LF already in the
// text stays a single break.
TEST(ErroTexts, TechnicalReportLayout)
{
    const struct {
        const char* shown;
        const char* technical;
        const char* expected;
    } cases[] = {
        {"", "",
         "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n\r\n"},
        {"Registro duplicado.", "ORA-00001: unique constraint",
         "****** Mensagem Exibida ******\r\nRegistro duplicado.\r\n\r\n"
         "****** Mensagem Técnica ******\r\nORA-00001: unique constraint\r\n"},
        {"linha 1\r\nlinha 2", "ORA-1",
         "****** Mensagem Exibida ******\r\nlinha 1\r\nlinha 2\r\n\r\n"
         "****** Mensagem Técnica ******\r\nORA-1\r\n"},
        // Line breaks as a text box or the server give them: LF, CR, the
        // editor's separators; all become CR LF.
        {"linha 1\nlinha 2\rlinha 3\u2028linha 4\u2029linha 5", "ORA-06550: line 1\nORA-06512: at line 2",
         "****** Mensagem Exibida ******\r\nlinha 1\r\nlinha 2\r\nlinha 3\r\nlinha 4\r\nlinha 5\r\n\r\n"
         "****** Mensagem Técnica ******\r\nORA-06550: line 1\r\nORA-06512: at line 2\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(technicalReport(QString::fromUtf8(c.shown), QString::fromUtf8(c.technical)), QString::fromUtf8(c.expected));
}
