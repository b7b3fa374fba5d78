// The demo plant on real files: the same seed gives the same plant, an
// existing file is never lost, and a small plant already holds every kind of
// lot the report has to show.
#include "ServerTestDb.h"

#include "FileSizeLimit.h"
#include "db/DbError.h"
#include "files/TempNames.h"
#include "server/DemoDatabase.h"
#include "server/RolePassword.h"
#include "server/RoleSettings.h"
#include "server/ServerSchema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace est30::server;
using est30::server::test::TestSession;

namespace {

// Fixed role password for the plants that smallPlant builds; the role password tests further down
// leave it unset to reach the other sources.
const QString kRolePassword = QStringLiteral("DESE4MARRMPVA9URM4DHLUA835397");

// Options for a plant of the given number of lots drawn from seed; the same count and seed give
// the same content.
DemoOptions smallPlant(qint64 lots, quint64 seed)
{
    DemoOptions o;
    o.lots = lots;
    o.seed = seed;
    o.rolePassword = kRolePassword;
    // Swallows the build's notices so test output stays quiet.
    o.notice = [](const QString&) {};
    return o;
}

// Every table's rows, hashed per table; the role's salted hash is left out.
QMap<QString, QString> contentOf(const QString& path)
{
    TestSession s(path, QStringLiteral("KRELO"));
    QMap<QString, QString> out;
    // SQLite's internal tables and the role table are skipped; the role table's salted hash
    // differs between builds from the same seed.
    for (const QString& table : s.rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name <> 'KRELO__PAPEL'"))) {
        const QStringList rows = s.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        // Each table maps to its row count and the SHA-1 of its rows joined by newlines in rowid
        // order, so a mismatch names the table that differs.
        out.insert(table, QStringLiteral("%1 rows, %2").arg(rows.size()).arg(QString::fromLatin1(
                              QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex())));
    }
    return out;
}

// Big enough for the rarer kinds of lot (about 1 in 2,500), small enough to
// build in a blink.
constexpr qint64 kSuiteLots = 20000;

class ServerDemoPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite, with 20,000 lots and seed 7, and only read by the tests.
        // It sits on the heap so that the directory and its file live until TearDownTestSuite
        // deletes it.
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("demo.db"));
        summary = buildDemoDatabase(path, smallPlant(kSuiteLots, 7));
    }
    static void TearDownTestSuite() { delete dir; }
    static QTemporaryDir* dir;
    static QString path;
    static DemoSummary summary;
};
QTemporaryDir* ServerDemoPlant::dir = nullptr;
QString ServerDemoPlant::path;
DemoSummary ServerDemoPlant::summary;

TEST_F(ServerDemoPlant, SameSeedGivesTheSamePlant)
{
    QTemporaryDir other;
    const QString once = other.filePath(QStringLiteral("once.db"));
    const QString again = other.filePath(QStringLiteral("again.db"));
    const QString reseeded = other.filePath(QStringLiteral("reseeded.db"));
    // Three plants of 3,000 lots in a directory of their own: two with seed 7 and one with seed 8.
    // The suite's plant is left untouched.
    buildDemoDatabase(once, smallPlant(3000, 7));
    buildDemoDatabase(again, smallPlant(3000, 7));
    buildDemoDatabase(reseeded, smallPlant(3000, 8));

    const auto first = contentOf(once);
    EXPECT_EQ(contentOf(again), first);
    const auto different = contentOf(reseeded);
    // The seed changes the lots but not the companies, so the company table is fixed data and the
    // lot table is drawn from the seed.
    EXPECT_NE(different.value(QStringLiteral("KRELO_PCP__LOTE_ENTRADA")), first.value(QStringLiteral("KRELO_PCP__LOTE_ENTRADA")));
    EXPECT_EQ(different.value(QStringLiteral("KRELO_FIS__EMPRESA")), first.value(QStringLiteral("KRELO_FIS__EMPRESA")));
}

TEST_F(ServerDemoPlant, HoldsTheServerObjectsOfAnyKreloDatabase)
{
    QTemporaryDir other;
    // A freshly created KRELO database to compare against: the plant must have the same tables,
    // views, indexes and triggers, each with the same SQL.
    est30::server::test::TempKreloDb fresh;
    const QString objects = QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
    TestSession demo(path, QStringLiteral("KRELO"));
    TestSession created(fresh.path, QStringLiteral("KRELO"));
    EXPECT_EQ(demo.rows(objects), created.rows(objects));
    EXPECT_TRUE(hasKreloSchema(demo.db()));
    // DUAL must exist with its single X row, so queries written as for Oracle, like the pipeline
    // test's, run unchanged.
    EXPECT_EQ(demo.rows(QStringLiteral("SELECT DUMMY FROM DUAL")), QStringList{QStringLiteral("X")});
}

