#include "QueryPipeline.h"

#include "db/Query.h"

namespace est30::reporting {

void QueryPipeline::open() {
    if (!query_.Active())
        query_.Open();
}

void QueryPipeline::first() {
    open();
    query_.First();
}

void QueryPipeline::next() { query_.Next(); }

bool QueryPipeline::eof() const { return !query_.Active() || query_.Eof(); }

int QueryPipeline::fieldCount() const { return query_.FieldCount(); }

int QueryPipeline::fieldIndex(const QString& name) const {
    if (literalsSerial_ != query_.openSerial()) {
        literals_.clear();
        literalsSerial_ = query_.openSerial();
    }
    const bool literal = !name.isNull() && !name.data_ptr().isMutable();
    if (literal)
        for (const Literal& l : literals_)
            if (l.text == name.constData() && l.size == name.size())
                return l.index;
    const int index = lookUp(name);
    if (literal && literals_.size() < 64)
        literals_.push_back({name.constData(), name.size(), index});
    return index;
}

int QueryPipeline::lookUp(const QString& name) const {
    // The remembered position is checked against the query's current
    // columns: its statement may have changed since.
    const auto hit = indexes_.constFind(name);
    if (hit != indexes_.cend() && *hit < query_.FieldCount()) {
        const QString& column = query_.column(*hit).name;
        if (column == name || column.compare(name, Qt::CaseInsensitive) == 0)
            return *hit;
    }
    for (int i = 0; i < query_.FieldCount(); ++i)
        if (query_.column(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            indexes_.insert(name, i);
            return i;
        }
    return -1;
}

void QueryPipeline::readRow(std::vector<db::Value>& row) const {
    const int n = query_.FieldCount();
    if (eof()) {
        row.assign(static_cast<size_t>(n), db::Value());
        return;
    }
    row.resize(static_cast<size_t>(n));
    if (n == 0)
        return;
    // The query keeps its row as one array: read in place, not field by
    // field through the query (checked, as a row of another shape would
    // not be one array).
    const db::Value* from = &query_.current(0);
    const bool inPlace = &query_.current(n - 1) == from + (n - 1);
    auto field = [&](int i) -> const db::Value& { return inPlace ? from[i] : query_.current(i); };
    // The texts were made on the reading thread: their headers, which a
    // copy counts on, are fetched a few fields ahead instead of waited for.
    constexpr int kAhead = 4;
    auto fetch = [&](int i) {
        if (i < n)
            __builtin_prefetch(const_cast<QString&>(field(i).textRef()).data_ptr().d_ptr(), 1);
    };
    for (int i = 0; i < kAhead; ++i)
        fetch(i);
    for (int i = 0; i < n; ++i) {
        fetch(i + kAhead);
        row[static_cast<size_t>(i)] = field(i);
    }
}

db::Value QueryPipeline::value(int index) const {
    if (eof() || index < 0 || index >= query_.FieldCount())
        return {};
    return query_.current(index);
}

}  // namespace est30::reporting
