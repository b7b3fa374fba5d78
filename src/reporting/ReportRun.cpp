#include "ReportRun.h"

#include "FontLibrary.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace est30::reporting {
namespace {

constexpr double kEps = 0.001;

void collectCalcs(ReportDefinition& def, std::vector<ReportItem*>& out) {
    for (Band* b : def.bands())
        for (const auto& it : b->items())
            if (it->kind == ItemKind::Calc)
                out.push_back(it.get());
}

// Where an item starts and ends below its band's top.
double topOf(const RectItem& r) { return r.y; }
double bottomOf(const RectItem& r) { return r.y + r.h; }
double topOf(const ImageItem& i) { return i.y; }
double bottomOf(const ImageItem& i) { return i.y + i.h; }
double topOf(const LineItem& l) { return std::min(l.y1, l.y2); }
double bottomOf(const LineItem& l) { return std::max(l.y1, l.y2); }
double topOf(const TextRun& t) {
    return t.baseline - ptToMm(FontLibrary::instance().face(t.font).ascent() * double(t.sizePt) / 1000.0);
}
double bottomOf(const TextRun& t) {
    return t.baseline - ptToMm(FontLibrary::instance().face(t.font).descent() * double(t.sizePt) / 1000.0);
}

// The bottom of the band's first line of print: the least it needs on a page.
double firstBottom(const DisplayGroup& g) {
    double b = std::numeric_limits<double>::infinity();
    for (const auto& i : g.rects) b = std::min(b, bottomOf(i));
    for (const auto& i : g.images) b = std::min(b, bottomOf(i));
    for (const auto& i : g.lines) b = std::min(b, bottomOf(i));
    for (const auto& i : g.texts) b = std::min(b, bottomOf(i));
    return b;
}

}  // namespace

ReportRun::ReportRun(ReportDefinition& report, PageHandler onPage) : def_(report), onPage_(std::move(onPage)) {}

void ReportRun::resetItems(ReportDefinition& def) {
    for (Band* b : def.bands())
        for (const auto& it : b->items()) {
            it->fieldIndex = -2;
            it->total = 0;
            it->totalError = 0;
            it->count = 0;
            if (it->subReport && it->subReport.get() != &def)
                resetItems(*it->subReport);
        }
}

RowContext ReportRun::context(const Pipeline* pipeline, const std::vector<db::Value>* row) const {
    RowContext ctx;
    ctx.pipeline = pipeline;
    ctx.row = row;
    ctx.pageNumber = def_.pageNumber;
    ctx.printDateTime = def_.printDateTime;
    ctx.locale = def_.locale;
    ctx.bandWidth = def_.page.printableWidth();
    return ctx;
}

void ReportRun::start() {
    if (started_)
        return;
    started_ = true;
    serial_ = ++def_.runSerial;
    def_.printDateTime = QDateTime::currentDateTime();
    def_.pageNumber = 0;
    resetItems(def_);
    calcs_.clear();
    collectCalcs(def_, calcs_);
    if (def_.beforePrint)
        def_.beforePrint();
    if (def_.pipeline) {
        def_.pipeline->open();
        def_.pipeline->first();
        groupFields_.clear();
        for (int g = 0; g < def_.groupCount(); ++g)
            groupFields_.push_back(def_.pipeline->fieldIndex(def_.group(g).breakField));
    }
    if (def_.title.beforePrint)
        def_.title.beforePrint();
    if (def_.title.visible && !def_.title.empty())
        printBand(def_.title, context(def_.pipeline.get(), nullptr));
}

void ReportRun::readRow(std::vector<db::Value>& row) {
    def_.pipeline->readRow(row);
}

void ReportRun::accumulate(std::vector<ReportItem*>& calcs, const RowContext& ctx) {
    for (ReportItem* c : calcs) {
        if (c->field.isEmpty()) {
            ++c->count;
            continue;
        }
        if (c->fieldIndex == -2)
            c->fieldIndex = ctx.pipeline ? ctx.pipeline->fieldIndex(c->field) : -1;
        if (c->fieldIndex < 0)
            continue;
        const db::Value v = ctx.row ? ctx.row->at(static_cast<size_t>(c->fieldIndex)) : ctx.pipeline->value(c->fieldIndex);
        // Like SQL's COUNT(column): a null value is not counted or summed.
        if (v.isNull())
            continue;
        ++c->count;
        if (c->calc == CalcKind::Sum) {
            try {
                // Compensated (Neumaier): a million equal weights, or small
                // ones beside a huge one, still total to the last decimal.
                const double x = v.asDouble(), t = c->total + x;
                c->totalError += std::abs(c->total) >= std::abs(x) ? (c->total - t) + x : (x - t) + c->total;
                c->total = t;
            } catch (...) {
            }
        }
    }
}