TEST_F(ServerDemoPlant, HasEveryKindOfLotTheReportShows)
{
    struct Kind {
        const char* name;
        const char* from;  // FROM ... WHERE over LE (lots), V (latest operation), M (its reason)
    };
    // Each kind's condition goes after WHERE on this join. The joins are LEFT joins, so lots
    // without a line, an order or any history still count.
    const char* lots = "KRELO_PCP__LOTE_ENTRADA LE "
                       "LEFT JOIN KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA V ON V.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA "
                       "LEFT JOIN KRELO_PCP__MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = V.ID_MOTIVO_BLOQUEIO "
                       "LEFT JOIN KRELO_PCP__LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = LE.ID_LINHA_PRODUCAO "
                       "LEFT JOIN KRELO_VEN__ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = LE.ID_ORDEM_VENDA "
                       "LEFT JOIN KRELO_PCP__ITEM_TABELA_PCP IT ON IT.ID_TABELA_PCP = LE.ID_TABELA_PCP "
                       "                                      AND IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO ";
    const Kind kinds[] = {
        {"blocked now, latest operation a block", "LE.BLOQUEADO = 1 AND M.TIPO = 'B'"},
        {"unblocked after a block", "coalesce(LE.BLOQUEADO, 0) = 0 AND M.TIPO = 'D'"},
        {"never blocked", "coalesce(LE.BLOQUEADO, 0) = 0 AND V.ID_LOTE_ENTRADA IS NULL"},
        {"blocked twice", "(SELECT count(*) FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA H "
                          "  WHERE H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) >= 4"},
        {"cancelled", "LE.CANCELADO = 1"},
        {"flags left null", "LE.BLOQUEADO IS NULL AND LE.CANCELADO IS NULL"},
        {"blocked from before the history was kept", "LE.BLOQUEADO = 1 AND V.ID_LOTE_ENTRADA IS NULL"},
        {"without production line", "LE.ID_LINHA_PRODUCAO IS NULL"},
        {"on an inactive line", "LP.ATIVA = 0"},
        {"on a line with its own SIF", "LP.SIF IS NOT NULL"},
        {"on a line under the company's SIF", "LP.ID_LINHA_PRODUCAO IS NOT NULL AND LP.SIF IS NULL"},
        {"without cold room", "LE.ID_CAMARA IS NULL"},
        {"in a room without address", "LE.ID_CAMARA IS NOT NULL AND LE.ID_ENDERECO_ALMOXARIFADO IS NULL"},
        {"without pallet", "LE.ID_PALLET IS NULL"},
        {"without sales order", "LE.ID_ORDEM_VENDA IS NULL"},
        {"sales order without destination", "LE.ID_ORDEM_VENDA IS NOT NULL AND OV.ID_DESTINO_ABATE IS NULL"},
        {"sales order with a destination", "OV.ID_DESTINO_ABATE IS NOT NULL"},
        {"on a line without production order", "LE.ID_LINHA_PRODUCAO IS NOT NULL AND LE.ID_TABELA_PCP IS NULL"},
        {"product not planned on its order", "LE.ID_TABELA_PCP IS NOT NULL AND IT.ID_TABELA_PCP IS NULL"},
        {"order item without traceability", "IT.ID_TABELA_PCP IS NOT NULL AND IT.RASTREABILIDADE IS NULL"},
        {"order item with blank traceability", "IT.RASTREABILIDADE IS NOT NULL AND trim(IT.RASTREABILIDADE) = ''"},
        {"order item with typed traceability", "trim(IT.RASTREABILIDADE) <> ''"},
        {"without slaughter date", "LE.DATA_ABATE IS NULL"},
        {"from a reception", "LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"},
        {"from a return", "LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL"},
        {"with a deboning weighing", "EXISTS (SELECT 1 FROM KRELO_PEC__PESAGEM_DESOSSA PD WHERE PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)"},
        {"latest operation without sector", "V.ID_LOTE_ENTRADA IS NOT NULL AND V.ID_SETOR_INDUSTRIA IS NULL"},
        {"block and unblock in the same second", "EXISTS (SELECT 1 FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA A "
                                                 "  JOIN KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA B ON B.ID_LOTE_ENTRADA = A.ID_LOTE_ENTRADA "
                                                 "   AND B.DATA_OPERACAO = A.DATA_OPERACAO "
                                                 "   AND B.ID_HIST_BLOQUEIO_LOTE_ENTRADA > A.ID_HIST_BLOQUEIO_LOTE_ENTRADA "
                                                 " WHERE A.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA)"},
    };
    TestSession s(path, QStringLiteral("KRELO"));
    // Each kind must turn up at least once; a failure names the kind whose count was zero.
    for (const Kind& k : kinds)
        EXPECT_GT(s.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(lots), QLatin1String(k.from))).toLongLong(), 0)
            << k.name;
    // The lot table holds exactly the requested count, and the summary the build returned agrees
    // with the file on both totals.
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA")).toLongLong(), kSuiteLots);
    EXPECT_EQ(summary.lots, kSuiteLots);
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA WHERE BLOQUEADO = 1")).toLongLong(),
              summary.blockedLots);
    // With 20,000 lots, a share of 0.02 ± 0.005 means between 300 and 500 lots are blocked.
    EXPECT_NEAR(double(summary.blockedLots) / kSuiteLots, 0.02, 0.005) << "about 2% blocked now";
}

