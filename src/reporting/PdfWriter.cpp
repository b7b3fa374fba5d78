/*
 * Streams a PDF into a temporary file. addPage queues pages, and a worker thread turns each one
 * into a content stream and a page object while the caller lays out the next page. Objects get ids
 * from reserve(), and their byte offsets are held in a window in memory; older offsets, page ids
 * and outline entries go to scratch files, so memory stays flat however long the report is. Shared
 * page parts and pictures are written once and cached by identity. finish() drains the worker,
 * writes fonts, page tree, outline, catalog, info and the cross-reference table, and then commits
 * the file.
 */
#include "PdfWriter.h"

#include "Units.h"
#include "files/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>

namespace est30::reporting {
namespace {

// A bookmark's title is a group's value as the page prints it: a line
// break or another control character of the data (a traceability code
// pasted with its CR LF) reads as one blank, not as a broken title in the
// viewer's panel.
bool breaksTitle(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029; }

// Builds a PDF hex string in UTF-16BE behind a byte-order mark, with four hex digits per UTF-16
// unit: "A" becomes <FEFF0041>, and "x\r\ny" becomes <FEFF007800200079> because the CR LF pair
// collapses to one blank.
std::string utf16Title(const QString& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    out.reserve(out.size() + 4 * size_t(s.size()) + 1);
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t u = s.at(i).unicode();
        if (breaksTitle(u)) {
            // A CR followed by LF skips the LF, so the pair yields one blank, not two.
            if (u == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
                ++i;
            u = u' ';
        }
        // u is 16-bit, so u >> 12 is at most 15, and each shift-and-mask picks one hex digit, high
        // nibble first.
        out += hex[u >> 12];
        out += hex[(u >> 8) & 0xF];
        out += hex[(u >> 4) & 0xF];
        out += hex[u & 0xF];
    }
    return out + ">";
}

// An indirect object reference; every object written here has generation 0.
std::string ref(int id) { return std::to_string(id) + " 0 R"; }

}  // namespace

namespace {

// The scratch files go in the temporary file's folder, on the same disk as the output.
QString folderOf(const files::AtomicFile& f) { return QFileInfo(f.tempPath()).absolutePath(); }

}  // namespace

// Members initialise in declaration order, so target_ exists before the three scratch files that
// take its folder and name.
PdfWriter::PdfWriter(const QString& path, const QString& title, int offsetWindow)
    : title_(title), target_(path), offsets_(folderOf(target_), target_.target()),
      pages_(folderOf(target_), target_.target()), outline_(folderOf(target_), target_.target()) {
    file_ = target_.stream();
    // A 1 MiB fully buffered stream turns the many small put() calls into large writes; setvbuf
    // has to come before the first write.
    buffer_.resize(1 << 20);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    // Level 1 for page streams (most of the time goes to compression), a
    // stronger level for the few font streams.
    fast_ = libdeflate_alloc_compressor(1);
    strong_ = libdeflate_alloc_compressor(6);
    // An offsetWindow of zero or less still gets one slot, since reserve() moves through ids in
    // windows of this size.
    window_.assign(size_t(std::max(offsetWindow, 1)), 0);
    // The second comment line, made of bytes above 127, marks the file as binary to tools that
    // sniff it.
    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    // The thread starts last, once every member it touches is ready.
    worker_ = std::thread([this] { work(); });
}

// The worker returns only when stopping_ is set and the queue is empty, so stopWorker() still has
// every queued page written. A page stays at the queue's front while it is written, so it still
// counts against kQueueLimit.
void PdfWriter::work() {
    for (;;) {
        const Page* page = nullptr;
        {
            std::unique_lock lock(mutex_);
            workerWaiting_ = true;
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            workerWaiting_ = false;
            if (queue_.empty())
                return;
            page = queue_.front().get();
        }
        try {
            // After a failure, later pages are skipped but still handed back; the first error is
            // kept for addPage() or finish() to rethrow.
            if (!error_)
                writePage(*page);
        } catch (...) {
            std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        bool wake = false;
        {
            // The page goes back to the thread that built it: freeing its
            // many small blocks here would fight that thread for its heap.
            std::lock_guard lock(mutex_);
            written_.push_back(std::move(queue_.front()));
            queue_.pop_front();
            // Woken once half the queue is free, not for every page.
            wake = producerWaiting_ && queue_.size() <= kQueueLimit / 2;
        }
        // A wake-up is a system call; most pages nobody is waiting.
        if (wake)
            cv_.notify_all();
    }
}

// A second call returns at once, because a joined thread is no longer joinable.
void PdfWriter::stopWorker() {
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

// The worker is stopped before the compressors it uses are freed.
PdfWriter::~PdfWriter() {
    stopWorker();
    if (fast_)
        libdeflate_free_compressor(fast_);
    if (strong_)
        libdeflate_free_compressor(strong_);
}

// Every byte goes through here, so offset_ is the file position recorded for each object's xref
// entry. fwrite need not set errno, hence the EIO fallback.
void PdfWriter::put(const char* data, size_t n) {
    // A full disk ends the run at once rather than after every page.
    if (n && std::fwrite(data, 1, n, file_) != n)
        throw files::FileError::writeFailed(target_.target(), errno ? errno : EIO);
    offset_ += n;
}

// Hands out ids in order. When an id falls past the window, the whole window is saved to offsets_
// at windowBase_ × 8 bytes and the window moves on. With a window of 4, reserving id 4 saves slots
// 0 to 3 at byte 0 and sets windowBase_ to 4.
int PdfWriter::reserve() {
    const int id = nextId_++;
    if (id >= windowBase_ + int(window_.size())) {
        offsets_.writeAt(uint64_t(windowBase_) * sizeof(unsigned long long), window_.data(),
                         window_.size() * sizeof(unsigned long long));
        windowBase_ += int(window_.size());
        std::fill(window_.begin(), window_.end(), 0);
    }
    return id;
}

// An id still inside the window is set in memory. An older id is written straight into its 8-byte
// slot in offsets_, over the value the window flush left there.
void PdfWriter::setOffset(int id, unsigned long long offset) {
    if (id <= 0 || id >= nextId_)
        throw std::logic_error("PDF object id out of range");
    if (id >= windowBase_)
        window_[size_t(id - windowBase_)] = offset;
    else  // reserved long ago (the catalog, the page tree)
        offsets_.writeAt(uint64_t(id) * sizeof offset, &offset, sizeof offset);
}

// The offset is taken before the header, so the xref entry points at "N 0 obj".
void PdfWriter::writeObject(int id, const std::string& body) {
    setOffset(id, offset_);
    put(std::to_string(id) + " 0 obj\n");
    put(body);
    put("\nendobj\n");
}

// Data over 64 KiB uses the level-6 compressor, smaller data level 1. The compress bound makes
// zbuf_ large enough, so a zero result means libdeflate failed. zbuf_ is reused and only grows.
// /Length is the stored, compressed size.
void PdfWriter::writeStream(int id, const std::string& dictEntries, const std::string& data, bool compress) {
    setOffset(id, offset_);
    const char* bytes = data.data();
    size_t len = data.size();
    std::string head = std::to_string(id) + " 0 obj\n<< ";
    if (!dictEntries.empty())
        head += dictEntries + " ";
    if (compress) {
        libdeflate_compressor* c = data.size() > 65536 ? strong_ : fast_;
        const size_t bound = libdeflate_zlib_compress_bound(c, data.size());
        if (zbuf_.size() < bound)
            zbuf_.resize(bound);
        len = libdeflate_zlib_compress(c, data.data(), data.size(), zbuf_.data(), zbuf_.size());
        if (len == 0)
            throw std::runtime_error("compression failed");
        bytes = zbuf_.data();
        head += "/Filter /FlateDecode ";
    }
    head += "/Length " + std::to_string(len) + " >>\nstream\n";
    put(head);
    put(bytes, len);
    put("\nendstream\nendobj\n");
}

// The callbacks capture this and are used by writePage on the writing thread: fonts are embedded
// through fonts_, pictures through imageFor.
PdfContentHooks PdfWriter::hooks() {
    PdfContentHooks h;
    h.font = [this](const TextRun& run, const GlyphList& glyphs) { return fonts_.use(*this, run, glyphs); };
    h.image = [this](const QImage& img) { return imageFor(img); };
    h.texts = &texts_;
    return h;
}

// Fonts are named /F plus the face number, and XObjects by the name the content used; each maps to
// an object reference, e.g. /F3 12 0 R.
std::string PdfWriter::resourcesDict(const PdfResourceUse& use) const {
    std::string r = "<< /ProcSet [/PDF /Text /ImageC]";
    if (!use.fonts.empty()) {
        r += " /Font <<";
        for (const auto& [face, obj] : use.fonts)
            r += " /F" + std::to_string(face) + " " + ref(obj);
        r += " >>";
    }
    if (!use.xobjects.empty()) {
        r += " /XObject <<";
        for (const auto& [name, obj] : use.xobjects)
            r += " /" + name + " " + ref(obj);
        r += " >>";
    }
    return r + " >>";
}

// Cached by QImage::cacheKey, so copies sharing one image's data are written once.
int PdfWriter::imageFor(const QImage& image) {
    auto it = images_.find(image.cacheKey());
    if (it != images_.end())
        return it->second;
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);  // transparent parts print as paper
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    std::string data;
    data.reserve(size_t(rgb.width()) * rgb.height() * 3);
    // Scan lines are padded to 4 bytes (a 5-pixel RGB888 row holds 15 bytes but takes 16), so only
    // width × 3 bytes of each row are copied, giving packed DeviceRGB samples.
    for (int y = 0; y < rgb.height(); ++y)
        data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(rgb.width()) * 3);
    const int id = reserve();
    writeStream(id,
                "/Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) + " /Height " +
                    std::to_string(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                data, true);
    images_[image.cacheKey()] = id;
    return id;
}

// Cached by the group's address. The map also holds the shared_ptr, so the group cannot be freed
// and its address reused by another group while the writer lives. The form's BBox is the page
// size, and its resources are those its own content used.
int PdfWriter::formFor(const std::shared_ptr<const DisplayGroup>& g, double widthPt, double heightPt) {
    auto it = forms_.find(g.get());
    if (it != forms_.end())
        return it->second.second;
    PdfResourceUse use;
    std::string content;
    appendContent(content, *g, heightPt, hooks(), use);
    const int id = reserve();
    std::string dict = "/Type /XObject /Subtype /Form /BBox [0 0 ";
    appendNumber(dict, widthPt);
    dict += ' ';
    appendNumber(dict, heightPt);
    dict += "] /Resources " + resourcesDict(use);
    writeStream(id, dict, content, true);
    forms_[g.get()] = {g, id};
    return id;
}

// Called by the producer thread. A failure in the worker surfaces here at the next page. The wait
// blocks while kQueueLimit pages are queued.
void PdfWriter::addPage(PagePtr page) {
    if (finished_)
        throw std::logic_error("page added after the document was finished");
    std::vector<PagePtr> written;
    std::unique_lock lock(mutex_);
    if (error_)
        std::rethrow_exception(error_);
    producerWaiting_ = true;
    cv_.wait(lock, [this] { return queue_.size() < kQueueLimit; });
    producerWaiting_ = false;
    queue_.push_back(std::move(page));
    ++pageCount_;
    // Pages the worker handed back are taken under the lock and freed when written goes out of
    // scope, after the lock has been released.
    written.swap(written_);
    // The writer is usually the faster one and sleeps; waking it is a system
    // call, so it gets pages a few at a time (finish() wakes it for the rest).
    const bool wake = workerWaiting_ && queue_.size() >= kQueueLimit / 2;
    lock.unlock();
    if (wake)
        cv_.notify_all();
}

// Shared groups are drawn first, each as a Do of its form, and the page's own content is drawn
// over them. The contents stream is reserved before the page object. /Parent is always object 2,
// the page tree.
void PdfWriter::writePage(const Page& page) {
    const double w = mmToPt(page.widthMm), h = mmToPt(page.heightMm);
    PdfResourceUse use;
    scratch_.clear();
    for (const auto& g : page.shared) {
        const int form = formFor(g, w, h);
        const std::string name = "Fm" + std::to_string(form);
        use.xobjects[name] = form;
        scratch_ += "/" + name + " Do\n";
    }
    appendContent(scratch_, page.content, h, hooks(), use);
    const int contents = reserve();
    writeStream(contents, "", scratch_, true);
    const int id = reserve();
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(dict, w);
    dict += ' ';
    appendNumber(dict, h);
    dict += "] /Resources " + resourcesDict(use) + " /Contents " + ref(contents) + " >>";
    writeObject(id, dict);
    // Page ids go to a scratch file, because only writePageTree needs them, at the end.
    pages_.append(&id, sizeof id);
    ++pageObjects_;
    // Each entry is stored as level and page id (two int32), then y in points measured up from the
    // page's bottom as PDF counts it, then the title length and its UTF-16 units. writeOutline
    // reads them back in this layout.
    for (const OutlineEntry& e : page.outline) {
        const int32_t head[2] = {e.level, id};
        const double y = h - mmToPt(e.y);
        const uint32_t n = uint32_t(e.title.size());
        outline_.append(head, sizeof head);
        outline_.append(&y, sizeof y);
        outline_.append(&n, sizeof n);
        outline_.append(e.title.constData(), n * sizeof(QChar));
        ++outlineEntries_;
    }
}

void PdfWriter::writeOutline(int rootId) {
    // The entries come back in document order, each node's children right
    // after it. Node i gets the id base + i; a node is written once the
    // next entry shows its subtree and its siblings complete, so only the
    // open path of nodes is held.
    const int base = nextId_;
    // Reserving every entry's id here, before any other object, keeps them consecutive, so entry i
    // is base + i.
    for (long long i = 0; i < outlineEntries_; ++i)
        reserve();
    struct Open {
        int id = 0, level = -1, page = 0, parent = 0, prev = 0;
        double yPt = 0;
        QString title;
        int first = 0, last = 0, kids = 0;
    };
    Open root;
    root.id = rootId;
    // root stands for the /Outlines object; entries with no open ancestor become its children.
    std::vector<Open> stack;  // the open path, outermost first
    auto kidOf = [&](Open& parent, int id) {
        if (!parent.kids++)
            parent.first = id;
        parent.last = id;
    };
    // /Count is negative, so each node with children opens collapsed. /Dest shows the page with
    // left 0, top at the entry's y, and null leaving the zoom unchanged.
    auto write = [&](const Open& o, int next) {
        std::string d = "<< /Title " + utf16Title(o.title) + " /Parent " + ref(o.parent);
        if (o.prev)
            d += " /Prev " + ref(o.prev);
        if (next)
            d += " /Next " + ref(next);
        if (o.kids)
            d += " /First " + ref(o.first) + " /Last " + ref(o.last) + " /Count -" + std::to_string(o.kids);
        d += " /Dest [" + ref(o.page) + " /XYZ 0 ";
        appendNumber(d, o.yPt);
        d += " null] >>";
        writeObject(o.id, d);
    };
    // Closes the nodes at or below `level`; the outermost of them is the
    // previous sibling of the node that follows (nextId), if one does.
    auto close = [&](int level, int nextId) {
        int lastClosed = 0;
        while (!stack.empty() && stack.back().level >= level) {
            Open o = std::move(stack.back());
            stack.pop_back();
            // Only the outermost popped node is a sibling of the next entry; deeper ones were last
            // children and get no /Next.
            const bool outermost = stack.empty() || stack.back().level < level;
            write(o, outermost ? nextId : 0);
            if (outermost)
                lastClosed = o.id;
        }
        return lastClosed;
    };
    outline_.rewind();
    for (long long i = 0; i < outlineEntries_; ++i) {
        int32_t head[2];
        double y = 0;
        uint32_t n = 0;
        Open e;
        // A short read means the scratch file holds fewer entries than outlineEntries_ counted.
        if (!outline_.read(head, sizeof head) || !outline_.read(&y, sizeof y) || !outline_.read(&n, sizeof n))
            throw std::runtime_error("outline scratch file cut short");
        e.title.resize(qsizetype(n));
        if (!outline_.read(e.title.data(), n * sizeof(QChar)))
            throw std::runtime_error("outline scratch file cut short");
        e.id = base + int(i);
        e.level = head[0];
        e.page = head[1];
        e.yPt = y;
        // Trace for levels 0, 1, 1, 0 from id b. b+2 closes b+1, which gets /Next b+2 and becomes
        // its /Prev. b+3 closes b+2 with no /Next, then closes b with /Next b+3. So b is b+3's
        // /Prev, and b+1 and b+2 are b's children.
        e.prev = close(e.level, e.id);
        Open& parent = stack.empty() ? root : stack.back();
        e.parent = parent.id;
        kidOf(parent, e.id);
        stack.push_back(std::move(e));
    }
    // INT_MIN is below every level, so this closes the whole open path with no /Next.
    close(std::numeric_limits<int>::min(), 0);
    writeObject(rootId, "<< /Type /Outlines /First " + ref(root.first) + " /Last " + ref(root.last) + " /Count " +
                            std::to_string(root.kids) + " >>");
}

// Object 2 is the /Parent every page names; it is written here, once all page ids and their count
// are known.
void PdfWriter::writePageTree() {
    // As one object, its /Kids streamed from the scratch file.
    setOffset(2, offset_);
    put("2 0 obj\n<< /Type /Pages /Kids [");
    pages_.rewind();
    std::string kids;
    int id = 0;
    while (pages_.read(&id, sizeof id)) {
        kids += ref(id);
        kids += ' ';
        // Kids are flushed in pieces of about 64 KiB, so a huge page count never builds one huge
        // string.
        if (kids.size() >= 65536) {
            put(kids);
            kids.clear();
        }
    }
    put(kids);
    put("] /Count " + std::to_string(pageObjects_) + " >>\nendobj\n");
}

// Each entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, "n" and a
// two-character line end. Object 0 is the free head. Ids below windowBase_ are read back in order
// from offsets_, the rest come from window_, and an id never written reads as offset 0.
void PdfWriter::writeXref() {
    const unsigned long long xref = offset_;
    const int count = nextId_;
    put("xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n");
    char line[24];
    auto entry = [&](unsigned long long offset) {
        std::snprintf(line, sizeof line, "%010llu 00000 n \n", offset);
        put(line, 20);
    };
    offsets_.rewind();
    unsigned long long offset = 0;
    for (int id = 0; id < std::min(windowBase_, count); ++id) {
        if (!offsets_.read(&offset, sizeof offset))
            offset = 0;
        if (id > 0)
            entry(offset);
    }
    for (int id = std::max(windowBase_, 1); id < count; ++id)
        entry(window_[size_t(id - windowBase_)]);
    // The info object is the last id reserved, hence count - 1.
    put("trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R /Info " + ref(count - 1) +
        " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

// A second call returns at once. The worker is stopped first, so every queued page is written, and
// its failure is rethrown before anything more goes into the file.
void PdfWriter::finish() {
    if (finished_)
        return;
    finished_ = true;
    stopWorker();
    if (error_)
        std::rethrow_exception(error_);
    if (pageObjects_ == 0) {
        // A document needs a page; an empty report gives one blank A4 page.
        writePage(Page());
        pageCount_ = 1;
    }
    // Fonts come after every page, since pages register their glyphs through fonts_.use as they
    // are written.
    fonts_.writeAll(*this);
    writePageTree();
    int outlineRoot = 0;
    if (outlineEntries_ > 0) {
        outlineRoot = reserve();
        writeOutline(outlineRoot);
    }
    // Object 1 can be written last because the xref finds it by offset.
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R" +
                       (outlineRoot ? " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines" : std::string()) +
                       " >>");
    const int info = reserve();  // the last object: the trailer names it
    writeObject(info, "<< /Title " + utf16Title(title_) + " /Producer (EST30) >>");
    writeXref();
    file_ = nullptr;
    target_.commit();
}

}  // namespace est30::reporting