bool ReportRun::step() {
    if (!started_)
        start();
    if (finished_)
        return false;
    Pipeline* p = def_.pipeline.get();
    if (!p || p->eof()) {
        finish();
        return false;
    }
    readRow(cur_);
    const int n = def_.groupCount();
    const bool firstRow = rows_ == 0;
    int level = firstRow ? 0 : n;
    if (!firstRow)
        for (int g = 0; g < n; ++g) {
            const int fi = groupFields_[static_cast<size_t>(g)];
            const db::Value a = fi < 0 ? db::Value() : cur_[static_cast<size_t>(fi)];
            const db::Value b = fi < 0 ? db::Value() : prev_[static_cast<size_t>(fi)];
            if (!(a == b)) {
                level = g;
                break;
            }
        }
    if (!firstRow)
        for (int g = n - 1; g >= level; --g)
            groupFooter(g);
    for (int g = level; g < n; ++g) {
        for (ReportItem* c : calcs_)
            if (c->resetGroup == g) {
                c->total = 0;
                c->totalError = 0;
                c->count = 0;
            }
        groupHeader(g);
    }
    const RowContext ctx = context(p, &cur_);
    accumulate(calcs_, ctx);
    if (def_.detail.beforePrint)
        def_.detail.beforePrint();
    if (def_.detail.visible) {
        markRow_ = true;
        printBand(def_.detail, context(p, &cur_));
        markRow_ = false;
    }
    prev_.swap(cur_);
    ++rows_;
    p->next();
    return true;
}

void ReportRun::runToEnd() {
    while (step()) {
    }
}

void ReportRun::groupHeader(int g) {
    Group& grp = def_.group(g);
    if (grp.header.beforePrint)
        grp.header.beforePrint();
    OutlineEntry node;
    node.level = g;
    const QString f = grp.outlineField.isEmpty() ? grp.breakField : grp.outlineField;
    const int fi = def_.pipeline->fieldIndex(f);
    node.title = fi < 0 ? QString() : cur_[static_cast<size_t>(fi)].asText();
    if (grp.header.visible) {
        printBand(grp.header, context(def_.pipeline.get(), &cur_), 0, def_.outline ? &node : nullptr, Keep::Header);
    } else if (def_.outline) {
        LaidOutBand none;
        place(none, 0, 0, &node, Keep::Header);
    }
}

void ReportRun::groupFooter(int g) {
    Group& grp = def_.group(g);
    if (grp.footer.beforePrint)
        grp.footer.beforePrint();
    if (grp.footer.visible && !grp.footer.empty()) {
        // The first footer after the rows: one that opens a page takes the
        // group's last row along, or its totals would head a page away from
        // the rows they sum (the innermost footer has no caption).
        pullRow_ = lastRow_.set;
        printBand(grp.footer, context(def_.pipeline.get(), &prev_));
        pullRow_ = false;
    }
    lastRow_.set = false;
}

void ReportRun::finish() {
    if (rows_ > 0)
        for (int g = def_.groupCount() - 1; g >= 0; --g)
            groupFooter(g);
    if (def_.summary.beforePrint)
        def_.summary.beforePrint();
    if (def_.summary.visible && !def_.summary.empty())
        printBand(def_.summary, context(def_.pipeline.get(), rows_ > 0 ? &prev_ : nullptr));
    ensurePage();  // a report without rows still has its first page
    finishPage();
    finished_ = true;
}

void ReportRun::ensurePage() {
    if (!page_)
        newPage();
}

std::shared_ptr<DisplayGroup> ReportRun::fixedPart(Band& band, const RowContext& ctx, LaidOutBand& lb,
                                                   std::shared_ptr<DisplayGroup>& cache, double y) {
    if (band.beforePrint) {
        // A handler may change anything per page: nothing is shared.
        band.beforePrint();
        lb = layoutBand(band, ctx);
        return nullptr;
    }
    if (!cache) {
        lb = layoutBand(band, ctx, true, false);
        cache = std::make_shared<DisplayGroup>();
        cache->append(lb.fixed, def_.page.marginLeft, y);
    } else {
        lb = layoutBand(band, ctx, false, true);
    }
    return cache;
}

