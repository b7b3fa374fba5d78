#pragma once
// Writes a PDF file page by page: each page goes to the file as it comes
// and is not kept; shared page parts become one Form XObject, each picture
// one Image XObject; fonts, the outline and the page tree follow at the end.
#include "DisplayList.h"
#include "PdfContent.h"
#include "PdfFonts.h"
#include "SpillFile.h"
#include "files/AtomicFile.h"

#include <QString>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace est30::reporting {

class PdfWriter {
public:
    static constexpr int kOffsetWindow = 65536;

    // Writes into a temporary file beside path, renamed over path by
    // finish(); a failed or abandoned run leaves path as it was. Throws
    // files::FileError for a target that must not be replaced.
    // offsetWindow: how many object offsets stay in memory (tests make it
    // small to cross it often).
    explicit PdfWriter(const QString& path, const QString& title = QStringLiteral("Report"),
                       int offsetWindow = kOffsetWindow);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Queues the page; a second thread turns it into PDF and writes it
    // while the caller lays out the next one. At most a few pages wait.
    void addPage(PagePtr page);
    // Fonts, outline, page tree, cross-reference table, then the file
    // replaces the target. Throws on a write error (files::FileError), or
    // with the failure of a queued page.
    void finish();
    int pageCount() const { return pageCount_; }

    // Low-level object output, used by the font embedding.
    int reserve();
    void writeObject(int id, const std::string& body);
    // dictEntries go inside the stream's dictionary next to /Length.
    void writeStream(int id, const std::string& dictEntries, const std::string& data, bool compress);

private:
    void writePage(const Page& page);
    void setOffset(int id, unsigned long long offset);
    void writePageTree();
    void writeXref();
    void work();
    void stopWorker();
    void put(const char* data, size_t n);
    void put(const std::string& s) { put(s.data(), s.size()); }
    std::string resourcesDict(const PdfResourceUse& use) const;
    int formFor(const std::shared_ptr<const DisplayGroup>& g, double widthPt, double heightPt);
    int imageFor(const QImage& image);
    void writeOutline(int rootId);
    PdfContentHooks hooks();

    QString title_;
    // The stream's buffer outlives the file it buffers: a run that fails
    // closes the file in target_'s destructor, and that close flushes it.
    std::vector<char> buffer_;
    files::AtomicFile target_;
    std::FILE* file_ = nullptr;
    unsigned long long offset_ = 0;
    // Where each object starts, by id (0: not written): the ids below
    // window_'s first go to offsets_ on disk, so a document of any length
    // keeps the same few hundred kilobytes.
    int nextId_ = 3;  // 0 unused, 1 catalog, 2 page tree
    int windowBase_ = 0;
    std::vector<unsigned long long> window_;
    SpillFile offsets_;
    libdeflate_compressor* fast_ = nullptr;
    libdeflate_compressor* strong_ = nullptr;
    std::vector<char> zbuf_;
    std::string scratch_;
    PdfFonts fonts_;
    PdfTextCache texts_;  // the writing thread's
    SpillFile pages_;    // page object ids, in order
    int pageObjects_ = 0;
    SpillFile outline_;  // entries as pages bring them: level, page id, y, title
    long long outlineEntries_ = 0;
    std::map<const DisplayGroup*, std::pair<std::shared_ptr<const DisplayGroup>, int>> forms_;
    std::map<qint64, int> images_;
    bool finished_ = false;
    int pageCount_ = 0;

    std::mutex mutex_;
    std::condition_variable cv_;
    // Room for bursts: with the statement, the histories, the layout and
    // this writer on two cores, a queue of 8 made the layout and the writer
    // wait for each other page by page while the cores stood half idle.
    static constexpr size_t kQueueLimit = 64;
    std::deque<PagePtr> queue_;
    std::vector<PagePtr> written_;  // freed by the producer at its next page
    bool stopping_ = false;
    bool workerWaiting_ = false;
    bool producerWaiting_ = false;
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace est30::reporting
