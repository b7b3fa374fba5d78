/*
 * Holds a preview's pages by index and keeps at most keptPages_ of them in memory. When one too
 * many is kept, the least recently used page is dropped; if it is not on disk yet, it is first
 * packed with deflate into an unlinked scratch file. at() reads such a page back and keeps it
 * again. Shared groups and images are never written: they stay in groups_ and images_, and the
 * file holds only their indexes, so a record is readable only by this store. When the scratch file
 * fails, pages stay in memory up to pagesWithoutScratch_, then keep() throws a FileError.
 */
#include "PageStore.h"

#include "files/FileError.h"
#include "files/TempNames.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <libdeflate.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace est30::reporting {
namespace {

template <typename T>
void put(std::string& out, const T& v) {
    // The value's bytes in host order and layout; get() copies them back the same way.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void putText(std::string& out, const QString& s) {
    // The length in UTF-16 units, then the raw units.
    put(out, static_cast<uint32_t>(s.size()));
    out.append(reinterpret_cast<const char*>(s.constData()), size_t(s.size()) * sizeof(QChar));
}

[[noreturn]] void cutShort() { throw std::runtime_error("preview scratch file cut short"); }

template <typename T>
T get(const char*& p, const char* end) {
    T v;
    // Each read is checked against the buffer's end, so a short or damaged record throws instead
    // of reading past it.
    if (size_t(end - p) < sizeof v)
        cutShort();
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

QString getText(const char*& p, const char* end) {
    const auto n = get<uint32_t>(p, end);
    // Divides the remaining bytes rather than multiplying n, which a damaged count could overflow.
    if (size_t(end - p) / sizeof(QChar) < n)
        cutShort();
    QString s(reinterpret_cast<const QChar*>(p), qsizetype(n));
    p += size_t(n) * sizeof(QChar);
    return s;
}

}  // namespace

PageStore::PageStore(int keptPages, QString folder)
    : keptPages_(std::max(keptPages, 1)), folder_(folder.isEmpty() ? files::temporaryFolder() : std::move(folder)) {}

PageStore::~PageStore() {
    closeFile();
    if (compressor_)
        libdeflate_free_compressor(compressor_);
    if (decompressor_)
        libdeflate_free_decompressor(decompressor_);
}

void PageStore::closeFile() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Back to zero, so the next spill opens a new file and writes from its start.
    fileSize_ = 0;
}

void PageStore::clear() {
    closeFile();
    spillFailed_ = false;
    spillError_ = 0;
    // Offsets, groups and images describe the closed file's records and go with it.
    offsets_.clear();
    kept_.clear();
    groups_.clear();
    groupIndex_.clear();
    images_.clear();
    imageIndex_.clear();
}

void PageStore::append(PagePtr page) {
    const int index = size();
    // The new slot in offsets_ gives the page its index before keep() may spill an older one.
    offsets_.emplace_back();
    keep(index, std::move(page));
}

PagePtr PageStore::at(int index) {
    if (index < 0 || index >= size())
        return nullptr;
    const auto it = kept_.find(index);
    if (it != kept_.end()) {
        // Each access takes a new clock_ value; keep() compares these to find the least recently
        // used page.
        it->second.used = ++clock_;
        return it->second.page;
    }
    // Read back from the scratch file and kept again, which may push another page out.
    PagePtr page = load(index);
    keep(index, page);
    return page;
}

void PageStore::keep(int index, PagePtr page) {
    kept_[index] = {std::move(page), ++clock_};
    if (spillFailed_) {
        // Pages read back from the scratch file may leave memory again; a
        // new one may not, and past the limit the run ends here.
        if (int(kept_.size()) > pagesWithoutScratch_ && !dropOldestStored(index) && offsets_[size_t(index)].offset < 0)
            throw files::FileError(
                i18n::moduleText("Não há espaço para as páginas da visualização na pasta %1: %2. As %3 páginas geradas podem ser vistas; imprima ou exporte o relatório para tê-lo inteiro.")
                    .arg(QDir::toNativeSeparators(folder_), QString::fromLocal8Bit(std::strerror(spillError_)))
                    .arg(size()));
        return;
    }
    // With keptPages_ 3, appending a fourth page leaves four kept; page 0, stamped first, is
    // written out and dropped.
    if (int(kept_.size()) <= keptPages_)
        return;
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->second.used < oldest->second.used)
            oldest = it;
    // A page already read back from the file is only dropped; only a page never written is
    // spilled.
    if (offsets_[size_t(oldest->first)].offset < 0) {
        // The reason reported when spill() throws without setting one of its own.
        spillError_ = EIO;
        try {
            spill(oldest->first, *oldest->second.page);
        } catch (...) {
            // No room for the scratch file: the pages stay in memory, as
            // they would without it, and the preview goes on, up to a point.
            spillFailed_ = true;
            // Returns before the erase, so the oldest page stays in memory.
            return;
        }
    }
    kept_.erase(oldest);
}

