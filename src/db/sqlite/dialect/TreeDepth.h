#pragma once
// How deep a parsed statement is, measured without recursion. The emitter and
// its helpers (outer-join scan, source lookup, the || flattening) walk the tree
// recursively; they only ever see trees this check has let through.
#include "db/sqlite/dialect/Ast.h"

namespace est30::db::sqlite::dialect {

// Deepest path of statements, queries and expressions, counting each node.
int treeDepth(const Statement& st);

// Throws DbError when the statement is deeper than the emitter walks safely.
void checkTreeDepth(const Statement& st);

// What the emitter accepts; the parser's own limit keeps its trees well below.
inline constexpr int kMaxTreeDepth = 1000;

}  // namespace est30::db::sqlite::dialect