void ReportRun::newPage() {
    page_ = std::make_shared<Page>();
    def_.pageNumber = pagesDone_ + 1;
    page_->number = def_.pageNumber;
    page_->widthMm = def_.page.widthMm;
    page_->heightMm = def_.page.heightMm;
    page_->content.texts.reserve(lastTexts_);
    page_->content.lines.reserve(lastLines_);
    y_ = def_.page.marginTop;
    const std::vector<db::Value>* row = rows_ > 0 ? &prev_ : nullptr;
    Band& hdr = def_.pageHeader;
    if (hdr.visible && !hdr.empty()) {
        LaidOutBand lb;
        if (auto shared = fixedPart(hdr, context(def_.pipeline.get(), row), lb, headerFixed_, y_))
            page_->shared.push_back(shared);
        page_->content.append(std::move(lb.content), def_.page.marginLeft, y_);
        y_ += lb.height;
    }
    if (Band* title = repeatTitle_.band) {
        // Part of the page's head: the body, where rows may go, starts below.
        RowContext c = repeatTitle_.ctx;
        c.pageNumber = def_.pageNumber;
        c.bandWidth = def_.page.printableWidth() - repeatTitle_.x;
        LaidOutBand lb = layoutBand(*title, c);
        page_->content.append(std::move(lb.fixed), def_.page.marginLeft + repeatTitle_.x, y_);
        page_->content.append(std::move(lb.content), def_.page.marginLeft + repeatTitle_.x, y_);
        y_ += lb.height;
    }
    bodyTop_ = y_;
    const Band& ftr = def_.pageFooter;
    bodyBottom_ = def_.page.heightMm - def_.page.marginBottom - (ftr.visible ? ftr.height : 0);
}

void ReportRun::finishPage() {
    if (!page_)
        return;
    Band& ftr = def_.pageFooter;
    if (ftr.visible && !ftr.empty()) {
        const double top = def_.page.heightMm - def_.page.marginBottom - ftr.height;
        LaidOutBand lb;
        if (auto shared = fixedPart(ftr, context(def_.pipeline.get(), rows_ > 0 ? &prev_ : nullptr), lb, footerFixed_, top))
            page_->shared.push_back(shared);
        page_->content.append(std::move(lb.content), def_.page.marginLeft, top);
    }
    lastTexts_ = page_->content.texts.size();
    lastLines_ = page_->content.lines.size();
    PagePtr done = std::move(page_);
    page_.reset();
    ++pagesDone_;
    if (onPage_)
        onPage_(done);
}

