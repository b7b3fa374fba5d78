// The report window's look-up and check statements: the checks with their
// CHAVE parameter, and the look-up inner queries framed and searched the way
// the search dialogs frame them (markers, one WHERE line, an ORDER BY line).
#include "DialectDb.h"
#include "Plant.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {
namespace {

// The cold-room look-up as the dialogs send it. The quoted aliases become the column names the
// outer WHERE and ORDER BY refer to, so "Câmara" is the description joined to the code.
const char* const kCamaraLookup =
    "SELECT * FROM(   SELECT CODIGO_CAMARA \"Código\",          DESCRICAO||' - '||CODIGO_CAMARA \"Câmara\",          "
    "NUMERO_CAMARA \"Número Câmara\"     FROM KRELO_MAT.CAMARA ) ORDER BY \"Câmara\"  ";
// The pallet look-up carries its own ORDER BY newest first. The frame adds no ORDER BY line for
// it.
const char* const kPalletLookup =
    "SELECT P.ID_PALLET \"Código\",        P.DATA_ABERTURA \"Data Abertura\"   FROM KRELO_PCP.PALLET P  ORDER BY P.DATA_ABERTURA DESC ";

// Upper and Lower wrap the column in Upper()/Lower() and fold the typed value. Exact leaves both
// as they are.
enum class Mode { Upper, Lower, Exact };

// Only a-z / A-Z change case in the typed value; the server converts the column fully.
QString asciiCase(QString s, Mode m)
{
    // Only ASCII letters move by 32, so Upper turns "câmara" into "CâMARA". That never matches the
    // column upper-cased to "CÂMARA", which is why upper_typed_lower_accent finds no row.
    for (QChar& c : s) {
        if (m == Mode::Upper && c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        if (m == Mode::Lower && c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return s;
}

QString whereLine(const QString& column, Mode mode, const QString& op, const QString& typed)
{
    // The typed value is first cased, then trimmed, so " 12 " becomes "12". Single quotes are then
    // doubled, so D'ÁGUA ends up as 'D''ÁGUA'. The LIKE characters % and _ are not escaped and
    // keep their wildcard meaning, as the two wildcard cases show.
    QString w = asciiCase(typed, mode).trimmed();
    w.replace(u'\'', QLatin1String("''"));
    QString predicate;
    // "Contendo" gives LIKE '%w%', "Iniciado" gives LIKE 'w%' and "Finalizado" gives LIKE '%w'.
    // Any other op is pasted as an operator before a quoted literal, so "<" with "12" gives <
    // '12'. Against a number column that text is compared as a number: "<" with "12" finds only 7,
    // and "abc" fails.
    if (op == QLatin1String("Contendo"))
        predicate = QStringLiteral("LIKE '%") + w + QStringLiteral("%' ");
    else if (op == QLatin1String("Iniciado"))
        predicate = QStringLiteral("LIKE '") + w + QStringLiteral("%' ");
    else if (op == QLatin1String("Finalizado"))
        predicate = QStringLiteral("LIKE '%") + w + QStringLiteral("' ");
    else
        predicate = op + QStringLiteral(" '") + w + QStringLiteral("' ");
    // The column is double-quoted so an alias with accents or spaces is named exactly. For
    // example, Código, Upper, "Iniciado" and "1" give WHERE Upper("Código") LIKE '1%' followed by
    // a space.
    const QString quoted = u'"' + column + u'"';
    const QString expr = mode == Mode::Upper   ? QStringLiteral("Upper(%1)").arg(quoted)
                         : mode == Mode::Lower ? QStringLiteral("Lower(%1)").arg(quoted)
                                               : quoted;
    return QStringLiteral("WHERE ") + expr + u' ' + predicate;
}

// head, inner, tail, markers, search line, ordering line; each line ends with CR LF.
QString framed(const QString& inner, const QString& where, const QString& orderBy = QString(),
               const QString& head = QStringLiteral("SELECT * FROM ("), const QString& tail = QStringLiteral(")"))
{
    // Lines are joined by CR LF with one more at the end. The search line filters the outer query
    // over the inner query's aliases. With no orderBy, the text ends at the ORDER BY marker
    // comment.
    QStringList lines = {head, inner, tail, QStringLiteral("/* Clausula WHERE */"), where, QStringLiteral("/* Clausula ORDER BY */")};
    if (!orderBy.isEmpty())
        lines << orderBy;
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// codes holds the expected "Código" values in result order, built with rows(). An empty value
// means no row matched.
struct Search {
    const char* name;
    const char* column;
    Mode mode;
    const char* op;
    const char* typed;
    QString codes;  // the "Código" column of the rows, in order
};

void PrintTo(const Search& s, std::ostream* os)
{
    *os << s.name;
}

class CamaraSearch : public ::testing::TestWithParam<Search> {};

// Each case gets a fresh database filled by fillPlant, so no case sees another's changes. The
// column names are checked in order, then only the codes are compared. A DbError is reported as a
// failure together with the SQL that raised it.
TEST_P(CamaraSearch, ListsTheMatchingRows)
{
    const Search& s = GetParam();
    DialectDb db;
    fillPlant(db);
    const QString sql = framed(QString::fromUtf8(kCamaraLookup),
                               whereLine(QString::fromUtf8(s.column), s.mode, QString::fromUtf8(s.op), QString::fromUtf8(s.typed)),
                               QStringLiteral("ORDER BY \"Câmara\""));
    try {
        const Result r = db.query(sql);
        EXPECT_EQ(r.columns.join(u','), QString::fromUtf8("Código,Câmara,Número Câmara"));
        EXPECT_EQ(r.pick({"Código"}), s.codes) << sql.toStdString();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.message().toStdString() << "\n" << sql.toStdString();
    }
}

// Rows sorted by "Câmara": B - 12, Fria A - 7, _X 1% - 123, Túnel D'Água - 30.
const Search searches[] = {
    {"equal", "Código", Mode::Exact, "=", "12", rows({"12"})},
    {"less", "Código", Mode::Exact, "<", "12", rows({"7"})},
    {"less_or_equal", "Código", Mode::Exact, "<=", "12", rows({"12", "7"})},
    {"greater", "Código", Mode::Exact, ">", "12", rows({"123", "30"})},
    {"greater_or_equal", "Código", Mode::Exact, ">=", " 12 ", rows({"12", "123", "30"})},
    {"different", "Código", Mode::Exact, "<>", "12", rows({"7", "123", "30"})},
    {"containing_digit", "Código", Mode::Exact, "Contendo", "2", rows({"12", "123"})},
    {"starting", "Código", Mode::Upper, "Iniciado", "1", rows({"12", "123"})},
    {"ending", "Código", Mode::Exact, "Finalizado", "3", rows({"123"})},
    {"number_column_greater", "Número Câmara", Mode::Exact, ">", "2", rows({"123", "30"})},
    // the server upper-cases the column fully; the typed value only a-z
    {"upper_typed_lower_accent", "Câmara", Mode::Upper, "Contendo", "câmara", QString()},
    {"upper_typed_capitals", "Câmara", Mode::Upper, "Contendo", "CÂMARA", rows({"12", "7", "123"})},
    {"lower", "Câmara", Mode::Lower, "Contendo", "FRIA", rows({"7"})},
    {"doubled_quote", "Câmara", Mode::Upper, "Contendo", "D'ÁGUA", rows({"30"})},
    {"underscore_is_a_wildcard", "Câmara", Mode::Exact, "Iniciado", "Câmara_", rows({"12", "7", "123"})},
    {"percent_is_a_wildcard", "Câmara", Mode::Exact, "Contendo", "1%", rows({"12", "123"})},
    {"exact_case", "Câmara", Mode::Exact, "Contendo", "câmara", QString()},
    {"empty_contains_every_row", "Câmara", Mode::Upper, "Contendo", "", rows({"12", "7", "123", "30"})},
    {"empty_equals_nothing", "Câmara", Mode::Exact, "=", "", QString()},
};

// Shared by both search suites to name each instance after its entry.
std::string searchName(const ::testing::TestParamInfo<Search>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialect, CamaraSearch, ::testing::ValuesIn(searches), searchName);

// Compares the number column with the text 'abc'. The query must throw exactly ORA-01722. If it
// returns rows, the test fails.
TEST(LookupSearch, LessThanAValueThatIsNoNumberFails)
{
    DialectDb db;
    fillPlant(db);
    try {
        db.query(framed(QString::fromUtf8(kCamaraLookup), whereLine(QStringLiteral("Código"), Mode::Exact, QStringLiteral("<"), QStringLiteral("abc"))));
        ADD_FAILURE() << "compared a number with abc";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-01722: invalid number"));
    }
}

class PalletSearch : public ::testing::TestWithParam<Search> {};

// The NLS block runs first on the same DialectDb, so the look-up that follows sees the session
// settings it leaves. The dates are then compared, and matched with LIKE, in that format. For
// example, ending in "/2024" matches both pallets.
TEST_P(PalletSearch, ReadsDatesInTheSessionFormat)
{
    const Search& s = GetParam();
    DialectDb db;
    fillPlant(db);
    db.query(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
    const QString sql = framed(QString::fromUtf8(kPalletLookup),
                               whereLine(QString::fromUtf8(s.column), s.mode, QString::fromUtf8(s.op), QString::fromUtf8(s.typed)));
    EXPECT_EQ(db.query(sql).pick({"Código"}), s.codes) << sql.toStdString();
}

// Pallet 1000 opened 10/12/2024 08:00, pallet 1001 on 05/11/2024; newest first.
const Search palletSearches[] = {
    {"month_in_upper_mode", "Data Abertura", Mode::Upper, "Contendo", "12/2024", rows({"1000"})},
    {"year_in_exact_mode", "Data Abertura", Mode::Exact, "Finalizado", "/2024", rows({"1000", "1001"})},
    {"equal_date", "Data Abertura", Mode::Exact, "=", "05/11/2024", rows({"1001"})},
    {"before_date", "Data Abertura", Mode::Exact, "<", "01/12/2024", rows({"1001"})},
    {"from_date", "Data Abertura", Mode::Exact, ">=", "10/12/2024", rows({"1000"})},
};

INSTANTIATE_TEST_SUITE_P(Dialect, PalletSearch, ::testing::ValuesIn(palletSearches), searchName);

// Every look-up inner query with the dialog's first search (second column,
// upper case, "Contendo", nothing typed) and an ordering by the first column.
struct Inner {
    // searchColumn is the second column of each look-up, the one the dialog searches first.
    const char* name;
    const char* sql;
    const char* searchColumn;
    QString expected;
};

void PrintTo(const Inner& i, std::ostream* os)
{
    *os << i.name;
}

class LookupInner : public ::testing::TestWithParam<Inner> {};

// With nothing typed, the search line is Upper("col") LIKE '%%'. The expected rows show every row
// passing, and the outer ORDER BY "Código" fixes the order. A mismatch prints the translated
// statements.
TEST_P(LookupInner, RunsFramed)
{
    const Inner& in = GetParam();
    DialectDb db;
    fillPlant(db);
    const QString sql = framed(QString::fromUtf8(in.sql),
                               whereLine(QString::fromUtf8(in.searchColumn), Mode::Upper, QStringLiteral("Contendo"), QString()),
                               QStringLiteral("ORDER BY \"Código\""));
    try {
        EXPECT_EQ(db.query(sql).joined(), in.expected) << db.translated(sql).join(u'\n').toStdString();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.message().toStdString() << "\n" << sql.toStdString();
    }
}

// DECODE(0,0,col,0) yields the column itself, so the test is col = col. DECODE(2,0,col,2) yields
// 2, so only company 2 passes. cold_room expects 7, 12, 30, 123, a numeric order; as text it would
// be 12, 123, 30, 7. The address case keeps an ORDER BY inside the inline view.
const Inner inners[] = {
    {"company",
     "SELECT E.CODIGO_EMPRESA \"Código\"       ,E.RAZAO_SOCIAL \"Razão Social\"   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN "
     "(SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS) ",
     "Razão Social", QString::fromUtf8("1|Frigorífico Alfa;2|Beta Carnes")},
    {"line_every_company",
     "SELECT L.ID_LINHA_PRODUCAO \"Código\"      ,L.DESCRICAO \"Descrição\"   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND "
     "L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = "
     "DECODE(0,0,L.CODIGO_EMPRESA,0) ",
     "Descrição", QString::fromUtf8("1|Linha Bovinos;2|Linha Suínos")},
    {"line_of_company_2",
     "SELECT L.ID_LINHA_PRODUCAO \"Código\"      ,L.DESCRICAO \"Descrição\"   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND "
     "L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = "
     "DECODE(2,0,L.CODIGO_EMPRESA,2) ",
     "Descrição", QString::fromUtf8("2|Linha Suínos")},
    {"address_of_company_1_room_2",
     " SELECT E.ID_ENDERECO_ALMOXARIFADO \"Código\"        ,E.DESCRICAO \"Descrição\"    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E        "
     ",KRELO_MAT.ALMOXARIFADO          A   WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO     AND A.CODIGO_EMPRESA = "
     "DECODE(1,0,A.CODIGO_EMPRESA,1)    AND E.ID_CAMARA = 2  ORDER BY E.ID_ENDERECO_ALMOXARIFADO",
     "Descrição", rows({"302|Rua 3"})},
    {"cold_room", kCamaraLookup, "Câmara",
     QString::fromUtf8("7|Câmara Fria A - 7|1;12|Câmara B - 12|2;30|Túnel D'Água - 30|3;123|Câmara_X 1% - 123|4")},
    {"pallet", kPalletLookup, "Data Abertura", rows({"1000|10/12/2024 08:00:00", "1001|05/11/2024"})},
    {"production_order",
     "SELECT TP.ID_TABELA_PCP \"Código\",        TP.DESCRICAO \"Descrição\",        TP.DATA_PROGRAMACAO \"Data Programação\",        "
     "LP.DESCRICAO \"Linha Produção\"   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = "
     "LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE(0, 0, TP.CODIGO_EMPRESA, 0)  ORDER BY TP.DATA_PROGRAMACAO DESC",
     "Descrição", QString::fromUtf8("800|OP Bovinos|01/12/2024|Linha Bovinos;801|OP Suínos|02/12/2024|Linha Suínos")},
    {"sales_order",
     "SELECT OV.ID_ORDEM_VENDA \"Código\",        OV.DESCRICAO \"Descrição\"   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  "
     "WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND OV.CODIGO_EMPRESA = DECODE(0, 0, OV.CODIGO_EMPRESA, 0) ORDER BY OV.DATA_CRIACAO DESC ",
     "Descrição", rows({"900|Pedido Europa", "901|Pedido Interno"})},
    {"destination",
     "SELECT DA.ID_DESTINO_ABATE \"Código\"       ,DA.SIGLA            \"Sigla\"       ,DA.DESCRICAO        \"Descrição\"   FROM "
     "KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND DA.ATIVO = 1",
     "Sigla", QString::fromUtf8("40|UE|União Européia;41|CN|China")},
    {"sector",
     "SELECT S.CODIGO_SETOR \"Código\"       ,S.DESCRICAO    \"Descrição\"   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1  ORDER "
     "BY S.CODIGO_SETOR ",
     "Descrição", QString::fromUtf8("7|Qualidade;123|Expedição")},
    {"reason_blocking",
     "SELECT M.CODIGO_MOTIVO_BLOQUEIO \"Código\"       ,M.DESCRICAO              \"Descrição\"       ,DECODE(M.TIPO, 'B', "
     "'Bloqueio', 'Desbloqueio') \"Tipo\"   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = 'B' ORDER BY "
     "M.CODIGO_MOTIVO_BLOQUEIO ",
     "Descrição", QString::fromUtf8("3|Contaminação|Bloqueio")},
};

// Names each instance after its look-up.
std::string innerName(const ::testing::TestParamInfo<Inner>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialect, LookupInner, ::testing::ValuesIn(inners), innerName);

// The head and tail alias the inline view as T. The text passed as orderBy lands after the ORDER
// BY marker, so " AND ATIVO = 1 " extends the WHERE line across that comment.
TEST(LookupSearch, ReportDialogFrameWithSituationFilter)
{
    DialectDb db;
    fillPlant(db);
    const QString inner = QStringLiteral("SELECT S.CODIGO_SETOR \"Código\", S.DESCRICAO \"Descrição\", S.ATIVO FROM KRELO_PCP.SETOR_INDUSTRIA S");
    const QString sql = framed(inner, whereLine(QStringLiteral("Descrição"), Mode::Upper, QStringLiteral("Contendo"), QStringLiteral("o")),
                               QStringLiteral(" AND ATIVO = 1 "), QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T "));
    // "o" is searched as O: Expedição, and Antigo, which is inactive
    EXPECT_EQ(db.query(sql).pick({"Código"}), QStringLiteral("123"));
    // With nothing typed, every description matches, so the count shows the ATIVO filter alone:
    // two active sectors.
    const QString all = framed(inner, whereLine(QStringLiteral("Descrição"), Mode::Upper, QStringLiteral("Contendo"), QString()),
                               QStringLiteral(" AND ATIVO = 1 "), QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T "));
    EXPECT_EQ(db.query(all).pick({"Código"}).split(u';').size(), 2);
}

// key is bound by position as an integer into the statement's only parameter.
struct Check {
    const char* name;
    const char* sql;
    int key;
    QString expected;
};

void PrintTo(const Check& c, std::ostream* os)
{
    *os << c.name;
}

class CheckStatement : public ::testing::TestWithParam<Check> {};

// bindByName turns the :CHAVE statement into one for DialectDb. Asserting that CHAVE is its only
// name makes the single ordinal bind line up. An empty result joins to an empty string, which the
// not-found cases expect.
TEST_P(CheckStatement, FindsTheDescriptionOfTheCode)
{
    const Check& c = GetParam();
    DialectDb db;
    fillPlant(db);
    const Bound b = bindByName(QString::fromUtf8(c.sql));
    ASSERT_EQ(b.names, QStringList{QStringLiteral("CHAVE")});
    try {
        EXPECT_EQ(db.query(b.sql, {static_cast<long long>(c.key)}).joined(), c.expected);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
}

const char* const kCompanyCheck =
    "SELECT E.RAZAO_SOCIAL DESCRICAO   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
    "KRELO.EMPRESAS_PERMITIDAS)    AND E.CODIGO_EMPRESA = :CHAVE ";
const char* const kLineCheckAll =
    "SELECT L.DESCRICAO   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
    "KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE(0,0,L.CODIGO_EMPRESA,0)    AND L.ID_LINHA_PRODUCAO = :CHAVE ";
const char* const kLineCheckCompany2 =
    "SELECT L.DESCRICAO   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
    "KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE(2,0,L.CODIGO_EMPRESA,2)    AND L.ID_LINHA_PRODUCAO = :CHAVE ";
const char* const kAddressCheck = " SELECT E.DESCRICAO    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E   WHERE E.ID_ENDERECO_ALMOXARIFADO = :CHAVE ";
// Filters on CODIGO_CAMARA, not NUMERO_CAMARA. Key 1 is a room number but no room's code, so it
// finds nothing.
const char* const kRoomCheck =
    "SELECT * FROM(   SELECT CODIGO_CAMARA,          DESCRICAO||' - '||CODIGO_CAMARA DESCRICAO     FROM KRELO_MAT.CAMARA ) WHERE "
    "CODIGO_CAMARA = :CHAVE ";
// The date comes back as text with its time, "10/12/2024 08:00:00", because no NLS block runs in
// these checks.
const char* const kPalletCheck = "SELECT P.DATA_ABERTURA DESCRICAO FROM KRELO_PCP.PALLET P WHERE P.ID_PALLET = :CHAVE";
const char* const kOrderCheck =
    "SELECT TP.DESCRICAO   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = "
    "LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE(0, 0, TP.CODIGO_EMPRESA, 0)    AND TP.ID_TABELA_PCP = :CHAVE";
const char* const kSalesCheck =
    "SELECT OV.DESCRICAO   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND "
    "OV.CODIGO_EMPRESA = DECODE(0, 0, OV.CODIGO_EMPRESA, 0)    AND OV.ID_ORDEM_VENDA = :CHAVE ";
// Builds "(" || SIGLA || ") " || DESCRICAO, so key 40 gives "(UE) União Européia".
const char* const kDestinationCheck =
    "SELECT '('||DA.SIGLA||') '|| DA.DESCRICAO DESCRICAO   FROM KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND "
    "DA.ATIVO = 1   AND DA.ID_DESTINO_ABATE = :CHAVE ";
const char* const kSectorCheck =
    "SELECT S.DESCRICAO   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1    AND S.CODIGO_SETOR = :CHAVE ";
// Reason 15 has type D, so this statement misses it and kReasonCheckD finds it.
const char* const kReasonCheckB =
    "SELECT M.DESCRICAO   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = 'B'   AND M.CODIGO_MOTIVO_BLOQUEIO = :CHAVE";
const char* const kReasonCheckD =
    "SELECT M.DESCRICAO   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = 'D'   AND M.CODIGO_MOTIVO_BLOQUEIO = :CHAVE";

// Each entry pairs a statement with a key and its expected text. An empty QString means the key
// must match no row, whether unknown, inactive, of another company or of the other type.
const Check checks[] = {
    {"company", kCompanyCheck, 1, QString::fromUtf8("Frigorífico Alfa")},
    {"company_unknown", kCompanyCheck, 3, QString()},
    {"line", kLineCheckAll, 1, rows({"Linha Bovinos"})},
    {"line_inactive", kLineCheckAll, 3, QString()},
    {"line_of_another_company", kLineCheckCompany2, 1, QString()},
    {"address", kAddressCheck, 300, rows({"Rua 1"})},
    {"cold_room_by_code", kRoomCheck, 7, QString::fromUtf8("7|Câmara Fria A - 7")},
    {"cold_room_by_id_is_not_found", kRoomCheck, 1, QString()},
    {"pallet", kPalletCheck, 1000, rows({"10/12/2024 08:00:00"})},
    {"production_order", kOrderCheck, 800, rows({"OP Bovinos"})},
    {"sales_order", kSalesCheck, 900, rows({"Pedido Europa"})},
    {"sales_order_without_country", kSalesCheck, 902, QString()},
    {"destination", kDestinationCheck, 40, QString::fromUtf8("(UE) União Européia")},
    {"destination_inactive", kDestinationCheck, 42, QString()},
    {"sector", kSectorCheck, 123, QString::fromUtf8("Expedição")},
    {"reason_blocking", kReasonCheckB, 3, QString::fromUtf8("Contaminação")},
    {"reason_of_the_other_kind", kReasonCheckB, 15, QString()},
    {"reason_unblocking", kReasonCheckD, 15, rows({"Liberado"})},
};

// Names each instance after its check.
std::string checkName(const ::testing::TestParamInfo<Check>& info)
{
    return info.param.name;
}

// One instance per check, in table order.
INSTANTIATE_TEST_SUITE_P(Dialect, CheckStatement, ::testing::ValuesIn(checks), checkName);

}  // namespace
}  // namespace est30::dialect_test