// Drops the least recently used page already on disk, other than except; false when none
// qualifies.
bool PageStore::dropOldestStored(int except) {
    auto oldest = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->first != except && offsets_[size_t(it->first)].offset >= 0 &&
            (oldest == kept_.end() || it->second.used < oldest->second.used))
            oldest = it;
    if (oldest == kept_.end())
        return false;
    kept_.erase(oldest);
    return true;
}

void PageStore::spill(int index, const Page& page) {
    if (fd_ < 0) {
        // Unlinked at once: nothing is left behind, even by a killed host.
        QByteArray pattern = QFile::encodeName(files::tempPattern(folder_, QString()));
        // mkstemp creates and opens the file; unlinking it at once leaves the open descriptor as
        // its only reference.
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) {
            spillError_ = errno;
            throw std::runtime_error("no preview scratch file");
        }
        ::unlink(pattern.constData());
    }
    // Level 1, libdeflate's fastest, allocated once and reused.
    if (!compressor_ && !(compressor_ = libdeflate_alloc_compressor(1)))
        throw std::bad_alloc();
    // buffer_ and packed_ are shared with load(); at() finishes load() before keep() can spill and
    // overwrite them.
    buffer_.clear();
    put(buffer_, int32_t(page.number));
    put(buffer_, page.widthMm);
    put(buffer_, page.heightMm);
    put(buffer_, uint32_t(page.shared.size()));
    for (const auto& g : page.shared) {
        // Groups are matched by pointer: a header shared by 100 pages goes into groups_ once and
        // is written as the same index each time.
        auto [it, added] = groupIndex_.try_emplace(g.get(), uint32_t(groups_.size()));
        if (added)
            groups_.push_back(g);
        put(buffer_, it->second);
    }
    writeGroup(buffer_, page.content);
    put(buffer_, uint32_t(page.outline.size()));
    for (const OutlineEntry& e : page.outline) {
        put(buffer_, int32_t(e.level));
        put(buffer_, e.y);
        putText(buffer_, e.title);
    }
    // Pages are mostly repeated words and coordinates: packed, a page
    // takes a few kilobytes of disk instead of some twenty.
    packed_.resize(libdeflate_deflate_compress_bound(compressor_, buffer_.size()));
    const size_t packed =
        libdeflate_deflate_compress(compressor_, buffer_.data(), buffer_.size(), packed_.data(), packed_.size());
    if (packed == 0)
        throw std::runtime_error("preview page not packed");
    // pwrite may write less than asked or be interrupted; the loop resumes at the unwritten part,
    // and a zero write counts as a full disk.
    for (size_t done = 0; done < packed;) {
        const ssize_t n = ::pwrite(fd_, packed_.data() + done, packed - done, off_t(fileSize_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            spillError_ = n < 0 ? errno : ENOSPC;
            throw std::runtime_error("preview scratch file not written");
        }
        done += size_t(n);
    }
    // Recorded only after the whole record is written, so a failed write leaves fileSize_ as it
    // was and the next spill overwrites the partial bytes.
    offsets_[size_t(index)] = {int64_t(fileSize_), uint32_t(packed), uint32_t(buffer_.size())};
    fileSize_ += packed;
}

