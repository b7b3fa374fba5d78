#pragma once
// The fonts a report names, resolved to font files once per process.
// "Arial" stands for Liberation Sans, which has the same metrics.
#include "FontFace.h"

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace est30::reporting {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
};

class FontLibrary {
public:
    static FontLibrary& instance();

    // Index of the face for family/bold/italic; loads it on first use.
    // Throws std::runtime_error when no file can be found.
    int faceIndex(const QString& family, bool bold, bool italic);
    int faceIndex(const FontSpec& f) { return faceIndex(f.family, f.bold, f.italic); }
    const FontFace& face(int index) const;

    // The file that stands for a family and style ("Arial" bold ->
    // .../LiberationSans-Bold.ttf); empty when none is installed.
    static QString resolveFile(const QString& family, bool bold, bool italic);

private:
    static constexpr int kMaxFaces = 64;
    struct Alias {
        QString family;
        bool bold, italic;
        int index;
    };
    mutable std::mutex mutex_;
    // Slots are filled once and never freed, so face() needs no lock.
    std::array<std::unique_ptr<FontFace>, kMaxFaces> faces_;
    std::array<QString, kMaxFaces> paths_;
    std::atomic<int> count_{0};
    std::vector<Alias> aliases_;  // family/style already resolved
};

}  // namespace est30::reporting
