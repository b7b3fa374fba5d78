// Every statement the module sends, run on a small plant with the rows Oracle
// would give.
#include "TestDatabase.h"
#include "data/U_KRELO.h"
#include "db/DbError.h"
#include "report/ReportStatements.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <gtest/gtest.h>

using namespace est30;
using est30::db::Query;
using est30::testing::csvRows;
using est30::testing::TestDatabase;

namespace {

// One plant database serves the whole suite, so anything a test changes is seen by the tests that
// run after it. Several tests end by making company 1 current again and clearing the logos they
// wrote.
class Plant : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A fixture that fails to load must fail every test, not skip it.
        try {
            // plant is assigned before the fixture loads, so a load that throws still leaves the
            // object for TearDownTestSuite to delete.
            plant = new TestDatabase();
            plant->loadPlantFixture();
        } catch (const std::exception& e) {
            setupError = QString::fromUtf8(e.what());
        }
    }
    void SetUp() override
    {
        // SetUp runs before each test, so every test reports the load error as its own failure.
        if (!setupError.isEmpty())
            FAIL() << "plant fixture: " << setupError.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete plant;
        plant = nullptr;
    }
    // Runs the statement on the shared connection. bind, when given, sets the parameters after
    // setSQL and before Open. The result is a header line followed by one line per row, with
    // columns joined by '|'.
    static QStringList rows(const QStringList& sql, const std::function<void(Query&)>& bind = {})
    {
        Query q(&plant->database());
        q.setSQL(sql);
        if (bind)
            bind(q);
        q.Open();
        return csvRows(q);
    }
    static inline TestDatabase* plant = nullptr;
    static inline QString setupError;
};

QStringList framed(const QString& inner, const QString& order)
{
    // The two comment lines mark where a WHERE and an ORDER BY clause may be inserted. The last
    // line sorts by the quoted column caption of the inner statement.
    return {"SELECT * FROM (", inner, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"" + order + "\""};
}

struct LookupCase {
    const char* name;
    QString inner;
    QString order;
    QStringList expected;
};

