/*
 * Serves rows held in memory as a Pipeline: names are found without regard to case, and
 * out-of-range reads give an empty value.
 */
#include "MemoryPipeline.h"

namespace est30::reporting {

MemoryPipeline::MemoryPipeline(QStringList fields, std::vector<std::vector<db::Value>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

void MemoryPipeline::setRows(std::vector<std::vector<db::Value>> rows) {
    rows_ = std::move(rows);
    // Replacing the rows rewinds the cursor, while addRow leaves it where it is.
    pos_ = 0;
}

int MemoryPipeline::fieldIndex(const QString& name) const {
    // Case-insensitive; when names repeat the first one wins, and -1 means none matched.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

db::Value MemoryPipeline::value(int index) const {
    if (eof() || index < 0)
        return {};
    const auto& row = rows_[static_cast<size_t>(pos_)];
    // A row shorter than the field list reads as empty values in its missing columns.
    return static_cast<size_t>(index) < row.size() ? row[static_cast<size_t>(index)] : db::Value();
}

}  // namespace est30::reporting
