#pragma once
// One item of a band, placed in millimetres from the band's top left.
// A plain record: before-print handlers change its fields (caption, checked,
// picture, height, visibility, placement) between rows.
#include "FontLibrary.h"
#include "TextWrap.h"

#include <QImage>
#include <QLocale>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace est30::reporting {

class ReportDefinition;

enum class ItemKind {
    Label,        // caption
    Field,        // a pipeline field with an optional display format
    Memo,         // wrapped text of a field (or the caption)
    Line,         // along one edge of its box
    Shape,        // filled rectangle, no outline
    Image,        // picture scaled into its box
    CheckBox,     // printed check box
    SystemValue,  // page number, print date
    Calc,         // count or sum over the rows of a group or of the report
    SubReport,    // a child report over its own pipeline
};

enum class Align { Left, Center, Right };
enum class LineEdge { Top, Bottom, Left, Right };
enum class SystemValueKind { PageNumber, PrintDate, PrintDateTime };
enum class CalcKind { Count, Sum };
// What a one-line text does when it is wider than its box and the free gap
// beside it. Auto: numbers, dates, totals, page numbers and the designer's
// labels are condensed (a cut number is a wrong number, a cut heading an
// unknown column); texts of the data are cut. Wrap (fields): a code that must read
// whole but not in a size too small to read (a user name): condensed down to
// kWrapMinScale of its size, beyond that printed at its size on as many lines
// as it takes, broken at any character; the band grows with it.
enum class Overflow { Auto, Cut, Condense, Wrap };

struct ReportItem {
    ItemKind kind = ItemKind::Label;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    int tag = 0;

    FontSpec font;
    Align align = Align::Left;
    QRgb color = 0xff000000;

    QString caption;               // Label; Memo without a field
    QString field;                 // Field, Memo, Calc
    QString displayFormat;         // Field, Calc, SystemValue
    bool blankWhenZero = false;
    Overflow overflow = Overflow::Auto;  // Label, Field, SystemValue, Calc
    // A one-line text wider than its box grows no further right than an
    // item starting here would let it, whatever stands free beside it on its
    // own line (0: up to the next item or the band's edge).
    double maxRight = 0;

    WrapMode wrap = WrapMode::AnyCharacter;  // Memo
    bool stretch = false;          // Memo grows to fit its text

    LineEdge edge = LineEdge::Top; // Line
    double lineWidthPt = 0.75;

    QRgb fill = 0xffc0c0c0;        // Shape

    QImage picture;                // Image
    bool keepAspect = true;

    bool checked = false;          // CheckBox

    SystemValueKind system = SystemValueKind::PageNumber;

    CalcKind calc = CalcKind::Sum;
    int resetGroup = -1;           // restarted when this group (0 = outermost) starts; -1: never

    std::shared_ptr<ReportDefinition> subReport;
    // The sub-report starts no higher than the printed bottom of this item.
    QString shiftBelow;

    // Running state kept by the engine.
    double total = 0;
    double totalError = 0;         // what the binary additions to total lost
    long long count = 0;
    int fieldIndex = -2;           // resolved on first use
    int faceIndex = -1;            // font face of `font`, as resolved for faceKey
    FontSpec faceKey;
    // The last number or date a field printed and its text, with what the
    // text depends on: the rows of a group repeat most of their numbers and
    // dates, and a repeated one shares the text instead of building it again.
    struct LastText {
        int kind = -1;             // db::Value::Kind; -1: none yet
        uint64_t bits = 0;         // the value's bits, so -0 and 0 differ
        bool blankWhenZero = false;
        QString format;
        QLocale locale;
        QString text;
    } lastText;
    // A memo's recent texts and their lines, with what the breaking depends
    // on: the rows' sectors and reasons are a few dozen texts, in any order.
    struct MemoLines {
        int face = -1;             // -1: none yet
        double sizePt = 0, width = 0;
        WrapMode wrap = WrapMode::AnyCharacter;
        struct Entry {
            bool set = false;
            QString raw;           // before FontFace::printable
            QString text;
            QStringList lines;
        };
        std::vector<Entry> entries;  // by the raw text's hash
    } memoLines;
};

}  // namespace est30::reporting