TEST_F(Plant, LookupsListWhatTheUserMayPick)
{
    // The outer ORDER BY decides the order. Pallets sorted by "Código" list 900 before 901 even
    // though the inner statement orders by date descending. Sectors come out 7 before 120, and
    // cold rooms sort by caption text. Only companies 1 and 2 appear, and sales order 701 is
    // dropped because it has no country to join. A date with no time of day shows as the date
    // alone.
    const LookupCase cases[] = {
        {"companies the user may see",
         "SELECT E.CODIGO_EMPRESA \"Código\"       ,E.RAZAO_SOCIAL \"Razão Social\"   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS) ",
         "Código",
         {"Código|Razão Social", "1|Frigorífico Boi Gordo Ltda", "2|Carnes do Sul S.A."}},
        {"active lines of every allowed company",
         "SELECT L.ID_LINHA_PRODUCAO \"Código\"      ,L.DESCRICAO \"Descrição\"   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE(0,0,L.CODIGO_EMPRESA,0) ",
         "Código",
         {"Código|Descrição", "10|Desossa", "20|Miúdos"}},
        {"addresses of company 1 in cold room 12",
         " SELECT E.ID_ENDERECO_ALMOXARIFADO \"Código\"        ,E.DESCRICAO \"Descrição\"    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E        ,KRELO_MAT.ALMOXARIFADO          A   WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO     AND A.CODIGO_EMPRESA = DECODE(1,0,A.CODIGO_EMPRESA,1)    AND E.ID_CAMARA = 12 ORDER BY E.ID_ENDERECO_ALMOXARIFADO",
         "Código",
         {"Código|Descrição", "501|Rua A"}},
        {"cold rooms by their caption",
         "SELECT * FROM(   SELECT CODIGO_CAMARA \"Código\",          DESCRICAO||' - '||CODIGO_CAMARA \"Câmara\",          NUMERO_CAMARA \"Número Câmara\"     FROM KRELO_MAT.CAMARA ) ORDER BY \"Câmara\"  ",
         "Câmara",
         {"Código|Câmara|Número Câmara", "12|Congelados - 12|1", "7|Resfriados - 7|2"}},
        {"pallets, newest first",
         "SELECT P.ID_PALLET \"Código\",        P.DATA_ABERTURA \"Data Abertura\"   FROM KRELO_PCP.PALLET P  ORDER BY P.DATA_ABERTURA DESC ",
         "Código",
         {"Código|Data Abertura", "900|01/12/2024 10:30:00", "901|15/11/2024"}},
        {"production orders of every company",
         "SELECT TP.ID_TABELA_PCP \"Código\",        TP.DESCRICAO \"Descrição\",        TP.DATA_PROGRAMACAO \"Data Programação\",        LP.DESCRICAO \"Linha Produção\"   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE(0, 0, TP.CODIGO_EMPRESA, 0)  ORDER BY TP.DATA_PROGRAMACAO DESC",
         "Código",
         {"Código|Descrição|Data Programação|Linha Produção", "300|OP Dezembro|01/12/2024|Desossa", "301|OP Sul|20/11/2024|Miúdos"}},
        {"sales orders with a destination country",
         "SELECT OV.ID_ORDEM_VENDA \"Código\",        OV.DESCRICAO \"Descrição\"   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND OV.CODIGO_EMPRESA = DECODE(0, 0, OV.CODIGO_EMPRESA, 0) ORDER BY OV.DATA_CRIACAO DESC ",
         "Código",
         {"Código|Descrição", "700|OV China"}},
        {"active destinations of type D",
         "SELECT DA.ID_DESTINO_ABATE \"Código\"       ,DA.SIGLA            \"Sigla\"       ,DA.DESCRICAO        \"Descrição\"   FROM KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND DA.ATIVO = 1",
         "Código",
         {"Código|Sigla|Descrição", "40|UE|União Européia", "41|CN|China"}},
        {"active sectors",
         "SELECT S.CODIGO_SETOR \"Código\"       ,S.DESCRICAO    \"Descrição\"   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1  ORDER BY S.CODIGO_SETOR ",
         "Código",
         {"Código|Descrição", "7|Qualidade", "120|Produção"}},
        {"unblocking reasons",
         "SELECT M.CODIGO_MOTIVO_BLOQUEIO \"Código\"       ,M.DESCRICAO              \"Descrição\"       ,DECODE(M.TIPO, 'B', 'Bloqueio', 'Desbloqueio') \"Tipo\"   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = 'D' ORDER BY M.CODIGO_MOTIVO_BLOQUEIO ",
         "Código",
         {"Código|Descrição|Tipo", "15|Liberado pelo SIF|Desbloqueio"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(framed(c.inner, c.order)), c.expected) << c.name;
}

struct CheckCase {
    const char* name;
    QString sql;
    int chave;
    QStringList expected;
};

TEST_F(Plant, ChecksDescribeATypedCode)
{
    const CheckCase cases[] = {
        {"permitted company", "SELECT E.RAZAO_SOCIAL DESCRICAO   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND E.CODIGO_EMPRESA = :CHAVE ", 2,
         {"DESCRICAO", "Carnes do Sul S.A."}},
        {"company of another user", "SELECT E.RAZAO_SOCIAL DESCRICAO   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND E.CODIGO_EMPRESA = :CHAVE ", 3,
         {"DESCRICAO"}},
        {"inactive line", "SELECT L.DESCRICAO   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE(0,0,L.CODIGO_EMPRESA,0)    AND L.ID_LINHA_PRODUCAO = :CHAVE ", 11,
         {"DESCRICAO"}},
        {"address", " SELECT E.DESCRICAO    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E   WHERE E.ID_ENDERECO_ALMOXARIFADO = :CHAVE ", 502, {"DESCRICAO", "Rua B"}},
        {"cold room", "SELECT * FROM(   SELECT CODIGO_CAMARA,          DESCRICAO||' - '||CODIGO_CAMARA DESCRICAO     FROM KRELO_MAT.CAMARA ) WHERE CODIGO_CAMARA = :CHAVE ", 7,
         {"CODIGO_CAMARA|DESCRICAO", "7|Resfriados - 7"}},
        {"pallet", "SELECT P.DATA_ABERTURA DESCRICAO FROM KRELO_PCP.PALLET P WHERE P.ID_PALLET = :CHAVE", 901, {"DESCRICAO", "15/11/2024"}},
        {"production order of company 2 asked under company 1", "SELECT TP.DESCRICAO   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE(1, 0, TP.CODIGO_EMPRESA, 1)    AND TP.ID_TABELA_PCP = :CHAVE", 301,
         {"DESCRICAO"}},
        {"sales order without a country", "SELECT OV.DESCRICAO   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND OV.CODIGO_EMPRESA = DECODE(0, 0, OV.CODIGO_EMPRESA, 0)    AND OV.ID_ORDEM_VENDA = :CHAVE ", 701,
         {"DESCRICAO"}},
        {"destination", "SELECT '('||DA.SIGLA||') '|| DA.DESCRICAO DESCRICAO   FROM KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND DA.ATIVO = 1   AND DA.ID_DESTINO_ABATE = :CHAVE ", 41,
         {"DESCRICAO", "(CN) China"}},
        {"sector", "SELECT S.DESCRICAO   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1    AND S.CODIGO_SETOR = :CHAVE ", 120, {"DESCRICAO", "Produção"}},
        {"blocking reason", "SELECT M.DESCRICAO   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = 'B'   AND M.CODIGO_MOTIVO_BLOQUEIO = :CHAVE", 3,
         {"DESCRICAO", "Aguardando laudo"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows({c.sql}, [&](Query& q) { q.bindInteger("CHAVE", c.chave); }), c.expected) << c.name;
}

TEST_F(Plant, SearchOnADateColumnReadsTheSessionDateFormat)
{
    QStringList sql = framed("SELECT P.ID_PALLET \"Código\",        P.DATA_ABERTURA \"Data Abertura\"   FROM KRELO_PCP.PALLET P  ORDER BY P.DATA_ABERTURA DESC ", "Código");
    // Index 4 puts the filter after the WHERE placeholder and before the ORDER BY one. '%12/2024%'
    // matches only because the date reaches the filter as DD/MM/YYYY text, which keeps December's
    // pallet 900 and drops November's 901.
    sql.insert(4, "WHERE Upper(\"Data Abertura\") LIKE '%12/2024%' ");
    EXPECT_EQ(rows(sql), QStringList({"Código|Data Abertura", "900|01/12/2024 10:30:00"}));
}

TEST_F(Plant, HistoryOfALotNewestFirst)
{
    // Lot 1003 has two history rows, and the unblock on the 6th comes before the block on the 4th.
    // Sector and reason each read as code, then " - ", then description.
    EXPECT_EQ(rows(report::historyQueryLines(), [](Query& q) { q.bindFloat("ID_LOTE_ENTRADA", 1003); }),
              QStringList({"DATA_OPERACAO|OPERACAO|USUARIO|DESCRICAO_SETOR_INDUSTRIA|DESCRICAO_MOTIVO_BLOQUEIO",
                           "06/12/2024 14:00:00|DESBLOQUEIO|CAIO|120 - Produção|15 - Liberado pelo SIF",
                           "04/12/2024 09:00:00|BLOQUEIO|ANA|7 - Qualidade|3 - Aguardando laudo"}));
}

// The report statement with the blocks a run switches on, as (block, binds).
struct ReportCase {
    const char* name;
    // These three values are bound on every run. A company or line of 0 applies no filter, as the
    // first cases show, while bloqueado chooses between blocked and unblocked lots.
    double bloqueado, empresa, linha;
    QStringList blocks;
    std::function<void(Query&)> bind;
    QStringList lots;
};

TEST_F(Plant, ReportStatementSelectsByCriteria)
{
    auto date = [](int d, int m, int y) { return QDate(y, m, d); };
    // Notable cases: a blocking date of 10/12 reaches lot 1002, blocked at 18:30. A sector typed
    // as "007" still matches sector 7. Reason 3 matches both blocked lots. A traceability code of
    // only spaces matches nothing.
    const ReportCase cases[] = {
        {"no criteria, blocked: only companies the user may see", 1, 0, 0, {}, {}, {"1001", "1002"}},
        {"no criteria, unblocked", 0, 0, 0, {}, {}, {"1003"}},
        {"company 2", 1, 2, 0, {}, {}, {"1002"}},
        {"line 10", 1, 0, 10, {}, {}, {"1001"}},
        {"cold room", 1, 0, 0, {"P_CAMARA"}, [](Query& q) { q.bindFloat("ID_CAMARA", 12); }, {"1001"}},
        {"address", 1, 0, 0, {"P_ENDERECO"}, [](Query& q) { q.bindFloat("ID_ENDERECO_ALMOXARIFADO", 501); }, {"1001"}},
        {"pallet", 1, 0, 0, {"P_PALLET"}, [](Query& q) { q.bindFloat("ID_PALLET", 900); }, {"1001"}},
        {"production order", 1, 0, 0, {"P_ORDEM_PRODUCAO"}, [](Query& q) { q.bindFloat("ID_TABELA_PCP", 300); }, {"1001"}},
        {"sales order", 1, 0, 0, {"P_ORDEM_VENDA"}, [](Query& q) { q.bindFloat("ID_ORDEM_VENDA", 700); }, {"1001"}},
        {"destination", 1, 0, 0, {"P_DESTINO"}, [](Query& q) { q.bindFloat("ID_DESTINO_ABATE", 41); }, {"1001"}},
        {"sector typed with leading zeros", 1, 0, 0, {"P_SETOR"}, [](Query& q) { q.bindText("CODIGO_SETOR", "007"); }, {"1001"}},
        {"reason", 1, 0, 0, {"P_MOTIVO"}, [](Query& q) { q.bindText("CODIGO_MOTIVO_BLOQUEIO", "3"); }, {"1001", "1002"}},
        {"blocking day covers until 23:59:59", 1, 0, 0, {"P_DATA_BLOQUEIO"},
         [&](Query& q) {
             q.bindDate("DATA_BLOQUEIO_INI", date(10, 12, 2024));
             q.bindDate("DATA_BLOQUEIO_FIM", date(10, 12, 2024));
         },
         {"1002"}},
        {"production dates inclusive", 1, 0, 0, {"P_DATA_PRODUCAO"},
         [&](Query& q) {
             q.bindDate("DATA_PRODUCAO_INI", date(2, 12, 2024));
             q.bindDate("DATA_PRODUCAO_FIM", date(2, 12, 2024));
         },
         {"1001"}},
        {"slaughter date", 1, 0, 0, {"P_DATA_ABATE"},
         [&](Query& q) {
             q.bindDate("DATA_ABATE_INI", date(1, 12, 2024));
             q.bindDate("DATA_ABATE_FIM", date(1, 12, 2024));
         },
         {"1001"}},
        {"traceability code", 1, 0, 0, {"P_RASTREABILIDADE"}, [](Query& q) { q.bindText("RASTREABILIDADE", "BR20241205002"); }, {"1002"}},
        {"traceability of only spaces", 1, 0, 0, {"P_RASTREABILIDADE"}, [](Query& q) { q.bindText("RASTREABILIDADE", "  "); }, {}},
        {"SIF typed as text", 1, 0, 0, {"P_SIF"}, [](Query& q) { q.bindText("SIF", "4321"); }, {"1001"}},
    };
    for (const auto& c : cases) {
        Query q(&plant->database());
        q.setSQL(report::reportTemplateLines());
        // Every optional block is switched off first, so each case filters by its own criteria
        // alone.
        data::HabilitaBlocosSQL(q, report::optionalBlockNames(), false);
        for (const QString& b : c.blocks)
            data::HabilitaBlocosSQL(q, {b}, true);
        if (c.bind)
            c.bind(q);
        // These binds come after the case's own binds.
        q.bindFloat("BLOQUEADO", c.bloqueado);
        q.bindFloat("CODIGO_EMPRESA", c.empresa);
        q.bindFloat("ID_LINHA_PRODUCAO", c.linha);
        q.Open();
        QStringList lots;
        // Collects lot ids in the order the statement returns them, so the expected list also
        // checks the ordering.
        for (; !q.Eof(); q.Next())
            lots << q.FieldByName("ID_LOTE_ENTRADA").AsString();
        EXPECT_EQ(lots, c.lots) << c.name;
    }
}

TEST_F(Plant, ReportRowsCarryTheComputedColumns)
{
    Query q(&plant->database());
    q.setSQL(report::reportTemplateLines());
    data::HabilitaBlocosSQL(q, report::optionalBlockNames(), false);
    q.bindFloat("BLOQUEADO", 1);
    q.bindFloat("CODIGO_EMPRESA", 0);
    q.bindFloat("ID_LINHA_PRODUCAO", 0);
    q.Open();
    // The expected rows show the padding: a cold room or sector code fills three characters, as in
    // " 12" and "  7", while "120" already fills them. Lot 1002 has no SIF, cold room or
    // traceability prefix, so those fields come back empty.
    const QStringList wanted = {"ID_LOTE_ENTRADA", "CODIGO_EMPRESA", "SIF", "DESCRICAO_CAMARA", "MERCADO_DESTINO",
                                "DESCRICAO_SETOR", "DESCRICAO_MOTIVO_BLOQUEIO", "CODIGO_RASTREABILIDADE", "PESO", "DATA_OPERACAO"};
    QStringList got;
    for (; !q.Eof(); q.Next()) {
        QStringList r;
        for (const QString& f : wanted)
            r << q.FieldByName(f).AsString();
        got << r.join('|');
    }
    EXPECT_EQ(got, QStringList({
                       "1001|1|4321| 12 - Congelados|CN|  7 - Qualidade|3 - Aguardando laudo|BR432120241201001|25.5|03/12/2024 08:00:00",
                       "1002||||MI|120 - Produção|3 - Aguardando laudo|BR20241205002|10|10/12/2024 18:30:00",
                   }));
    // DATA_PRODUCAO must be typed as a date-time, not as text.
    EXPECT_EQ(q.FieldByName("DATA_PRODUCAO").DataType(), db::FieldType::DateTime);
}

TEST_F(Plant, UnblockedLotTakesTheOrderItemsTraceability)
{
    Query q(&plant->database());
    q.setSQL(report::reportTemplateLines());
    data::HabilitaBlocosSQL(q, report::optionalBlockNames(), false);
    q.bindFloat("BLOQUEADO", 0);
    q.bindFloat("CODIGO_EMPRESA", 0);
    q.bindFloat("ID_LINHA_PRODUCAO", 0);
    q.Open();
    // ASSERT stops the test when no row comes back, before any field is read at Eof.
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("CODIGO_RASTREABILIDADE").AsString(), "BR0001XY");
    EXPECT_EQ(q.FieldByName("DESCRICAO_SETOR").AsString(), "120 - Produção");
    EXPECT_EQ(q.FieldByName("DESCRICAO_CAMARA").AsString(), "  7 - Resfriados");
}

TEST_F(Plant, ServerHelpers)
{
    // The name comes back upper-cased, but the accented "í" keeps its case in the expected text.
    // Codes 0 and -1 both give "<Todas>", and a code with no company gives "".
    EXPECT_EQ(data::GetNomeEmpresa(1), "FRIGORíFICO BOI GORDO LTDA");
    EXPECT_EQ(data::GetNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(data::GetNomeEmpresa(-1), "<Todas>");
    EXPECT_EQ(data::GetNomeEmpresa(55), "");
    EXPECT_EQ(data::GetUsuario(), "TESTE");
    const double now = data::GetDataServidor();
    // The server date is a Julian day number and must fall within one hour, 1/24 of a day, of the
    // local clock.
    EXPECT_NEAR(now, db::toJulianDay(QDateTime::currentDateTime()), 1.0 / 24);
}

TEST_F(Plant, CurrentCompanyAndLogo)
{
    EXPECT_EQ(data::GetEmpresaAtual(), 0);  // no current company yet
    EXPECT_TRUE(data::GetLogotipoEmpresa().isNull());
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(2); END;");
    EXPECT_EQ(data::GetEmpresaAtual(), 2);
    EXPECT_TRUE(data::GetLogotipoEmpresa().isNull());  // company 2 has no logo
    // Leaves company 1 current, which later tests in the suite also return to.
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;");
}

TEST_F(Plant, LogoOfTheCurrentCompanyOrNothing)
{
    // A 40x20 dark blue picture saved as BMP into memory gives a whole, valid bitmap to store.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "BMP"));
    // Writes the bytes into one company's LOGOTIPO through a blob bind. An empty array clears the
    // logo.
    auto setLogo = [](int company, const QByteArray& bytes) {
        Query q(&plant->database());
        q.setSQL({"UPDATE KRELO_FIS.EMPRESA SET LOGOTIPO = :LOGO WHERE CODIGO_EMPRESA = :EMPRESA"});
        q.bindValue("LOGO", db::FieldType::Blob, db::Value::blob(bytes));
        q.bindFloat("EMPRESA", company);
        q.ExecSQL();
    };
    // A 32-bit bitmap whose alpha mask is zero everywhere: drawn opaque, as
    // Windows draws it, not as a transparent, invisible picture.
    QByteArray bmp32;
    {
        QDataStream out(&bmp32, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // The pixel data is 4 x 2 pixels x 4 bytes = 32 bytes. The data starts at 138, after the
        // 14-byte file header and the 124-byte info header.
        const quint32 w = 4, h = 2, pixels = w * h * 4, offset = 14 + 124;
        out.writeRawData("BM", 2);
        // File size, reserved zero, then the offset of the pixel data.
        out << quint32(offset + pixels) << quint32(0) << offset;
        // The fields are header size, width and height, one plane, 32 bits per pixel, and
        // compression 3, meaning bit fields, so the masks that follow apply. Then come the image
        // size, the resolution and zero palette counts.
        out << quint32(124) << qint32(w) << qint32(h) << quint16(1) << quint16(32) << quint32(3) << pixels
            << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        // The red, green, blue and alpha masks, in that order.
        out << quint32(0x00ff0000) << quint32(0x0000ff00) << quint32(0x000000ff) << quint32(0xff000000);
        out.writeRawData("BGRs", 4);  // sRGB, then the end points, gammas and the rest: zero
        // Sixteen zero words fill the header out to its 124 bytes.
        for (int i = 0; i < 12 + 4; ++i)
            out << quint32(0);
        for (quint32 i = 0; i < w * h; ++i)
            out << quint8(0x80) << quint8(0) << quint8(0) << quint8(0);  // dark blue, alpha 0
    }
    setLogo(1, bmp32);
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;");
    const QImage opaque = data::GetLogotipoEmpresa();
    ASSERT_EQ(opaque.size(), QSize(4, 2));
    EXPECT_EQ(QColor::fromRgba(opaque.pixel(1, 1)), QColor(0, 0, 0x80));

    setLogo(1, bmp);
    // Company 2 gets bytes that are no bitmap, and its logo below is expected to read as null.
    setLogo(2, "not a bitmap");
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;");
    const QImage got = data::GetLogotipoEmpresa();
    EXPECT_EQ(got.size(), QSize(40, 20));
    EXPECT_EQ(QColor(got.pixel(5, 5)), QColor(Qt::darkBlue));
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(2); END;");
    EXPECT_TRUE(data::GetLogotipoEmpresa().isNull());
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(3); END;");
    EXPECT_TRUE(data::GetLogotipoEmpresa().isNull());  // no logo at all

    // A bitmap cut short is no bitmap: Qt would leave its missing rows as
    // the memory held them, and the report would print that.
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;");
    for (const QByteArray& whole : {bmp, bmp32})
        for (const qsizetype cut : {qsizetype(14), qsizetype(54), whole.size() / 2, whole.size() - 1}) {
            setLogo(1, whole.left(cut));
            EXPECT_TRUE(data::GetLogotipoEmpresa().isNull()) << whole.size() << " bytes cut to " << cut;
        }
    setLogo(1, bmp + QByteArray(7, '\0'));  // padding after the rows is harmless
    EXPECT_EQ(data::GetLogotipoEmpresa().size(), QSize(40, 20));
    // Clears both logos written here, then makes company 1 current again for the tests that
    // follow.
    setLogo(1, {});
    setLogo(2, {});
    plant->runScript("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(1); END;");
}

TEST_F(Plant, SessionRowsAreReadInOrderAndConsumed)
{
    // Two rows match '*BDE*%' and one does not. The read is ordered by n_value, so 10 comes before
    // 20.
    plant->runScript(
        "INSERT INTO KRELO.krelo_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 20);"
        "INSERT INTO KRELO.krelo_session (name, c_value, n_value) VALUES ('*BDE*A*BDE*B', NULL, 10);"
        "INSERT INTO KRELO.krelo_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 5);");
    EXPECT_EQ(rows({"select * from krelo.krelo_session where name like '*BDE*%' order by n_value"}),
              QStringList({"NAME|C_VALUE|N_VALUE", "*BDE*A*BDE*B||10", "*BDE*LANGUAGE|3|20"}));
    // Oracle's DELETE without FROM is accepted. Only the '*BDE*' rows go, and OUTRO remains.
    plant->runScript("delete krelo.krelo_session where name like '*BDE*%'");
    EXPECT_EQ(rows({"select name from krelo.krelo_session"}), QStringList({"NAME", "OUTRO"}));
}

TEST_F(Plant, InconsistenciesAreRecordedListedAndCleared)
{
    // The fixture starts with two inconsistency rows.
    EXPECT_EQ(rows({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao", "  from krelo_fis.inconsistencia_contabilizacao i",
                    "order by i.data,", "         i.especie"})
                  .size(),
              2);
    plant->runScript(QStringLiteral("BEGIN") + "  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                     "  DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
    EXPECT_EQ(rows({"select count(*) n from krelo_fis.inconsistencia_contabilizacao"}), QStringList({"N", "0"}));
    // grava_inconsistencia is only checked to run without throwing.
    plant->runScript(QStringLiteral("BEGIN") + "  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
}

TEST_F(Plant, ErrorMessagesComeFromTheServer)
{
    // The positional parameter :1 is bound under the name "1". Only a non-empty message is
    // required.
    const QStringList r = rows({"select krelo.pkg_erro.mensagem_erro(:1) mensagem from dual"},
                               [](Query& q) { q.bindText("1", "ORA-00942: table or view does not exist"); });
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[1].trimmed().isEmpty());
}

TEST_F(Plant, FailedBlockChangesNothingAndSessionGoesOn)
{
    // The block fails on its second statement. The pallet count is still 2 afterwards, so the
    // first DELETE was undone and the connection still answers queries.
    EXPECT_THROW(plant->runScript("BEGIN DELETE KRELO_PCP.PALLET; DELETE KRELO.TABELA_QUE_NAO_EXISTE; END;"), db::DbError);
    EXPECT_EQ(rows({"select count(*) n from KRELO_PCP.PALLET"}), QStringList({"N", "2"}));
}

}  // namespace
