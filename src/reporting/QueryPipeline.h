#pragma once
// Rows of a data-access Query. The query is not owned; open() opens it when
// it is closed, and first() re-reads it from the start (a unidirectional
// query runs its statement again).
#include "Pipeline.h"

#include <QHash>
#include <cstdint>
#include <vector>

namespace est30::db { class Query; }

namespace est30::reporting {

class QueryPipeline : public Pipeline {
public:
    explicit QueryPipeline(db::Query& query) : query_(query) {}

    db::Query& query() const { return query_; }

    void open() override;
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldCount() const override;
    int fieldIndex(const QString& name) const override;
    db::Value value(int index) const override;
    void readRow(std::vector<db::Value>& row) const override;

private:
    int lookUp(const QString& name) const;

    db::Query& query_;
    // Report items look fields up by name on every row.
    mutable QHash<QString, int> indexes_;
    // Names written in the code (QStringLiteral: static text, never freed)
    // are known by their address while the query stays open: the
    // print-time handlers ask for the same few fields on every row. (The
    // module makes no names with QString::fromRawData, whose text could go.)
    struct Literal {
        const QChar* text;
        qsizetype size;
        int index;
    };
    mutable std::vector<Literal> literals_;
    mutable uint64_t literalsSerial_ = 0;
};

}  // namespace est30::reporting
