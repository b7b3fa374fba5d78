#pragma once
// Rows of a data-access Query. The query is not owned; open() opens it when
// it is closed, and first() re-reads it from the start (a unidirectional
// query runs its statement again).
#include "Pipeline.h"

#include <QHash>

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

private:
    db::Query& query_;
    // Report items look fields up by name on every row.
    mutable QHash<QString, int> indexes_;
};

}  // namespace est30::reporting