void ReportRun::place(LaidOutBand& lb, double height, double x, const OutlineEntry* outline, Keep keep) {
    ensurePage();
    // Only this call's own band: held bands placed again below are not it.
    const bool marking = markRow_, pulling = pullRow_;
    markRow_ = pullRow_ = false;
    // Space with nothing in it (a child report's empty summary) ends at the
    // page's foot instead of opening a page, which would start blank.
    if (lb.fixed.empty() && lb.content.empty() && !outline && keep == Keep::No && !marking && !pulling &&
        y_ + height > bodyBottom_ + kEps) {
        held_.clear();
        y_ = std::max(y_, bodyBottom_);
        return;
    }
    // A band that does not fit moves to the next page. One taller than a
    // page's body (a long memo) starts where it is, if its first line fits,
    // and flows over the next pages.
    bool tall = height > bodyBottom_ - bodyTop_ + kEps;
    // The held bands go along when this one opens a new page. Those that
    // head the body already would be left alone there, so they stay, and
    // with them a row that began the page: what follows its row (a child
    // report's title) still goes. With headers to leave alone, a band that
    // does not fit below them flows from here; below a row it moves on.
    size_t moveFrom = held_.size();
    if (!held_.empty() && held_.front().before.top > bodyTop_ + kEps)
        moveFrom = 0;
    else
        for (size_t i = held_.size(); i-- > 0;)
            if (held_[i].row) {
                moveFrom = i + 1;
                break;
            }
    const bool moveHeld = moveFrom < held_.size();
    if (!held_.empty() && !moveHeld && !held_.back().row && y_ + height > bodyBottom_ + kEps)
        tall = true;
    const double needed = tall ? std::min(firstBottom(lb.fixed), firstBottom(lb.content)) : height;
    if (y_ + needed > bodyBottom_ + kEps && y_ > bodyTop_ + kEps && pulling && pullLastRow(height)) {
        // The last row stands on the new page now; this band fits below it.
    } else if (y_ + needed > bodyBottom_ + kEps && y_ > bodyTop_ + kEps) {
        // Headers that would be left alone at the page's foot go along.
        std::vector<Held> moved;
        if (moveHeld) {
            const PageMark& first = held_[moveFrom].before;
            DisplayGroup& c = page_->content;
            c.rects.resize(first.rects);
            c.images.resize(first.images);
            c.lines.resize(first.lines);
            c.texts.resize(first.texts);
            page_->outline.resize(first.outlineEntries);
            moved.assign(std::make_move_iterator(held_.begin() + std::ptrdiff_t(moveFrom)),
                         std::make_move_iterator(held_.end()));
        }
        held_.clear();
        finishPage();
        newPage();
        for (Held& h : moved) {
            LaidOutBand again;
            again.content = std::move(h.group);
            place(again, h.height, h.x, h.hasOutline ? &h.outline : nullptr, h.row ? Keep::Row : Keep::Header);
        }
        // With its headers taller than a page: it flows on below them.
        if (y_ + height > bodyBottom_ + kEps)
            tall = true;
    }
    if (marking) {
        // Where the row begins on its page, with the headers held above it.
        lastRow_.set = true;
        lastRow_.page = page_->number;
        lastRow_.at = held_.empty() ? markHere() : held_.front().before;
    }
    if (keep != Keep::No) {
        Held h;
        h.before = markHere();
        h.row = keep == Keep::Row;
        h.group.append(lb.fixed, 0, 0);
        h.group.append(lb.content, 0, 0);
        h.height = height;
        h.x = x;
        h.hasOutline = outline != nullptr;
        if (outline)
            h.outline = *outline;
        held_.push_back(std::move(h));
    } else {
        held_.clear();
    }
    if (outline) {
        OutlineEntry e = *outline;
        e.y = y_;
        page_->outline.push_back(std::move(e));
    }
    if (tall) {
        DisplayGroup g;
        g.append(std::move(lb.fixed), 0, 0);
        g.append(std::move(lb.content), 0, 0);
        placeTall(std::move(g), height, x);
        return;
    }
    page_->content.append(std::move(lb.fixed), def_.page.marginLeft + x, y_);
    page_->content.append(std::move(lb.content), def_.page.marginLeft + x, y_);
    y_ += height;
}

ReportRun::PageMark ReportRun::markHere() const {
    const DisplayGroup& c = page_->content;
    return {y_, c.rects.size(), c.images.size(), c.lines.size(), c.texts.size(), page_->outline.size()};
}

bool ReportRun::pullLastRow(double height) {
    const RowMark& m = lastRow_;
    // A row that began the page, or runs on from an earlier one, stays; so
    // does one that would not fit a page with the band below it.
    if (!m.set || m.page != page_->number || m.at.top <= bodyTop_ + kEps || !held_.empty() ||
        y_ - m.at.top + height > bodyBottom_ - bodyTop_ + kEps)
        return false;
    DisplayGroup row;
    DisplayGroup& c = page_->content;
    auto cut = [](auto& from, size_t at, auto& to) {
        to.assign(std::make_move_iterator(from.begin() + std::ptrdiff_t(at)), std::make_move_iterator(from.end()));
        from.resize(at);
    };
    cut(c.rects, m.at.rects, row.rects);
    cut(c.images, m.at.images, row.images);
    cut(c.lines, m.at.lines, row.lines);
    cut(c.texts, m.at.texts, row.texts);
    std::vector<OutlineEntry> nodes;
    cut(page_->outline, m.at.outlineEntries, nodes);
    const double extent = y_ - m.at.top, oldTop = m.at.top;
    lastRow_.set = false;
    finishPage();
    newPage();
    const double dy = y_ - oldTop;
    page_->content.append(std::move(row), 0, dy);
    for (OutlineEntry& e : nodes) {
        e.y += dy;
        page_->outline.push_back(std::move(e));
    }
    y_ += extent;
    return true;
}

