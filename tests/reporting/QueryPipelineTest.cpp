#include "PdfTools.h"
#include "ReportFixtures.h"
#include "TestDatabase.h"

#include "reporting/PdfDevice.h"
#include "reporting/QueryPipeline.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace est30::reporting;
using namespace est30::reporting::testing;

namespace {

// A grouped report read from a real database through the data-access
// layer, forward-only as for a million rows, written to PDF and read back.
TEST(QueryPipelineReport, RowsFromTheDatabaseReachThePdf) {
    est30::testing::TestDatabase db;
    est30::db::Query q(&db.database());
    q.setText(
        "SELECT 1 LINHA, 'CX-001' CAIXA, 1250.5 PESO, TO_DATE('01/03/2024', 'DD/MM/YYYY') FEITO FROM DUAL\n"
        "UNION ALL SELECT 1, 'CX-002', 10, TO_DATE('02/03/2024', 'DD/MM/YYYY') FROM DUAL\n"
        "UNION ALL SELECT 2, 'CX-003', 0.25, TO_DATE('03/03/2024', 'DD/MM/YYYY') FROM DUAL\n"
        "ORDER BY 1, 2");
    q.setUnidirectional(true);
    auto r = simpleReport(std::make_shared<QueryPipeline>(q), "CAIXA");
    r->detail.field("PESO", 40, 0, 30, 5, {}, Align::Right, "#,0.000;-#,0.000");
    r->detail.field("FEITO", 80, 0, 30, 5, {}, Align::Left, "dd/mm/yyyy");
    Group& g = r->addGroup("LINHA");
    g.header.height = 5;
    g.header.field("LINHA", 0, 0, 20, 5);
    g.footer.height = 5;
    ReportItem& sum = g.footer.add(ItemKind::Calc, {}, 40, 0, 30, 5);
    sum.field = "PESO";
    sum.resetGroup = 0;
    sum.align = Align::Right;
    sum.displayFormat = "#,0.000;-#,0.000";

    QTemporaryDir dir;
    const QString file = dir.filePath("query.pdf");
    // Twice: producing again re-reads the forward-only query from the start.
    exportPdf(*r, file);
    exportPdf(*r, file);
    const QString text = pdfText(file, true);
    const QStringList order = {"1", "CX-001", "1.250,500", "01/03/2024", "CX-002", "10,000", "02/03/2024",
                               "1.260,500", "2", "CX-003", "0,250", "03/03/2024", "0,250"};
    qsizetype at = 0;
    for (const QString& piece : order) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << "\n" << text.toStdString();
        at = found + piece.size();
    }
}

// A field named in the code is remembered by its text's address; a
// statement opened anew may put it elsewhere, or drop it.
TEST(QueryPipelineFields, ANameWrittenInTheCodeFollowsTheOpenStatement) {
    est30::testing::TestDatabase db;
    est30::db::Query q(&db.database());
    QueryPipeline p(q);
    const struct {
        const char* sql;
        int index;
        const char* value;
    } cases[] = {{"SELECT 1 A, 2 B FROM DUAL", 1, "2"},
                 {"SELECT 'x' B, 1 A FROM DUAL", 0, "x"},
                 {"SELECT 3 C FROM DUAL", -1, ""},
                 {"SELECT 5 A, 6 B FROM DUAL", 1, "6"}};
    for (const auto& c : cases) {
        q.setText(QString::fromLatin1(c.sql));
        q.Open();
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(p.fieldIndex(QStringLiteral("B")), c.index) << c.sql;
            EXPECT_EQ(static_cast<const Pipeline&>(p).value(QStringLiteral("B")).asText(), QString::fromLatin1(c.value)) << c.sql;
        }
    }
}

}  // namespace