// Rows the report joins must agree with each other, or its totals lie.
TEST_F(ServerDemoPlant, RowsAgreeWithEachOther)
{
    struct Rule {
        const char* name;
        const char* violations;  // counts the rows that break the rule
    };
    // Each query counts rows that break its rule, so zero means the rule holds. IS NOT compares
    // two NULLs as equal, so a value missing on both sides is no violation.
    const Rule rules[] = {
        {"the history table holds each lot's latest operation",
         "SELECT count(*) FROM (SELECT ID_LOTE_ENTRADA, max(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FILTER (WHERE rn = 1) ID "
         "  FROM (SELECT H.*, row_number() OVER (PARTITION BY ID_LOTE_ENTRADA ORDER BY DATA_OPERACAO DESC, "
         "               ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC) rn FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA H) "
         "  GROUP BY ID_LOTE_ENTRADA) W "
         "  FULL JOIN KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA V ON V.ID_LOTE_ENTRADA = W.ID_LOTE_ENTRADA "
         " WHERE V.ID_HIST_BLOQUEIO_LOTE_ENTRADA IS NOT W.ID"},
        {"a blocked lot's latest operation is a block",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE JOIN KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA V USING (ID_LOTE_ENTRADA) "
         "  JOIN KRELO_PCP__MOTIVO_BLOQUEIO M USING (ID_MOTIVO_BLOQUEIO) WHERE coalesce(LE.BLOQUEADO, 0) <> (M.TIPO = 'B')"},
        {"operations follow the box's print and stay within the period",
         "SELECT count(*) FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA H JOIN KRELO_PCP__LOTE_ENTRADA LE USING (ID_LOTE_ENTRADA) "
         " WHERE H.DATA_OPERACAO < LE.DATA_IMPRESSA OR H.DATA_OPERACAO >= julianday('2025-04-01')"},
        {"a lot's operations alternate block and unblock in time",
         "SELECT count(*) FROM (SELECT M.TIPO, lag(M.TIPO) OVER (PARTITION BY H.ID_LOTE_ENTRADA "
         "       ORDER BY H.DATA_OPERACAO, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA) PREVIOUS "
         "  FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA H JOIN KRELO_PCP__MOTIVO_BLOQUEIO M USING (ID_MOTIVO_BLOQUEIO)) "
         " WHERE TIPO = PREVIOUS OR (PREVIOUS IS NULL AND TIPO <> 'B')"},
        {"the cold-room code users type is the room's id",
         "SELECT count(*) FROM KRELO_MAT__CAMARA WHERE CODIGO_CAMARA IS NOT ID_CAMARA"},
        {"a lot's address lies in its room and warehouse",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE JOIN KRELO_MAT__ENDERECO_ALMOXARIFADO EA USING (ID_ENDERECO_ALMOXARIFADO) "
         " WHERE EA.ID_CAMARA IS NOT LE.ID_CAMARA OR EA.CODIGO_ALMOXARIFADO IS NOT LE.CODIGO_ALMOXARIFADO"},
        {"every lot has a product and a warehouse",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE LEFT JOIN KRELO_VEN__PRODUTO PR USING (SEQUENCIAL_PRODUTO) "
         "  LEFT JOIN KRELO_MAT__ALMOXARIFADO AL USING (CODIGO_ALMOXARIFADO) "
         " WHERE PR.SEQUENCIAL_PRODUTO IS NULL OR AL.CODIGO_ALMOXARIFADO IS NULL"},
        {"line, warehouse and sales order belong to one company",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE JOIN KRELO_MAT__ALMOXARIFADO AL USING (CODIGO_ALMOXARIFADO) "
         "  LEFT JOIN KRELO_PCP__LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = LE.ID_LINHA_PRODUCAO "
         "  LEFT JOIN KRELO_VEN__ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = LE.ID_ORDEM_VENDA "
         " WHERE LP.CODIGO_EMPRESA <> AL.CODIGO_EMPRESA OR OV.CODIGO_EMPRESA <> AL.CODIGO_EMPRESA"},
        {"a production order is the lot's line's",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE JOIN KRELO_PCP__TABELA_PCP TP USING (ID_TABELA_PCP) "
         " WHERE TP.ID_LINHA_PRODUCAO IS NOT LE.ID_LINHA_PRODUCAO OR TP.DATA_PROGRAMACAO <> LE.DATA_PRODUCAO"},
        {"a pallet opens before its boxes are printed",
         "SELECT count(*) FROM KRELO_PCP__LOTE_ENTRADA LE JOIN KRELO_PCP__PALLET P USING (ID_PALLET) "
         " WHERE P.DATA_ABERTURA > LE.DATA_IMPRESSA OR P.ID_CAMARA IS NOT LE.ID_CAMARA"},
        {"dates are whole seconds",
         "SELECT count(*) FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA "
         " WHERE abs(DATA_OPERACAO * 86400 - round(DATA_OPERACAO * 86400)) > 1e-4"},
        {"deboning weighings are one per lot",
         "SELECT count(*) - count(DISTINCT ID_LOTE_ENTRADA) FROM KRELO_PEC__PESAGEM_DESOSSA"},
    };
    TestSession s(path, QStringLiteral("KRELO"));
    // A failure names the broken rule.
    for (const Rule& r : rules)
        EXPECT_EQ(s.value(QString::fromLatin1(r.violations)).toLongLong(), 0) << r.name;
}

