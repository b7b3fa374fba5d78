/*
 * Pipeline over rows in memory: pos_ is the cursor, from 0 to rowCount(), and eof() holds when it
 * reaches the end.
 */
#pragma once
// Rows held in memory: tests and small reports.
#include "Pipeline.h"

#include <QStringList>
#include <vector>

namespace est30::reporting {

class MemoryPipeline : public Pipeline {
public:
    explicit MemoryPipeline(QStringList fields = {}, std::vector<std::vector<db::Value>> rows = {});

    // The cursor does not move: with it at the end of 2 rows, a third row makes eof() false and
    // puts the cursor on that row.
    void addRow(std::vector<db::Value> row) { rows_.push_back(std::move(row)); }
    void setRows(std::vector<std::vector<db::Value>> rows);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int position() const { return pos_; }

    void first() override { pos_ = 0; }
    // Stops at rowCount(), so next() past the end keeps eof() true.
    void next() override { if (pos_ < rowCount()) ++pos_; }
    bool eof() const override { return pos_ >= rowCount(); }
    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    int fieldIndex(const QString& name) const override;
    db::Value value(int index) const override;

private:
    QStringList fields_;
    std::vector<std::vector<db::Value>> rows_;
    int pos_ = 0;
};

}  // namespace est30::reporting
