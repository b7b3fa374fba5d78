#pragma once
// A produced page as plain data in millimetres from the page's top left.
// Every device draws from this alone, so the screen, the printer, PNG and PDF
// show the same picture.
#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace est30::reporting {

struct TextRun {
    int font = 0;            // FontLibrary face index
    float sizePt = 10;
    double x = 0;            // left end of the run
    double baseline = 0;
    QRgb color = 0xff000000;
    QString text;  // its glyphs: FontFace::glyphs(text), one per code point
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float widthPt = 0.75f;
    QRgb color = 0xff000000;
};

// Filled, without outline.
struct RectItem {
    double x = 0, y = 0, w = 0, h = 0;
    QRgb fill = 0xff000000;
};

struct ImageItem {
    double x = 0, y = 0, w = 0, h = 0;
    QImage image;  // shared between pages; cacheKey() identifies it
};

// Items are drawn by kind in this order: rectangles, images, lines, texts.
struct DisplayGroup {
    std::vector<RectItem> rects;
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<TextRun> texts;

    bool empty() const { return rects.empty() && images.empty() && lines.empty() && texts.empty(); }
    void append(const DisplayGroup& other, double dx, double dy);
    void append(DisplayGroup&& other, double dx, double dy);
    void clear();
};

struct OutlineEntry {
    int level = 0;     // 0 for the outermost group
    QString title;
    double y = 0;      // where the group starts on its page
};

struct Page {
    Page() = default;
    Page(const Page&) = default;
    Page(Page&&) = default;
    Page& operator=(const Page&) = default;
    Page& operator=(Page&&) = default;
    ~Page();

    int number = 0;    // 1-based
    double widthMm = 210, heightMm = 297;
    // Parts identical on many pages (the fixed page header); drawn first.
    std::vector<std::shared_ptr<const DisplayGroup>> shared;
    DisplayGroup content;
    std::vector<OutlineEntry> outline;

    // Every text of the page, in drawing order (tests, search).
    QStringList texts() const;
};

using PagePtr = std::shared_ptr<const Page>;

}  // namespace est30::reporting
