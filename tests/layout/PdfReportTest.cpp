// est30 report --pdf on the small plant, read back with pdftotext -layout:
// the header for each criterion state, group captions and totals, the lot
// history newest first, and the exit status of each way a run can end.
#include "PdfTools.h"
#include "TestDatabase.h"
#include "reporting/Units.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using est30::reporting::testing::pdfPageCount;
using est30::reporting::testing::pdfText;

// Lot 1006 sits on the inactive line 11 (its check is rejected) and is
// heavy enough for a thousands separator; lot 1003 gets a third history row.
const char* kMoreLots = R"SQL(
INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO)
  VALUES (1006, 11, 100, 1, 1, TO_DATE('10/01/2025','DD/MM/YYYY'), 20240006, 1234.5);
INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO)
  VALUES (5, 1003, TO_DATE('05/12/2024 11:00:00','DD/MM/YYYY HH24:MI:SS'), 'DUDA', 1, 1);
)SQL";

struct ReportOutput {
    int code = -1;
    QString err;
    QString text;  // the PDF's text, blanks collapsed, one line per printed line
    QString pdf;
};

// Runs of blanks become one, so columns of pdftotext -layout read as phrases.
QString collapse(const QString& s)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList lines;
    for (QString line : s.split(QLatin1Char('\n')))
        lines << line.replace(blanks, QStringLiteral(" ")).trimmed();
    return lines.join(QLatin1Char('\n'));
}

class ReportPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        plant = new est30::testing::TestDatabase(QStringLiteral("TESTE"));
        plant->loadPlantFixture();
        plant->runScript(QString::fromUtf8(kMoreLots));
    }
    static void TearDownTestSuite()
    {
        delete plant;
        plant = nullptr;
    }

    // The process locale of a Brazilian plant's machine (Qt knows it without
    // the system's locale files).
    static QProcessEnvironment brazilian(const char* localeVar = "LC_ALL", const char* locale = "pt_BR.UTF-8")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
            env.remove(QString::fromLatin1(var));
        env.insert(QString::fromLatin1(localeVar), QString::fromLatin1(locale));
        return env;
    }

    // est30 report with the plant, the user and --pdf FILE before `args`.
    ReportOutput report(QStringList args, const QProcessEnvironment& env = brazilian())
    {
        ReportOutput r;
        r.pdf = dir.filePath(QStringLiteral("report.pdf"));
        QFile::remove(r.pdf);
        args = QStringList{QStringLiteral("report"), QStringLiteral("--db"), plant->path(), QStringLiteral("--user"),
                           QStringLiteral("TESTE"), QStringLiteral("--pdf"), r.pdf} +
               args;
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"), args);
        p.waitForFinished(120000);
        r.code = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        if (QFile::exists(r.pdf))
            r.text = collapse(pdfText(r.pdf, true));
        return r;
    }

    static est30::testing::TestDatabase* plant;
    QTemporaryDir dir;
};

est30::testing::TestDatabase* ReportPdf::plant = nullptr;

struct PdfCase {
    const char* name;
    QStringList args;
    QStringList present;  // phrases of the printed pages
    QStringList absent;
    QString warning;      // expected on stderr; empty: stderr stays empty
};

void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfCases : public ReportPdf, public ::testing::WithParamInterface<PdfCase> {};

