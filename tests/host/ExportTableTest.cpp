// The plug-in shows the host exactly its three entry points.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// Lists the plug-in's defined dynamic symbols with nm and requires exactly three, each of type T
// (code).
TEST(ExportTable, OnlyTheThreeEntryPointsAreDefined)
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", EST30_PLUGIN_PATH});
    ASSERT_TRUE(nm.waitForFinished(-1));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList symbols;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        ASSERT_GE(parts.size(), 2) << line.toStdString();
        // An nm line reads "address type name"; the last two parts give "name type", so "0000 T
        // DBSync" becomes "DBSync T".
        symbols << parts.last() + " " + parts.at(parts.size() - 2);
    }
    // Sorting makes the comparison independent of nm's output order.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"DBSync T", "Ex_F_RProducaoBloqueada T", "LibExit T"})) << symbols.join(", ").toStdString();
}