TEST_F(ServerDemoPlant, CompaniesCarryBmpLogosButOne)
{
    TestSession s(path, QStringLiteral("KRELO"));
    int withLogo = 0, without = 0;
    for (int company = 1; company <= 4; ++company) {
        // An invalid value is counted as the company without a logo.
        const QVariant blob = s.value(QStringLiteral("SELECT LOGOTIPO FROM KRELO_FIS__EMPRESA WHERE CODIGO_EMPRESA = %1").arg(company));
        if (!blob.isValid()) {
            ++without;
            continue;
        }
        // A logo has to decode as BMP and be wider than it is tall.
        const QImage logo = QImage::fromData(blob.toByteArray(), "BMP");
        EXPECT_FALSE(logo.isNull()) << "company " << company;
        EXPECT_GT(logo.width(), logo.height()) << "company " << company;
        ++withLogo;
    }
    // Companies 1 to 4: three with a logo, one without.
    EXPECT_EQ(withLogo, 3);
    EXPECT_EQ(without, 1);
}

TEST_F(ServerDemoPlant, DefaultUserSeesEveryCompanyAndAnotherOnlyOne)
{
    const QString allowed = QStringLiteral("SELECT count(*) FROM KRELO__EMPRESAS_PERMITIDAS");
    // The default user KRELO sees all four companies and JSILVA sees one. With user set to planta,
    // the build gives those rights to PLANTA instead, and KRELO then sees none.
    EXPECT_EQ(TestSession(path, QStringLiteral("KRELO")).value(allowed).toInt(), 4);
    EXPECT_EQ(TestSession(path, QStringLiteral("JSILVA")).value(allowed).toInt(), 1);

    QTemporaryDir other;
    DemoOptions opts = smallPlant(50, 1);
    opts.user = QStringLiteral("planta");
    const QString custom = other.filePath(QStringLiteral("custom.db"));
    buildDemoDatabase(custom, opts);
    EXPECT_EQ(TestSession(custom, QStringLiteral("PLANTA")).value(allowed).toInt(), 4);
    EXPECT_EQ(TestSession(custom, QStringLiteral("KRELO")).value(allowed).toInt(), 0);
}

TEST_F(ServerDemoPlant, LeavesPendingAccountingInconsistencies)
{
    TestSession s(path, QStringLiteral("KRELO"));
    // At least two pending inconsistencies, none yet booked, and at least one description longer
    // than 250 characters.
    EXPECT_GE(s.value(QStringLiteral("SELECT count(*) FROM KRELO_FIS__INCONSISTENCIA_PENDENTE")).toInt(), 2);
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO")).toInt(), 0);
    EXPECT_GT(s.value(QStringLiteral("SELECT max(length(DESCRICAO_ERRO)) FROM KRELO_FIS__INCONSISTENCIA_PENDENTE")).toInt(), 250);
}

// --- The file on disk ---------------------------------------------------------

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ServerDemoBuild, RefusesAnExistingFileAndLeavesItAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();

    try {
        buildDemoDatabase(path, smallPlant(100, 1));
        // FAIL returns from the test, so the checks below run only after the expected throw.
        FAIL() << "an existing file was accepted";
    } catch (const est30::db::DbError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    // The old bytes are untouched, and no temporary file is left beside them.
    EXPECT_EQ(readAll(path), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("planta.db")});

    DemoOptions force = smallPlant(100, 1);
    force.force = true;
    // With force, the same path is replaced by a plant, which is still the only file in the
    // directory.
    buildDemoDatabase(path, force);
    TestSession s(path, QStringLiteral("KRELO"));
    EXPECT_TRUE(hasKreloSchema(s.db()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("planta.db")});
}

TEST(ServerDemoBuild, AReplacedDatabaseKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    // Each pass writes a plain file, sets its mode to 0660 and then 0600, and replaces it with a
    // forced build.
    for (const mode_t mode : {mode_t(0660), mode_t(0600)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old plant");
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);

        DemoOptions force = smallPlant(50, 1);
        force.force = true;
        buildDemoDatabase(path, force);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type, so the new file must have exactly the old mode.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_NE(readAll(path), QByteArray("old plant"));
    }
}