PagePtr PageStore::load(int index) {
    const Stored& where = offsets_[size_t(index)];
    if (where.offset < 0 || fd_ < 0)
        throw std::logic_error("page neither kept nor stored");
    packed_.resize(where.packed);
    for (size_t done = 0; done < packed_.size();) {
        // Same resumption as the write; zero bytes means the file ends before the record does.
        const ssize_t n = ::pread(fd_, packed_.data() + done, packed_.size() - done, off_t(where.offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cutShort();
        done += size_t(n);
    }
    if (!decompressor_ && !(decompressor_ = libdeflate_alloc_decompressor()))
        throw std::bad_alloc();
    // The unpacked size recorded at spill time; given no actual-size output, libdeflate fails
    // unless the data fills the buffer exactly.
    buffer_.resize(where.size);
    if (libdeflate_deflate_decompress(decompressor_, packed_.data(), packed_.size(), buffer_.data(), buffer_.size(),
                                      nullptr) != LIBDEFLATE_SUCCESS)
        cutShort();
    const char* p = buffer_.data();
    const char* end = p + buffer_.size();
    auto page = std::make_shared<Page>();
    // Fields are read back in the order spill() wrote them.
    page->number = get<int32_t>(p, end);
    page->widthMm = get<double>(p, end);
    page->heightMm = get<double>(p, end);
    const auto shared = get<uint32_t>(p, end);
    for (uint32_t i = 0; i < shared; ++i) {
        const auto g = get<uint32_t>(p, end);
        // An index past groups_ is treated as a damaged record.
        if (g >= groups_.size())
            cutShort();
        page->shared.push_back(groups_[g]);
    }
    readGroup(p, end, page->content);
    const auto outline = get<uint32_t>(p, end);
    for (uint32_t i = 0; i < outline; ++i) {
        OutlineEntry e;
        e.level = get<int32_t>(p, end);
        e.y = get<double>(p, end);
        e.title = getText(p, end);
        page->outline.push_back(std::move(e));
    }
    return page;
}

void PageStore::writeGroup(std::string& out, const DisplayGroup& g) {
    put(out, uint32_t(g.rects.size()));
    for (const RectItem& r : g.rects) {
        // The comma operator writes x, y, w and h left to right, the order readGroup reads them.
        put(out, r.x), put(out, r.y), put(out, r.w), put(out, r.h);
        put(out, uint32_t(r.fill));
    }
    put(out, uint32_t(g.images.size()));
    for (const ImageItem& im : g.images) {
        put(out, im.x), put(out, im.y), put(out, im.w), put(out, im.h);
        // Images are matched by cacheKey(), so a logo on every page goes into images_ once and is
        // written as an index.
        auto [it, added] = imageIndex_.try_emplace(im.image.cacheKey(), uint32_t(images_.size()));
        if (added)
            images_.push_back(im.image);
        put(out, it->second);
    }
    put(out, uint32_t(g.lines.size()));
    for (const LineItem& l : g.lines) {
        put(out, l.x1), put(out, l.y1), put(out, l.x2), put(out, l.y2);
        put(out, l.widthPt);
        put(out, uint32_t(l.color));
    }
    put(out, uint32_t(g.texts.size()));
    for (const TextRun& t : g.texts) {
        put(out, int32_t(t.font));
        put(out, t.sizePt);
        put(out, t.x), put(out, t.baseline);
        put(out, uint32_t(t.color));
        putText(out, t.text);
    }
}

void PageStore::readGroup(const char*& p, const char* end, DisplayGroup& g) const {
    const auto rects = get<uint32_t>(p, end);
    for (uint32_t i = 0; i < rects; ++i) {
        RectItem r;
        // The comma operator reads the four values left to right, matching writeGroup.
        r.x = get<double>(p, end), r.y = get<double>(p, end), r.w = get<double>(p, end), r.h = get<double>(p, end);
        r.fill = get<uint32_t>(p, end);
        g.rects.push_back(r);
    }
    const auto images = get<uint32_t>(p, end);
    for (uint32_t i = 0; i < images; ++i) {
        ImageItem im;
        im.x = get<double>(p, end), im.y = get<double>(p, end), im.w = get<double>(p, end), im.h = get<double>(p, end);
        const auto k = get<uint32_t>(p, end);
        if (k >= images_.size())
            cutShort();
        im.image = images_[k];
        g.images.push_back(std::move(im));
    }
    const auto lines = get<uint32_t>(p, end);
    for (uint32_t i = 0; i < lines; ++i) {
        LineItem l;
        l.x1 = get<double>(p, end), l.y1 = get<double>(p, end), l.x2 = get<double>(p, end), l.y2 = get<double>(p, end);
        l.widthPt = get<float>(p, end);
        l.color = get<uint32_t>(p, end);
        g.lines.push_back(l);
    }
    const auto texts = get<uint32_t>(p, end);
    g.texts.reserve(texts);
    for (uint32_t i = 0; i < texts; ++i) {
        TextRun t;
        t.font = get<int32_t>(p, end);
        t.sizePt = get<float>(p, end);
        t.x = get<double>(p, end), t.baseline = get<double>(p, end);
        t.color = get<uint32_t>(p, end);
        t.text = getText(p, end);
        g.texts.push_back(std::move(t));
    }
}

}  // namespace est30::reporting
