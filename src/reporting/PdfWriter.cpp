#include "PdfWriter.h"

#include "Units.h"
#include "files/FileError.h"

#include <QFile>
#include <QPainter>
#include <libdeflate.h>

#include <cerrno>
#include <stdexcept>

namespace est30::reporting {
namespace {

std::string utf16Title(const QString& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    out.reserve(out.size() + 4 * size_t(s.size()) + 1);
    for (QChar c : s) {
        const char16_t u = c.unicode();
        out += hex[u >> 12];
        out += hex[(u >> 8) & 0xF];
        out += hex[(u >> 4) & 0xF];
        out += hex[u & 0xF];
    }
    return out + ">";
}

std::string ref(int id) { return std::to_string(id) + " 0 R"; }

}  // namespace

PdfWriter::PdfWriter(const QString& path, const QString& title) : title_(title), target_(path) {
    file_ = target_.stream();
    buffer_.resize(1 << 20);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    // Level 1 for page streams (most of the time goes to compression), a
    // stronger level for the few font streams.
    fast_ = libdeflate_alloc_compressor(1);
    strong_ = libdeflate_alloc_compressor(6);
    offsets_.assign(3, 0);  // 0 unused, 1 catalog, 2 page tree
    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    worker_ = std::thread([this] { work(); });
}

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
            wake = producerWaiting_;
        }
        // A wake-up is a system call; most pages nobody is waiting.
        if (wake)
            cv_.notify_all();
    }
}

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

PdfWriter::~PdfWriter() {
    stopWorker();
    if (fast_)
        libdeflate_free_compressor(fast_);
    if (strong_)
        libdeflate_free_compressor(strong_);
}

void PdfWriter::put(const char* data, size_t n) {
    // A full disk ends the run at once rather than after every page.
    if (n && std::fwrite(data, 1, n, file_) != n)
        throw files::FileError::writeFailed(target_.target(), errno ? errno : EIO);
    offset_ += n;
}

int PdfWriter::reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfWriter::writeObject(int id, const std::string& body) {
    offsets_.at(static_cast<size_t>(id)) = offset_;
    put(std::to_string(id) + " 0 obj\n");
    put(body);
    put("\nendobj\n");
}

void PdfWriter::writeStream(int id, const std::string& dictEntries, const std::string& data, bool compress) {
    offsets_.at(static_cast<size_t>(id)) = offset_;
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

PdfContentHooks PdfWriter::hooks() {
    PdfContentHooks h;
    h.font = [this](const TextRun& run, const GlyphList& glyphs) { return fonts_.use(*this, run, glyphs); };
    h.image = [this](const QImage& img) { return imageFor(img); };
    return h;
}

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
    written.swap(written_);
    // The writer is usually the faster one and sleeps; waking it is a system
    // call, so it gets pages a few at a time (finish() wakes it for the rest).
    const bool wake = workerWaiting_ && queue_.size() >= kQueueLimit / 2;
    lock.unlock();
    if (wake)
        cv_.notify_all();
}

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
    pages_.push_back(id);
    for (const OutlineEntry& e : page.outline)
        outline_.push_back({e.level, e.title, id, h - mmToPt(e.y)});
}

void PdfWriter::writeOutline(int rootId) {
    // Nodes nest by level; each remembers its parent and its children.
    struct Node {
        int id, parent;
        std::vector<int> kids;  // indexes into nodes
    };
    std::vector<Node> nodes(outline_.size());
    std::vector<int> top, stack;
    for (size_t i = 0; i < outline_.size(); ++i) {
        nodes[i].id = reserve();
        while (!stack.empty() && outline_[size_t(stack.back())].level >= outline_[i].level)
            stack.pop_back();
        nodes[i].parent = stack.empty() ? -1 : stack.back();
        (stack.empty() ? top : nodes[size_t(stack.back())].kids).push_back(int(i));
        stack.push_back(int(i));
    }
    auto writeSiblings = [&](const std::vector<int>& sibs, int parentId) {
        for (size_t k = 0; k < sibs.size(); ++k) {
            const size_t i = size_t(sibs[k]);
            const OutlineNode& o = outline_[i];
            std::string d = "<< /Title " + utf16Title(o.title) + " /Parent " + ref(parentId);
            if (k > 0)
                d += " /Prev " + ref(nodes[size_t(sibs[k - 1])].id);
            if (k + 1 < sibs.size())
                d += " /Next " + ref(nodes[size_t(sibs[k + 1])].id);
            if (!nodes[i].kids.empty())
                d += " /First " + ref(nodes[size_t(nodes[i].kids.front())].id) + " /Last " +
                     ref(nodes[size_t(nodes[i].kids.back())].id) + " /Count -" + std::to_string(nodes[i].kids.size());
            d += " /Dest [" + ref(o.page) + " /XYZ 0 ";
            appendNumber(d, o.yPt);
            d += " null] >>";
            writeObject(nodes[i].id, d);
        }
    };
    writeSiblings(top, rootId);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!nodes[i].kids.empty())
            writeSiblings(nodes[i].kids, nodes[i].id);
    writeObject(rootId, "<< /Type /Outlines /First " + ref(nodes[size_t(top.front())].id) + " /Last " +
                            ref(nodes[size_t(top.back())].id) + " /Count " + std::to_string(top.size()) + " >>");
}

void PdfWriter::finish() {
    if (finished_)
        return;
    finished_ = true;
    stopWorker();
    if (error_)
        std::rethrow_exception(error_);
    if (pages_.empty()) {
        // A document needs a page; an empty report gives one blank A4 page.
        writePage(Page());
        pageCount_ = 1;
    }
    fonts_.writeAll(*this);
    std::string kids;
    for (int id : pages_)
        kids += ref(id) + " ";
    writeObject(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>");
    int outlineRoot = 0;
    if (!outline_.empty()) {
        outlineRoot = reserve();
        writeOutline(outlineRoot);
    }
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R" +
                       (outlineRoot ? " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines" : std::string()) +
                       " >>");
    const int info = reserve();
    writeObject(info, "<< /Title " + utf16Title(title_) + " /Producer (EST30) >>");

    const unsigned long long xref = offset_;
    put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char line[24];
    for (size_t i = 1; i < offsets_.size(); ++i) {
        std::snprintf(line, sizeof line, "%010llu 00000 n \n", offsets_[i]);
        put(line, 20);
    }
    put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info " + ref(info) +
        " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    file_ = nullptr;
    target_.commit();
}

}  // namespace est30::reporting