TEST(ServerDemoBuild, AFailedBuildLeavesTheOldFileAndNoRemains)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    // A first plant of 100 lots, whose bytes the failed forced build must leave as they were.
    buildDemoDatabase(path, smallPlant(100, 1));
    const QByteArray before = readAll(path);

    DemoOptions force = smallPlant(5000, 2);
    force.force = true;
    // The progress callback throws once more than 1,000 of the 5,000 lots are done, so the build
    // fails partway through.
    EXPECT_THROW(buildDemoDatabase(path, force,
                                   [](qint64 done, qint64) {
                                       if (done > 1000)
                                           throw est30::db::DbError(QStringLiteral("disk full"));
                                   }),
                 est30::db::DbError);
    // The earlier plant is unchanged byte for byte, and the half-built file is gone.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("planta.db")});
}

// A file the system will not let be replaced (immutable here; a file
// bind-mounted into a container says EBUSY): the old plant stays as it was,
// with the journal a crashed session left beside it, which is what makes it
// whole again when it is next opened.
TEST(ServerDemoBuild, ARenameThatFailsKeepsTheOldFilesJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    buildDemoDatabase(path, smallPlant(100, 1));
    const QByteArray journal("hot journal of a crashed session");
    {
        QFile f(path + QStringLiteral("-journal"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
    }
    const QByteArray before = readAll(path);
    // The file is opened only to reach the flag ioctls. Setting the immutable flag needs a file
    // system that supports it and usually extra privilege, so the test is skipped when either
    // ioctl fails.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The comma operator sets the flag in flags only after reading them succeeded, then writes
    // them back.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    struct Mutable {
        int fd;
        // Clears the flag and closes the descriptor however the test ends, a failed assertion
        // included, so the temporary directory can be removed.
        ~Mutable()
        {
            int f = 0;
            ::ioctl(fd, FS_IOC_GETFLAGS, &f);
            f &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &f);
            ::close(fd);
        }
    } undo{fd};

    DemoOptions force = smallPlant(100, 2);
    force.force = true;
    try {
        buildDemoDatabase(path, force);
        // ADD_FAILURE, unlike FAIL, lets the checks below still run.
        ADD_FAILURE() << "an immutable file was replaced";
    } catch (const est30::db::DbError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(readAll(path + QStringLiteral("-journal")), journal);
    // Hidden entries are listed too, so only the plant and its journal may remain, and no leftover
    // of any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("planta.db"), QStringLiteral("planta.db-journal")}));
}

TEST(ServerDemoBuild, AFullDiskSaysWhichFileAndWhy)
{
    // A file-size limit fails SQLite's writes as a full disk would.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QByteArray before = readAll(path);

    DemoOptions force = smallPlant(1000, 2);
    force.force = true;
    // Limits the size of files this process writes to 256 KiB, so a write fails with EFBIG during
    // the build. lift runs before the checks so that they are not limited.
    est30::test::FileSizeLimit limit(256 * 1024);
    ASSERT_TRUE(limit.isSet());
    QString message;
    try {
        buildDemoDatabase(path, force);
    } catch (const est30::db::DbError& e) {
        message = e.message();
    }
    limit.lift();

    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    // The message must carry the system's own text for EFBIG, as strerror gives it, beside the
    // path.
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(readAll(path), before);
    // No journal, WAL or temporary file is left, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("planta.db")});
}

TEST(ServerDemoBuild, ALinkStaysALinkAndItsFileIsReplaced)
{
    // The plant kept on a data disk, a link to it in the working folder.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString real = dir.filePath(QStringLiteral("data/planta.db"));
    const QString link = dir.filePath(QStringLiteral("planta.db"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // A relative link, resolved from the link's own folder to data/planta.db.
    ASSERT_TRUE(QFile::link(QStringLiteral("data/planta.db"), link));
    // Without force, the file the link points to counts as an existing file and is refused.
    EXPECT_THROW(buildDemoDatabase(link, smallPlant(100, 1)), est30::db::DbError);
    EXPECT_EQ(readAll(real), QByteArray("keep me"));

    DemoOptions force = smallPlant(100, 1);
    force.force = true;
    // With force, the file behind the link is replaced and the link itself stays, so the new plant
    // is found under data.
    buildDemoDatabase(link, force);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    TestSession s(real, QStringLiteral("KRELO"));
    EXPECT_TRUE(hasKreloSchema(s.db()));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files), QStringList{QStringLiteral("planta.db")});

    // A link to nothing is not taken for a free name, with --force or without.
    const QString dangling = dir.filePath(QStringLiteral("outra.db"));
    ASSERT_TRUE(QFile::link(QStringLiteral("data/nenhuma.db"), dangling));
    // With force or without, the build throws, the link is kept, and nothing is created where it
    // points.
    for (const bool forced : {false, true}) {
        DemoOptions o = smallPlant(100, 1);
        o.force = forced;
        EXPECT_THROW(buildDemoDatabase(dangling, o), est30::db::DbError) << forced;
        EXPECT_TRUE(QFileInfo(dangling).isSymLink()) << forced;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/nenhuma.db")))) << forced;
    }
}

// What is not a file is never replaced by a plant, --force or not: the
// rename put the plant where a FIFO, a socket or a device was (as root
// even /dev/null), and a FIFO nobody wrote to kept the build waiting.
TEST(ServerDemoBuild, WhatIsNotARegularFileIsRefusedAndKept)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Held open for writing, so that a build that opens it does not wait.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket.db"));
    // Binding a Unix socket leaves a socket file at the path.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // The path must fit in sun_path with a byte to spare; the zeroed address already holds the
    // terminating zero.
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::vector<std::pair<QString, mode_t>> targets = {{fifo, S_IFIFO}, {socketPath, S_IFSOCK}};
    // A device node of its own (the null device's numbers), where this
    // process may make one.
    const QString device = dir.filePath(QStringLiteral("device.db"));
    // Making a character device usually needs privilege; when mknod fails, the device case is left
    // out.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back({device, S_IFCHR});
    const QString link = dir.filePath(QStringLiteral("link.db"));
    // A link to the FIFO, expected to keep pointing at a FIFO.
    ASSERT_TRUE(QFile::link(fifo, link));
    targets.push_back({link, S_IFIFO});

    for (const auto& [target, type] : targets) {
        for (const bool forced : {false, true}) {
            DemoOptions o = smallPlant(50, 1);
            o.force = forced;
            QString message;
            try {
                buildDemoDatabase(target, o);
            } catch (const est30::db::DbError& e) {
                message = e.message();
            }
            // Each attempt, forced or not, must fail with the target in its message; an empty
            // message means nothing was thrown.
            EXPECT_TRUE(message.contains(target)) << qPrintable(target) << forced << ": " << message.toStdString();
            struct stat st {};
            // stat follows links, so for link.db the type checked is the FIFO's.
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0) << qPrintable(target);
            EXPECT_EQ(st.st_mode & S_IFMT, type) << qPrintable(target) << forced;
        }
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // No entry named like a target followed by .building- may remain, of any kind, hidden and
    // system entries included.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.building-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
    ::close(sock);
    ::close(writer);
}