TEST_P(ReportPdfCases, PrintsWhatTheCriteriaAsk)
{
    const PdfCase& c = GetParam();
    const ReportOutput r = report(c.args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    if (c.warning.isEmpty())
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    else
        EXPECT_TRUE(r.err.contains(c.warning)) << r.err.toStdString();
    for (const QString& phrase : c.present)
        EXPECT_TRUE(r.text.contains(phrase)) << "missing: " << phrase.toStdString() << "\n" << r.text.toStdString();
    for (const QString& phrase : c.absent)
        EXPECT_FALSE(r.text.contains(phrase)) << "unexpected: " << phrase.toStdString();
}

const PdfCase kPdfCases[] = {
    {"NoCriteria",
     {},
     {"Produção Bloqueada", "Empresa: <Todas> Código Rastreabilidade: <Todas>", "Linha Produto: <Todas> SIF: <Todos>",
      "Câmara: <Todas> Setor Responsável: <Todos>", "Endereço: <Todos> Motivo Bloqueio: <Todos>",
      "Pallet: <Todos> Data Bloqueio:", "Ordem Produção: <Todas> Data Produção:", "Ordem Venda: <Todas> Data Abate:",
      "Mercado Destino: <Todos> Exibir Histório Bloqueio/Desbloqueio", "EST30",
      "Data Produção Data Embalagem Etiqueta Peso SIF Câmara Endereço Pallet O.P. Ordem Venda Destino Data Bloqueio "
      "Setor Motivo",
      "Linha Produção: 10 - Desossa", "Produto: 5001 - Picanha Bovina", "Linha Produção: 11 - Abate",
      "02/12/2024 02/12/2024 20240001 25,500 4321 12 - Congelados Rua A 900 300 700 CN 03/12/2024",
      "Total Linha Produção 1 25,500", "Total Produto 1 1.234,500", "Total 3 1.270,000", "TELVORA Software",
      "Usuário: TESTE", "Emissão:", "Pag.: 1"},
     {"Data Operação", "Desbloqueada", "20240003", "20240004", "20240005"},
     {}},
    {"CodesFoundShowTheirDescriptions",
     {"--empresa", "1", "--camara", "12", "--pallet", "900", "--destino", "41", "--ordem-producao", "300"},
     {"Empresa: 1 - Frigorífico Boi Gordo Ltda", "Câmara: 12 - Congelados - 12", "Pallet: 900 - 01/12/2024 10:30:00",
      "Mercado Destino: 41 - (CN) China", "Ordem Produção: 300 - OP Dezembro", "Total 1 25,500"},
     {"20240002", "20240006"},
     {}},
    {"CodeAsTyped",
     {"--empresa", "002"},
     {"Empresa: 002 - Carnes do Sul S.A.", "20240002", "Total 1 10,000"},
     {"20240001"},
     {}},
    {"RejectedCodeWarnsAndTheRunGoesOn",
     {"--linha-producao", "11"},
     {"Linha Produto: 11 - SIF: <Todos>", "Linha Produção: 11 - Abate", "20240006"},
     {"20240001"},
     "ATENÇÃO! LinhaProducao não localizada.Por favor verifique."},
    {"TickedRangeShowsItsDates",
     {"--data-producao-ini", "01/12/2024", "--data-producao-fim", "31/12/2024"},
     {"Data Produção: 01/12/2024 à 31/12/2024", "20240001", "20240002", "Total 2 35,500"},
     {"20240006"},
     {}},
    {"Unblocked",
     {"--tipo", "desbloqueados"},
     {"Produção Desbloqueada", "Motivo Desbloqueio: <Todos>", "Data Desbloqueio:", "Destino Data Desbloqueio",
      "20240003"},
     {"Produção Bloqueada", "Data Bloqueio"},
     {}},
    {"FreeTexts",
     {"--sif", "4321"},
     {"SIF: 4321", "20240001", "Total 1 25,500"},
     {"20240006"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Fixture, ReportPdfCases, ::testing::ValuesIn(kPdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportPdf, HistoryRowsNewestFirstBelowTheirLot)
{
    const ReportOutput r = report({"--tipo", "desbloqueados", "--historico"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString headings = QStringLiteral("Data Operação Operação Usuário Setor Responsável Motivo");
    EXPECT_EQ(r.text.count(headings), 1) << r.text.toStdString();
    const qsizetype lot = r.text.indexOf(QStringLiteral("20240003"));
    const qsizetype head = r.text.indexOf(headings);
    const qsizetype newest = r.text.indexOf(QStringLiteral("06/12/2024 14:00:00 DESBLOQUEIO CAIO"));
    const qsizetype middle = r.text.indexOf(QStringLiteral("05/12/2024 11:00:00 BLOQUEIO DUDA"));
    const qsizetype oldest = r.text.indexOf(QStringLiteral("04/12/2024 09:00:00 BLOQUEIO ANA"));
    ASSERT_GE(lot, 0);
    EXPECT_LT(lot, head);
    EXPECT_LT(head, newest);
    EXPECT_LT(newest, middle);
    EXPECT_LT(middle, oldest);
    EXPECT_TRUE(r.text.contains(QStringLiteral("15 - Liberado pelo SIF"))) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Produção Desbloqueada")));
}

TEST_F(ReportPdf, HistoryOnlyForLotsThatHaveIt)
{
    const ReportOutput r = report({"--historico"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // 1001 and 1002 have history, 1006 none: two heading rows, and 1006's
    // group total follows its lot directly.
    EXPECT_EQ(r.text.count(QStringLiteral("Data Operação Operação Usuário")), 2) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("03/12/2024 08:00:00 BLOQUEIO ANA")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("10/12/2024 18:30:00 BLOQUEIO BIA")));
    const qsizetype lot1006 = r.text.indexOf(QStringLiteral("20240006"));
    const QString after = r.text.mid(lot1006, r.text.indexOf(QStringLiteral("Total Produto"), lot1006) - lot1006);
    EXPECT_FALSE(after.contains(QStringLiteral("Data Operação"))) << after.toStdString();
}

TEST_F(ReportPdf, EveryPageHasHeaderAndFooter)
{
    // Enough history rows on lot 1001 to run over to a second page.
    QString script;
    for (int i = 0; i < 60; ++i)
        script += QStringLiteral("INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, "
                                 "ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) "
                                 "VALUES (%1, 1001, TO_DATE('01/11/2024','DD/MM/YYYY') + %2, 'EVA', 1, 1);\n")
                      .arg(100 + i)
                      .arg(i * 0.01);
    plant->runScript(script);
    const ReportOutput r = report({"--historico", "--empresa", "1"});
    plant->runScript(QStringLiteral("DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA >= 100;"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const int pages = pdfPageCount(r.pdf);
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString page = collapse(pdfText(r.pdf, true, p));
        EXPECT_TRUE(page.contains(QStringLiteral("Produção Bloqueada"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Empresa: 1 - Frigorífico Boi Gordo Ltda"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Pag.: %1").arg(p))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Usuário: TESTE"))) << p;
    }
}

struct ExitCase {
    const char* name;
    QStringList args;
    int code;
    const char* message;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfExit : public ReportPdf, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ReportPdfExit, StatusAndMessageAndNoFile)
{
    const ExitCase& c = GetParam();
    const ReportOutput r = report(c.args);
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(r.pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportPdfExit,
    ::testing::Values(
        ExitCase{"RangeWithoutEnd", {"--data-bloqueio-ini", "01/12/2024"}, 2,
                 "ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique."},
        ExitCase{"NoRows", {"--pallet", "901"}, 3, "Não existe dados para ser impresso!"},
        ExitCase{"CodeNotAWholeNumber", {"--camara", "1x"}, 2, "--camara: '1x' is not a code (digits only)"},
        // A code under a locale with grouping dots is not 1000.
        ExitCase{"CodeWithASeparator", {"--camara", "1.000"}, 2, "--camara: '1.000' is not a code (digits only)"},
        ExitCase{"EmptyDateOption", {"--data-bloqueio-ini", "", "--data-bloqueio-fim", "10/12/2024"}, 2,
                 "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique."},
        ExitCase{"OptionWithoutItsValue", {"--empresa", "--historico"}, 2, "--empresa needs a value"},
        ExitCase{"UnknownLocale", {"--locale", "xx_YY"}, 2, "--locale: unknown locale 'xx_YY'"},
        ExitCase{"ServerError", {"--db", "/nonexistent/plant.db"}, 1, "est30:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportPdf, AMissingDatabaseUserSaysSo)
{
    QTemporaryDir config;  // settings without a user name
    QProcessEnvironment env = brazilian();
    env.remove(QStringLiteral("EST30_USER"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QString pdf = dir.filePath(QStringLiteral("nouser.pdf"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"),
            {QStringLiteral("report"), QStringLiteral("--db"), plant->path(), QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("no database user: give --user NAME"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Não existe dados"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

struct LocaleCase {
    const char* name;
    const char* var;     // the process locale
    const char* locale;
    QStringList args;
    QStringList present;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfLocale : public ReportPdf, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(ReportPdfLocale, PrintedNumbersFollowTheLocale)
{
    const LocaleCase& c = GetParam();
    const ReportOutput r = report(c.args, brazilian(c.var, c.locale));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    for (const QString& phrase : c.present)
        EXPECT_TRUE(r.text.contains(phrase)) << "missing: " << phrase.toStdString() << "\n" << r.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReportPdfLocale,
    ::testing::Values(
        LocaleCase{"ProcessLocale", "LC_ALL", "pt_BR.UTF-8", {}, {"Total 3 1.270,000", "Total Produto 1 1.234,500"}},
        LocaleCase{"ProcessLocaleC", "LC_ALL", "C", {}, {"Total 3 1,270.000", "Total Produto 1 1,234.500"}},
        LocaleCase{"NumericLocaleOnly", "LC_NUMERIC", "pt_BR.UTF-8", {}, {"Total 3 1.270,000"}},
        LocaleCase{"OptionOverTheProcessLocale", "LC_ALL", "C", {"--locale", "pt_BR"}, {"Total 3 1.270,000"}},
        LocaleCase{"OptionWithItsCodeset", "LC_ALL", "C", {"--locale", "pt_BR.UTF-8"}, {"Total 3 1.270,000"}},
        LocaleCase{"EnglishOption", "LC_ALL", "pt_BR.UTF-8", {"--locale", "en_US"}, {"Total 3 1,270.000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportPdf, ShortSectorsArePrinted)
{
    // "7 - Qualidade" has 13 characters; the history's sector memo holds 40 a line.
    const ReportOutput history = report({"--tipo", "desbloqueados", "--historico"});
    ASSERT_EQ(history.code, 0) << history.err.toStdString();
    EXPECT_TRUE(history.text.contains(QStringLiteral("04/12/2024 09:00:00 BLOQUEIO ANA 7 - Qualidade 3 - Aguardando laudo")))
        << history.text.toStdString();

    // "9 - TI" has 6 characters; the lot row's sector memo holds 15 a line.
    plant->runScript(QStringLiteral(
        "INSERT INTO KRELO_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (3, 9, 'TI', 1);\n"
        "INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
        "BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) VALUES (1007, 10, 100, 1, 1, TO_DATE('11/12/2024','DD/MM/YYYY'), "
        "20240007, 5);\n"
        "INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, DATA_OPERACAO, "
        "USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) VALUES (6, 1007, TO_DATE('12/12/2024','DD/MM/YYYY'), 'EVA', 3, 1);\n"));
    const ReportOutput lot = report({"--setor-responsavel", "9"});
    plant->runScript(QStringLiteral("DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 6;\n"
                                    "DELETE FROM KRELO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 1007;\n"
                                    "DELETE FROM KRELO_PCP.SETOR_INDUSTRIA WHERE ID_SETOR_INDUSTRIA = 3;\n"));
    ASSERT_EQ(lot.code, 0) << lot.err.toStdString();
    EXPECT_TRUE(lot.text.contains(QStringLiteral("20240007 5,000 4321 MI 12/12/2024 9 - TI 3 - Aguardando laudo")))
        << lot.text.toStdString();
}

TEST_F(ReportPdf, ACriterionEchoLongerThanTheRowStaysOnThePage)
{
    // A reason description far longer than the header's value column and the
    // empty space right of it: its echo is cut at the printable area's edge.
    plant->runScript(QStringLiteral("UPDATE KRELO_PCP.MOTIVO_BLOQUEIO SET DESCRICAO = '%1' WHERE ID_MOTIVO_BLOQUEIO = 1;")
                         .arg(QStringLiteral("Aguardando laudo ").repeated(12)));
    const ReportOutput r = report({"--motivo-bloqueio", "3"});
    plant->runScript(QStringLiteral("UPDATE KRELO_PCP.MOTIVO_BLOQUEIO SET DESCRICAO = 'Aguardando laudo' WHERE ID_MOTIVO_BLOQUEIO = 1;"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Motivo Bloqueio: 3 - Aguardando laudo Aguardando laudo"))) << r.text.toStdString();
    const double edge = est30::reporting::mmToPt(297.1 - 6.35);
    for (const est30::reporting::testing::Word& w : est30::reporting::testing::pdfWords(r.pdf))
        EXPECT_LE(w.xMax, edge + 0.5) << w.text.toStdString() << " on page " << w.page;
}

TEST_F(ReportPdf, ALongHistoryWithALongUserNameReadsOnEveryPage)
{
    // Lot 1001 gets 60 history rows by a user whose name takes 29 of the 30
    // characters a user name may have, and its production order a
    // description of 100 wide letters: the history runs over two pages.
    const QString user = QStringLiteral("JOAO.CARLOS.DE.OLIVEIRA.SANTO");
    QString script = QStringLiteral("UPDATE KRELO_PCP.TABELA_PCP SET DESCRICAO = '%1' WHERE ID_TABELA_PCP = 300;\n")
                         .arg(QString(100, QLatin1Char('W')));
    for (int i = 0; i < 60; ++i)
        script += QStringLiteral("INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, "
                                 "ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) "
                                 "VALUES (%1, 1001, TO_DATE('01/11/2024','DD/MM/YYYY') + %2, '%3', 1, 1);\n")
                      .arg(200 + i)
                      .arg(i * 0.01)
                      .arg(user);
    plant->runScript(script);
    const ReportOutput r = report({"--historico", "--empresa", "1", "--ordem-producao", "300"});
    plant->runScript(QStringLiteral(
        "DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA BETWEEN 200 AND 259;\n"
        "UPDATE KRELO_PCP.TABELA_PCP SET DESCRICAO = 'OP Dezembro' WHERE ID_TABELA_PCP = 300;"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const int pages = pdfPageCount(r.pdf);
    ASSERT_GE(pages, 2);

    // Every page with history rows has the history's headings above them
    // (indexOf matches whole lines).
    static const QRegularExpression historyRow(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)? BLOQUEIO .*"));
    const QString headings = QStringLiteral("Data Operação Operação Usuário Setor Responsável Motivo");
    int historyRows = 0;
    for (int p = 1; p <= pages; ++p) {
        const QStringList lines = collapse(pdfText(r.pdf, true, p)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qsizetype first = lines.indexOf(historyRow);
        historyRows += lines.filter(historyRow).size();
        if (first < 0)
            continue;
        const qsizetype head = lines.indexOf(QRegularExpression(QRegularExpression::escape(headings) + ".*"));
        EXPECT_GE(head, 0) << "page " << p << " has history rows without their headings";
        EXPECT_LT(head, first) << "page " << p;
    }
    EXPECT_EQ(historyRows, 61);  // and the lot's earlier one

    // The user's name in its column, whole on two lines, in a size that reads:
    // as high as the dates beside it, not a condensed sliver.
    using est30::reporting::mmToPt;
    const double userLeft = mmToPt(6.35 + 45.5), userRight = mmToPt(6.35 + 65.9);
    double dateHeight = 0;
    QString printed;
    int userWords = 0;
    for (const est30::reporting::testing::Word& w : est30::reporting::testing::pdfWords(r.pdf)) {
        if (w.page == 1 && w.text == QLatin1String("BLOQUEIO"))
            dateHeight = std::max(dateHeight, w.yMax - w.yMin);
        if (w.page != 1 || w.xMin < userLeft - 0.5 || w.xMax > userRight || !w.text.contains(QLatin1Char('.')))
            continue;
        ++userWords;
        if (userWords <= 2)
            printed += w.text;
        EXPECT_GE(w.yMax - w.yMin, 0.8 * dateHeight) << w.text.toStdString();
    }
    ASSERT_GT(dateHeight, 0);
    EXPECT_EQ(printed, user);
    EXPECT_GE(userWords, 2);

    // The production order's echo stops where the header's right column starts.
    const double rightColumn = mmToPt(6.35 + 130.7);
    int echo = 0;
    for (const est30::reporting::testing::Word& w : est30::reporting::testing::pdfWords(r.pdf))
        if (w.text.startsWith(QLatin1String("WWWW"))) {
            ++echo;
            EXPECT_LT(w.xMax, rightColumn) << "page " << w.page;
        }
    EXPECT_EQ(echo, pages);
}

TEST_F(ReportPdf, AGroupHeaderNeverEndsAPage)
{
    // Lots on one line, each with a production date of its own (so a
    // traceability group of its own), the product changing every lot and
    // one to three history rows: page after page the three-deep group
    // headers, and the history's headings, meet the page's foot at a
    // different height.
    QString lots, histories;
    for (int i = 0; i < 40; ++i) {
        lots += QStringLiteral("INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, "
                               "CODIGO_ALMOXARIFADO, BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) VALUES (%1, 10, %2, 1, 1, "
                               "TO_DATE('01/01/2023','DD/MM/YYYY') + %3, %4, 1);\n")
                    .arg(3000 + i)
                    .arg(100 + i % 2)
                    .arg(i)
                    .arg(30000000 + i);
        for (int h = 0; h <= i % 3; ++h)
            histories += QStringLiteral("INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, "
                                        "ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) "
                                        "VALUES (%1, %2, TO_DATE('01/02/2023','DD/MM/YYYY') + %3, 'EVA', 1, 1);\n")
                             .arg(3000 + 3 * i + h)
                             .arg(3000 + i)
                             .arg(h);
    }
    static const QRegularExpression header(
        QStringLiteral("^(Linha Produção:|Produto:|Rastreabilidade:|Data Operação Operação Usuário)"));
    // Read at once: every run writes the same file.
    auto check = [](const ReportOutput& r) {
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const int pages = pdfPageCount(r.pdf);
        ASSERT_GE(pages, 4);
        int printed = 0;
        for (int p = 1; p <= pages; ++p) {
            QStringList lines = collapse(pdfText(r.pdf, true, p)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            printed += lines.filter(QRegularExpression(QStringLiteral("\\b300000\\d\\d\\b"))).size();
            // The last line above the page footer (indexOf matches whole lines).
            const qsizetype footer = lines.indexOf(QRegularExpression(QStringLiteral("TELVORA Software.*")));
            ASSERT_GT(footer, 0) << p;
            EXPECT_FALSE(header.match(lines[footer - 1]).hasMatch())
                << "page " << p << " of " << pages << " ends with a heading: " << lines[footer - 1].toStdString();
        }
        EXPECT_EQ(printed, 40);
    };
    plant->runScript(lots);
    check(report({"--empresa", "1"}));
    plant->runScript(histories);
    check(report({"--empresa", "1", "--historico"}));
    plant->runScript(QStringLiteral(
        "DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA BETWEEN 3000 AND 3119;\n"
        "DELETE FROM KRELO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN 3000 AND 3039;"));
}

TEST_F(ReportPdf, ALotIsNeverLeftAtAPageFootWithoutItsHistory)
{
    // Twenty lots on a line of their own, each with one history row, after
    // none to four lots without history: lot, headings and row come in steps
    // of a few millimetres, and for some of the runs a page's foot falls
    // below a lot, before its history's headings. The lot goes on with them
    // to the next page: no history starts a page under the lots' column
    // headings with its lot on the page before.
    QString script = QStringLiteral("INSERT INTO KRELO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
                                    "ATIVA, SIF) VALUES (14, 1, 'Cortes', 1, 4321);\n");
    const QString lotRow = QStringLiteral(
        "INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
        "BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) VALUES (%1, 14, 100, 1, 1, TO_DATE('01/01/2023','DD/MM/YYYY') + %2, "
        "%3, 1);\n");
    for (int i = 0; i < 20; ++i)
        script += lotRow.arg(4000 + i).arg(1).arg(40000000 + i) +
                  QStringLiteral("INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, "
                                 "ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) "
                                 "VALUES (%1, %1, TO_DATE('01/02/2023','DD/MM/YYYY'), 'EVA', 1, 1);\n")
                      .arg(4000 + i);
    plant->runScript(script);
    static const QRegularExpression lot(QStringLiteral("^.* 400000\\d\\d .*$"));
    static const QRegularExpression headings(QStringLiteral("^Data Operação Operação Usuário Setor Responsável Motivo$"));
    static const QRegularExpression historyRow(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} BLOQUEIO EVA .*"));
    for (int before = 0; before <= 4; ++before) {
        SCOPED_TRACE(::testing::Message() << before << " lots without history first");
        if (before > 0)  // a day earlier: printed first, in a group of their own
            plant->runScript(lotRow.arg(4100 + before).arg(0).arg(41000000 + before));
        const ReportOutput r = report({"--empresa", "1", "--linha-producao", "14", "--historico"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const int pages = pdfPageCount(r.pdf);
        ASSERT_GE(pages, 3);
        int lots = 0, rows = 0;
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = collapse(pdfText(r.pdf, true, p)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            lots += lines.filter(lot).size();
            rows += lines.filter(historyRow).size();
            // Each history's headings right below its lot (indexOf matches whole lines).
            for (qsizetype at = lines.indexOf(headings); at >= 0; at = lines.indexOf(headings, at + 1)) {
                ASSERT_GT(at, 0);
                EXPECT_TRUE(lot.match(lines[at - 1]).hasMatch())
                    << "page " << p << " of " << pages << ": history headings below " << lines[at - 1].toStdString();
            }
            const qsizetype footer = lines.indexOf(QRegularExpression(QStringLiteral("TELVORA Software.*")));
            ASSERT_GT(footer, 0) << p;
            EXPECT_FALSE(lot.match(lines[footer - 1]).hasMatch())
                << "page " << p << " of " << pages << " ends with a lot: " << lines[footer - 1].toStdString();
        }
        EXPECT_EQ(lots, 20);
        EXPECT_EQ(rows, 20);
    }
    plant->runScript(QStringLiteral(
        "DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA BETWEEN 4000 AND 4019;\n"
        "DELETE FROM KRELO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN 4000 AND 4104;\n"
        "DELETE FROM KRELO_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 14;"));
}

TEST_F(ReportPdf, ATotalNeverStartsAPageAwayFromItsLots)
{
    // Forty-five lots on a line of their own, three to a traceability code
    // (a production date each three), each with one history row. Printed with
    // and without the history, page feet fall between a code's last lot and
    // its totals: the code's totals, which have no caption, never head a
    // page with their lots on the page before, and they add up.
    QString script = QStringLiteral("INSERT INTO KRELO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
                                    "ATIVA, SIF) VALUES (14, 1, 'Cortes', 1, 4321);\n");
    for (int i = 0; i < 45; ++i)
        script += QStringLiteral("INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, "
                                 "CODIGO_ALMOXARIFADO, BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) VALUES (%1, 14, 100, 1, 1, "
                                 "TO_DATE('01/01/2023','DD/MM/YYYY') + %2, %3, 1);\n"
                                 "INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, "
                                 "ID_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) "
                                 "VALUES (%1, %1, TO_DATE('01/02/2023','DD/MM/YYYY'), 'EVA', 1, 1);\n")
                      .arg(5000 + i)
                      .arg(i / 3)
                      .arg(50000000 + i);
    plant->runScript(script);
    static const QRegularExpression lot(QStringLiteral("^.* 500000\\d\\d .*$"));
    static const QRegularExpression codeTotal(QStringLiteral("^(\\d+) (\\d+),000$"));
    for (const bool historico : {false, true}) {
        SCOPED_TRACE(historico ? "with the history" : "without the history");
        QStringList args{"--empresa", "1", "--linha-producao", "14"};
        if (historico)
            args << "--historico";
        const ReportOutput r = report(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const int pages = pdfPageCount(r.pdf);
        ASSERT_GE(pages, 3);
        int lots = 0, counted = 0;
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = collapse(pdfText(r.pdf, true, p)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const qsizetype headings = lines.indexOf(QRegularExpression(QStringLiteral("^Data Produção Data Embalagem.*")));
            ASSERT_GE(headings, 0) << p;
            ASSERT_LT(headings + 1, lines.size()) << p;
            EXPECT_FALSE(codeTotal.match(lines[headings + 1]).hasMatch())
                << "page " << p << " of " << pages << " starts with a total: " << lines[headings + 1].toStdString();
            for (const QString& line : lines) {
                lots += lot.match(line).hasMatch();
                const auto m = codeTotal.match(line);
                if (m.hasMatch()) {
                    EXPECT_EQ(m.captured(1), m.captured(2)) << line.toStdString();  // one box and 1 kg a lot
                    counted += m.captured(1).toInt();
                }
            }
        }
        EXPECT_EQ(lots, 45);
        EXPECT_EQ(counted, 45);
    }
    plant->runScript(QStringLiteral(
        "DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA BETWEEN 5000 AND 5044;\n"
        "DELETE FROM KRELO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN 5000 AND 5044;\n"
        "DELETE FROM KRELO_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 14;"));
}

TEST_F(ReportPdf, TextsPrintWhatTheFontsCanShow)
{
    // Line breaks, tabs, a soft hyphen, a combining accent and characters
    // outside the embedded fonts in descriptions and a user name. The
    // PDF's text must read what the page shows.
    plant->runScript(QString::fromUtf8(
        "INSERT INTO KRELO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, SIF) "
        "VALUES (12, 1, 'Desossa\tNorte\r\nSul', 1, 4321);\n"
        "INSERT INTO KRELO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
        "VALUES (102, 5003, 'Pica\u00ADnha Bovina e\u0301 q\u0301e\u0301\u0301 \u725B\u8089');\n"
        "INSERT INTO KRELO_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) "
        "VALUES (4, 4, 'Aguardando\u2028laudo', 'B', 1);\n"
        "INSERT INTO KRELO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
        "BLOQUEADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) VALUES (1008, 12, 102, 1, 1, TO_DATE('11/12/2024','DD/MM/YYYY'), "
        "20240008, 5);\n"
        "INSERT INTO KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, DATA_OPERACAO, "
        "USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) VALUES (8, 1008, TO_DATE('12/12/2024','DD/MM/YYYY'), "
        "'ANA\tLIMA\U0001F600', 1, 4);\n"));
    const ReportOutput r = report({"--linha-producao", "12", "--historico"});
    plant->runScript(QStringLiteral("DELETE FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 8;\n"
                                    "DELETE FROM KRELO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 1008;\n"
                                    "DELETE FROM KRELO_PCP.MOTIVO_BLOQUEIO WHERE ID_MOTIVO_BLOQUEIO = 4;\n"
                                    "DELETE FROM KRELO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 102;\n"
                                    "DELETE FROM KRELO_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 12;\n"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const struct {
        const char* phrase;
        bool present;
    } cases[] = {
        // Control characters of a one-line text print as blanks.
        {"Linha Produção: 12 - Desossa Norte Sul", true},
        // A soft hyphen is not printed inside a word; an accent made of
        // two code points prints as its letter; what the font cannot
        // print is a white square each, not another character; an accent
        // the font lacks, on a letter that has no precomposed form, is
        // left out rather than printed as a square after its letter.
        {"Produto: 5003 - Picanha Bovina é qé \u25A1\u25A1", true},
        {"12/12/2024 BLOQUEIO ANA LIMA\u25A1 7 - Qualidade 4 - Aguardando", true},
        // A memo breaks at a line separator.
        {"20240008 5,000 4321 MI 12/12/2024 7 - Qualidade 4 - Aguardando\nlaudo", true},
        {"\u00AD", false},
        {"\t", false},
        {"\u2028", false},
        {"\U0001F600", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.text.contains(QString::fromUtf8(c.phrase)), c.present) << c.phrase << "\n" << r.text.toStdString();
}

TEST_F(ReportPdf, AReasonTallerThanAPageGoesOnOnTheNextPages)
{
    // A reason of 90 lines, each a word of its own: the lot's row is taller
    // than a page, and its reason goes on below the next pages' headers,
    // never over a page footer or off the sheet.
    QString reason = QStringLiteral("Linhas");
    for (int i = 1; i <= 90; ++i)
        reason += QStringLiteral("\nL%1").arg(i);
    plant->runScript(QStringLiteral("UPDATE KRELO_PCP.MOTIVO_BLOQUEIO SET DESCRICAO = '%1' WHERE ID_MOTIVO_BLOQUEIO = 1;")
                         .arg(reason));
    const ReportOutput r = report({"--empresa", "1", "--historico"});
    plant->runScript(QStringLiteral("UPDATE KRELO_PCP.MOTIVO_BLOQUEIO SET DESCRICAO = 'Aguardando laudo' WHERE ID_MOTIVO_BLOQUEIO = 1;"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Below the column headings (page header) and above the footer's line.
    const double top = est30::reporting::mmToPt(6.35 + 60), bottom = est30::reporting::mmToPt(210.1 - 6.35 - 5.0);
    int lines = 0;
    int page = 0;
    for (const est30::reporting::testing::Word& w : est30::reporting::testing::pdfWords(r.pdf)) {
        static const QRegularExpression line(QStringLiteral("^L(\\d+)$"));
        const auto m = line.match(w.text);
        if (!m.hasMatch())
            continue;
        ++lines;
        EXPECT_GE(w.page, page) << w.text.toStdString();  // in order
        page = w.page;
        EXPECT_GE(w.yMin, top) << w.text.toStdString() << " on page " << w.page;
        EXPECT_LE(w.yMax, bottom) << w.text.toStdString() << " on page " << w.page;
    }
    EXPECT_EQ(lines, 90);
    EXPECT_GE(page, 2);
}

}  // namespace
