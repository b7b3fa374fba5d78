#pragma once
// The bulk of the demo plant: lots in production order, with their pallets,
// block and unblock history, deboning weighings, receptions and returns.
#include "server/DemoDatabase.h"
#include "server/DemoPlant.h"

#include <functional>

namespace est30::server {

// Writes lots 1..count. progress(done) is called every few thousand lots.
void insertLots(sqlite3* db, const Plant& plant, qint64 count, DemoRandom& rng, DemoSummary& summary,
                const std::function<void(qint64)>& progress);

}  // namespace est30::server