TEST(ServerDemoBuild, ADatabaseAnotherProgramHoldsOpenIsNotReplaced)
{
    // Another program with the plant open in WAL mode: replaced under it,
    // what it writes next would go to a file nobody sees again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    buildDemoDatabase(path, smallPlant(100, 1));
    // Two pipes order the processes. The child reports on ready whether it opened the plant in WAL
    // mode, then waits on release before writing its row.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        sqlite3* db = nullptr;
        char c = 0;
        // Switching to WAL and creating MARCA leaves the child with the database open and in use.
        const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE MARCA (X)", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(ready[1], ok ? "y" : "n", 1);
        (void)!::read(release[0], &c, 1);
        // The child inserts only if its setup worked, and only after the parent's build has
        // failed.
        if (ok)
            sqlite3_exec(db, "INSERT INTO MARCA VALUES (1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    DemoOptions force = smallPlant(100, 2);
    force.force = true;
    // The build must fail while the child still holds the file. The child is released only
    // afterwards, so its insert goes into the file the parent then reads.
    try {
        buildDemoDatabase(path, force);
        ADD_FAILURE() << "a database in use was replaced";
    } catch (const est30::db::DbError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    TestSession s(path, QStringLiteral("KRELO"));
    // The child's row in MARCA shows that the file it had open is still the one at the path.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM MARCA")), QStringList{QStringLiteral("1")});
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST(ServerDemoBuild, ReportsProgressUpToTheTotal)
{
    QTemporaryDir dir;
    std::vector<std::pair<qint64, qint64>> calls;
    // Records every progress call made while building 10,000 lots.
    buildDemoDatabase(dir.filePath(QStringLiteral("p.db")), smallPlant(10000, 3),
                      [&](qint64 done, qint64 total) { calls.emplace_back(done, total); });
    ASSERT_GE(calls.size(), 3u);
    // done never goes down, and total never changes from the first call.
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].first, calls[i - 1].first);
        EXPECT_EQ(calls[i].second, calls[0].second);
    }
    // The last call reports the total as done.
    EXPECT_EQ(calls.back().first, calls.back().second);
}