void ReportRun::placeTall(DisplayGroup g, double height, double x) {
    double offset = 0;  // the band's y at this page's y_
    for (;;) {
        // What ends above the page's foot goes here, the rest on.
        const double cut = offset + (bodyBottom_ - y_) + kEps;
        DisplayGroup here, rest;
        double restTop = std::numeric_limits<double>::infinity();
        auto split = [&](auto& from, auto& toHere, auto& toRest) {
            for (auto& it : from) {
                if (bottomOf(it) <= cut) {
                    toHere.push_back(std::move(it));
                } else {
                    restTop = std::min(restTop, topOf(it));
                    toRest.push_back(std::move(it));
                }
            }
        };
        split(g.rects, here.rects, rest.rects);
        split(g.images, here.images, rest.images);
        split(g.lines, here.lines, rest.lines);
        split(g.texts, here.texts, rest.texts);
        // An item taller than a whole page is placed anyway rather than
        // pushing pages forever.
        if (here.empty() && y_ <= bodyTop_ + kEps) {
            page_->content.append(std::move(rest), def_.page.marginLeft + x, y_ - offset);
            y_ += height - offset;
            return;
        }
        page_->content.append(std::move(here), def_.page.marginLeft + x, y_ - offset);
        if (rest.empty()) {
            y_ += std::max(0.0, height - offset);
            return;
        }
        // A header that runs over pages stays where it began: what was held
        // to move with the next band belongs to a page already handed out.
        held_.clear();
        finishPage();
        newPage();
        offset = restTop;
        g = std::move(rest);
    }
}

void ReportRun::printBand(Band& band, const RowContext& ctx, double x, const OutlineEntry* outline,
                          Keep keep) {
    ensurePage();
    RowContext c = ctx;
    c.pageNumber = def_.pageNumber;
    c.bandWidth = def_.page.printableWidth() - x;  // a child report's bands start at its item
    LaidOutBand lb = layoutBand(band, c);
    if (!lb.subReport) {
        place(lb, lb.height, x, outline, keep);
        return;
    }
    // The band's own items first, then the child report's bands flow below,
    // each free to move to the next page. The row heads its child report: a
    // row at a page's foot whose child's title and first row go to the next
    // page goes there with them, not left above rows it cannot be seen with.
    place(lb, std::max(lb.contentBottom, lb.subReportTop), x, outline, Keep::Row);
    printSubReport(*lb.subReport, x + lb.subReport->left);
    held_.clear();  // a child without rows heads nothing
}

void ReportRun::printSubReport(ReportItem& item, double x) {
    if (!item.subReport || !item.subReport->pipeline)
        return;
    ReportDefinition& child = *item.subReport;
    Pipeline& p = *child.pipeline;
    p.open();
    p.first();
    if (p.eof())
        return;
    std::vector<ReportItem*> calcs;
    collectCalcs(child, calcs);
    for (ReportItem* c : calcs) {
        c->total = 0;
        c->totalError = 0;
        c->count = 0;
        c->fieldIndex = -2;
    }
    auto ctx = [&] {
        RowContext c = context(&p, nullptr);
        c.locale = child.locale;
        return c;
    };
    if (child.beforePrint)
        child.beforePrint();
    if (child.title.beforePrint)
        child.title.beforePrint();
    const bool titled = child.title.visible && !child.title.empty();
    if (titled)
        printBand(child.title, ctx(), x, nullptr, Keep::Header);
    {
        // Once the first row stands below the title, a page the rows run on
        // to starts with the title again (not before: a first row that moves
        // to the next page takes the title along).
        struct Restore {
            RepeatedTitle& slot;
            RepeatedTitle saved;
            ~Restore() { slot = saved; }
        } restore{repeatTitle_, repeatTitle_};
        for (; !p.eof(); p.next()) {
            accumulate(calcs, ctx());
            if (child.detail.beforePrint)
                child.detail.beforePrint();
            if (child.detail.visible) {
                printBand(child.detail, ctx(), x);
                if (titled && child.repeatTitle && repeatTitle_.band != &child.title)
                    repeatTitle_ = {&child.title, ctx(), x};
            }
        }
    }
    if (child.summary.beforePrint)
        child.summary.beforePrint();
    if (child.summary.visible && !child.summary.empty())
        printBand(child.summary, ctx(), x);
}

}  // namespace est30::reporting
