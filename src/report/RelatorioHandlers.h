#pragma once
// The three print-time handlers of ppRelatorio as plain functions over the
// report definitions: header texts from a snapshot of the window, memo
// heights per row, and the lot history per printed lot.
#include "ReportHeaderSnapshot.h"

#include <QImage>
#include <functional>

namespace est30::db {
class Query;
}
namespace est30::reporting {
class ReportDefinition;
}

namespace est30::report {

// The two server look-ups the header needs; tests put their own in.
struct ServerLookups {
    std::function<QImage()> logotipo;
    std::function<QString()> usuario;
    // GetLogotipoEmpresa and GetUsuario on "Data_Base".
    static ServerLookups fromServer();
};

// round(length / charsPerLine), halves to the even number: 30 characters at
// 20 a line give 2, 50 give 2, 10 give 0.
int memoLines(qsizetype length, int charsPerLine);
// Characters as the user counts them (a surrogate pair is one).
qsizetype characterCount(const QString& s);

// A code criterion's header value: the box's text, " - " and its
// description, or `whenZero` when the box's value is 0.
QString headerCodeText(const HeaderCode& code, const QString& whenZero);
// A free text as typed, or `whenBlank` when it holds nothing but spaces.
QString headerFreeText(const QString& text, const QString& whenBlank);
// "ini à fim" for a ticked range, else empty.
QString headerRangeText(const HeaderRange& range);

// Before the first page: logo (fetched once: ppImage1's tag), criteria,
// check boxes, captions that follow the report type, user and title.
void ppRelatorioBeforePrint(reporting::ReportDefinition& ppRelatorio, const ReportHeaderSnapshot& header,
                            const ServerLookups& server);

// Before each lot: the two memo heights from the current row, where the
// history goes, and, with qHistoricoBloqueio given (history asked for), the
// lot's history query; the history shows only when it has rows. A failure of
// the history query goes to the caller.
void ppDetailBand1BeforePrint(reporting::ReportDefinition& ppRelatorio, db::Query* qHistoricoBloqueio);

// Before each history row: the sector memo's height.
void ppDetailBand2BeforePrint(reporting::ReportDefinition& ppSubReport1);

}  // namespace est30::report