// Pages of the file the kernel still holds unwritten (dirty, or on their way
// to the disk); -1 where it cannot tell: before Linux 6.5 (no cachestat) or
// on a file system in memory, which never writes them.
long long pagesNotOnDisk(const QString& path)
{
    struct statfs fs {};
    // statfs gives the file system type; tmpfs and ramfs count as unknown.
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0 || fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC)
        return -1;
    // An offset and a length of 0 ask about the whole file.
    struct {
        uint64_t off, len;
    } range {0, 0};
    // Field order follows the kernel's cachestat structure, which the call fills.
    struct {
        uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
    } stat {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    constexpr long kCachestat = 451;
    // Any failure of the call, such as on a kernel without it, gives -1.
    const long done = ::syscall(kCachestat, fd, &range, &stat, 0);
    ::close(fd);
    // Dirty pages and pages under writeback are those not yet on the disk.
    return done == 0 ? static_cast<long long>(stat.dirty + stat.writeback) : -1;
}

TEST(ServerDemoBuild, TheNewFileIsOnDiskWhenItTakesItsName)
{
    // Built without syncs; a power cut after the rename must not find a
    // database whose pages never reached the disk, in a new name or in
    // place of the earlier plant.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    for (const bool replacing : {false, true}) {
        // First a new plant from seed 4, then, with force, a replacement from seed 5.
        DemoOptions o = smallPlant(2000, replacing ? 5 : 4);
        o.force = replacing;
        buildDemoDatabase(path, o);
        const long long unwritten = pagesNotOnDisk(path);
        // Skipping inside the loop ends the test at the first build where the kernel cannot tell.
        if (unwritten < 0)
            GTEST_SKIP() << "the kernel cannot tell which pages are on disk here";
        EXPECT_EQ(unwritten, 0) << (replacing ? "replacing a plant" : "a new plant");
    }
    // The file left after both builds opens as a KRELO database.
    TestSession s(path, QStringLiteral("KRELO"));
    EXPECT_TRUE(hasKreloSchema(s.db()));
}

// A process id no process has now: a child's, once it has ended.
pid_t endedProcess()
{
    // The child exits at once and is reaped, so its id names no process until the system reuses
    // it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool heldByAnyone(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // F_OFD_GETLK asks whether a write lock on the whole file could be taken, since l_start and
    // l_len are 0. Any conflicting lock, held in this process or another, leaves l_type other than
    // F_UNLCK.
    const bool held = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

TEST(ServerDemoBuild, AKilledBuildsFileIsRemovedByTheNextBuildAndNoOneElsesIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    const QString host = est30::files::hostTag();
    // A build file named with this id looks like a killed build's.
    const QString ended = QString::number(endedProcess());
    const QString own = QString::number(::getpid());
    // Names the building files as target.building-host-pid.
    const auto building = [&](const QString& target, const QString& hostName, const QString& pid) {
        return QStringLiteral("%1.building-%2-%3").arg(target, hostName, pid);
    };
    const struct {
        const char* name;
        QString file;
        bool held;  // by a process whose id the name does not give: another namespace's
        bool stays;
    } cases[] = {
        {"a killed build's", building("planta.db", host, ended), false, false},
        {"a build still running here", building("planta.db", host, QString::number(::getppid())), false, true},
        {"a build of another namespace", building("planta.db", host, QString::number(endedProcess())), true, true},
        {"another machine's", building("planta.db", host + "x", ended), false, true},
        {"one without a host name", building("planta.db", QString(), ended).replace("--", "-"), false, true},
        {"another database's", building("outra.db", host, ended), false, true},
    };
    // Files the child process is to lock; opening each with QFile here just creates it.
    std::vector<QByteArray> heldFiles;
    for (const auto& c : cases) {
        QFile f(dir.filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a plant");
        if (c.held)
            heldFiles.push_back(QFile::encodeName(f.fileName()));
    }
    // Another namespace's build of this very process id holds its file too.
    const QString sameId = dir.filePath(building("planta.db", host, own));
    {
        // A file named with this process's own id but locked by another process stands for a build
        // in another namespace that has the same id.
        QFile f(sameId);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        heldFiles.push_back(QFile::encodeName(sameId));
    }
    // The other process holds them until the test is over, however it ends.
    struct Holder {
        int ready[2] = {-1, -1}, release[2] = {-1, -1};
        pid_t pid = -1;
        // Releases and reaps the child and closes all four pipe ends however the test ends, so a
        // failed assertion does not leave the child blocked.
        ~Holder()
        {
            if (pid > 0) {
                (void)!::write(release[1], "x", 1);
                ::waitpid(pid, nullptr, 0);
            }
            for (int fd : {ready[0], ready[1], release[0], release[1]})
                ::close(fd);
        }
    } holder;
    int* ready = holder.ready;
    int* release = holder.release;
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The pid is stored in holder before the asserts, so its destructor reaps the child in every
    // case.
    const pid_t other = holder.pid = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // SQLite's own lock on its file, as a build holds it.
        for (const QByteArray& file : heldFiles) {
            // The child opens each file itself so the lock belongs to its own process; a failure
            // to open or lock exits with status 1 before ready is signalled.
            const int fd = ::open(file.constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // A 512-byte write lock at this offset; heldByAnyone probes the whole file, so it sees
            // this lock wherever it lies.
            lock.l_start = 0x40000000;
            lock.l_len = 512;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
                ::_exit(1);
        }
        char c = 0;
        (void)!::write(ready[1], "y", 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);

    // The first build meets the locked file that bears this process's id. It throws, and nothing
    // is created at the path.
    ASSERT_THROW(buildDemoDatabase(path, smallPlant(100, 1)), est30::db::DbError);
    EXPECT_TRUE(QFileInfo::exists(sameId));
    EXPECT_FALSE(QFileInfo::exists(path));
    // With that file removed, the next build can use the name with this process's id.
    ASSERT_TRUE(QFile::remove(sameId));

    bool claimed = false;
    // While the build runs, the progress callback checks that its own building file is locked;
    // once seen, claimed stays true.
    buildDemoDatabase(path, smallPlant(100, 1), [&](qint64, qint64) {
        claimed = claimed || heldByAnyone(dir.filePath(building("planta.db", host, own)));
    });
    EXPECT_TRUE(claimed) << "a running build's file was not held";
    // Only the killed build's file, with this host, an ended pid and no lock, is removed; every
    // other case stays.
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.file)), c.stays) << c.name;
    // The build's own temporary name is gone once it succeeds.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(building("planta.db", host, own))));
    TestSession s(path, QStringLiteral("KRELO"));
    EXPECT_TRUE(hasKreloSchema(s.db()));
}

