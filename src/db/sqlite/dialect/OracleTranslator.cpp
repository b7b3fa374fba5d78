// The translator the SQLite driver holds, one per connection: parse, rewrite,
// remember the result by text.
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Parser.h"
#include "db/sqlite/dialect/SchemaInfo.h"

namespace est30::db::sqlite {

namespace {
// Lookups produce a new text per search; past this many the cache starts over.
constexpr qsizetype kCacheLimit = 2000;
}  // namespace

QString mappedTableName(const QString& schema, const QString& object)
{
    return schema.toUpper() + QLatin1String("__") + object.toUpper();
}

OracleTranslator::OracleTranslator(Catalog catalog, sqlite3* db)
    : catalog_(std::move(catalog)), schema_(std::make_unique<dialect::SchemaInfo>(db))
{
    QHash<QString, Routine> upper;
    for (auto it = catalog_.routines.cbegin(); it != catalog_.routines.cend(); ++it)
        upper.insert(it.key().toUpper(), it.value());
    catalog_.routines = upper;
    QSet<QString> schemas;
    for (const QString& s : std::as_const(catalog_.schemas))
        schemas.insert(s.toUpper());
    catalog_.schemas = schemas;
    windowAggregates_ = qEnvironmentVariable("EST30_DIALECT_WINDOW_AGGREGATES") == QLatin1String("1");
}

void OracleTranslator::setWindowAggregates(bool on)
{
    if (on != windowAggregates_)
        clearCache();
    windowAggregates_ = on;
}

OracleTranslator::~OracleTranslator() = default;

const Translation& OracleTranslator::translate(const QString& oracleSql)
{
    if (last_ && oracleSql == lastText_)
        return *last_;
    auto it = cache_.constFind(oracleSql);
    if (it != cache_.constEnd()) {
        last_ = it.value();
        lastText_ = oracleSql;
        return *last_;
    }
    dialect::Parser parser(oracleSql);
    const dialect::Statement st = parser.parseStatement();
    dialect::Emitter emitter(catalog_, *schema_, oracleSql, windowAggregates_);
    auto t = std::make_shared<const Translation>(emitter.translate(st));
    if (t->kind == Translation::Kind::SetRole) {
        // Not kept by text: the text holds a password.
        lastRole_ = t;
        return *t;
    }
    if (cache_.size() >= kCacheLimit) {
        // Keep the entries alive for callers still holding a reference.
        retired_ = std::move(cache_);
        cache_.clear();
    }
    cache_.insert(oracleSql, t);
    last_ = t;
    lastText_ = oracleSql;
    return *t;
}

void OracleTranslator::clearCache()
{
    retired_ = std::move(cache_);
    cache_.clear();
    last_.reset();
    lastText_.clear();
    schema_->clear();
}

}  // namespace est30::db::sqlite