// --- The role password ----------------------------------------------------------

class ServerRolePasswordSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable is saved and cleared so each test starts without it; TearDown puts back a
        // non-empty saved value.
        savedEnv = qgetenv("EST30_ROLE_PASSWORD");
        qunsetenv("EST30_ROLE_PASSWORD");
        // The settings path lies in a config/krelo folder that does not exist yet.
        settings = dir.filePath(QStringLiteral("config/krelo/est30.ini"));
    }
    void TearDown() override
    {
        if (savedEnv.isEmpty())
            qunsetenv("EST30_ROLE_PASSWORD");
        else
            qputenv("EST30_ROLE_PASSWORD", savedEnv);
    }
    DemoOptions options(bool force = false)
    {
        DemoOptions o;
        o.lots = 20;
        o.force = force;
        o.settingsFile = settings;
        // Notices are collected so tests can count them and check that they never show the
        // password.
        o.notice = [this](const QString& note) { notes << note; };
        return o;
    }
    bool accepts(const QString& db, const QString& password)
    {
        TestSession s(db, QStringLiteral("KRELO"));
        // Checks the password against the KRELO_USER role stored in the plant.
        return checkRolePassword(s.db(), QStringLiteral("KRELO_USER"), password);
    }
    QTemporaryDir dir;
    QString settings;
    QByteArray savedEnv;
    QStringList notes;
};

TEST_F(ServerRolePasswordSource, GeneratedOnceKeptInTheSettingsAndReused)
{
    const QString db = dir.filePath(QStringLiteral("a.db"));
    const DemoSummary first = buildDemoDatabase(db, options());
    // With no password in the options or the environment, the build generates one and writes it to
    // the settings file with mode 0600.
    const auto stored = storedRolePassword(settings);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(est30::server::test::fileMode(settings), 0600);
    EXPECT_TRUE(accepts(db, *stored));
    // Exactly one notice, naming the settings file but not the password; the summary carries the
    // same text.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(settings)) << notes[0].toStdString();
    EXPECT_FALSE(notes[0].contains(*stored));
    EXPECT_EQ(first.rolePasswordNote, notes[0]);

    // The next build finds the password there and does not replace it.
    buildDemoDatabase(db, options(true));
    // A forced rebuild reads the stored password back instead of generating a new one.
    EXPECT_EQ(storedRolePassword(settings), stored);
    EXPECT_TRUE(accepts(db, *stored));
}

TEST_F(ServerRolePasswordSource, EnvironmentWinsAndTheSettingsStayUntouched)
{
    // The environment variable takes precedence: the build uses it and never creates the settings
    // file.
    qputenv("EST30_ROLE_PASSWORD", "ENVIRONMENT0PASSWORD000000001");
    const QString db = dir.filePath(QStringLiteral("b.db"));
    buildDemoDatabase(db, options());
    EXPECT_TRUE(accepts(db, QStringLiteral("ENVIRONMENT0PASSWORD000000001")));
    EXPECT_FALSE(QFile::exists(settings));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_FALSE(notes[0].contains(QLatin1String("ENVIRONMENT0PASSWORD")));
}

TEST_F(ServerRolePasswordSource, AnUnwritableSettingsFileStopsTheBuildBeforeItStarts)
{
    // A plain file named config stands where the settings folder must be created, so writing the
    // settings fails before any database file appears.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    const QString db = dir.filePath(QStringLiteral("c.db"));
    EXPECT_THROW(buildDemoDatabase(db, options()), est30::db::DbError);
    EXPECT_FALSE(QFile::exists(db));
}

}  // namespace
