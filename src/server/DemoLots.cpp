/*
 * Writes the demo plant's lots one id at a time, with the rows that hang off each lot: reception
 * and return items, pallets, sales-order links, block and unblock history and deboning weighings.
 * Lot ids are spread evenly over the plant's days, so ids rise with the production day. One
 * prepared statement per table is reused for every row. Running counters hand out the ids of
 * pallets, history rows, receptions and returns. Every choice is a draw from the one DemoRandom,
 * in an order fixed by the code, so adding or moving a draw changes every later row.
 */
#include "server/DemoLots.h"

#include "server/SqliteStatement.h"

#include <algorithm>

namespace est30::server {

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;

// Times are whole seconds from the first working day's midnight, so that
// stored dates round-trip exactly.
struct Clock {
    // Julian day of the first working day's midnight.
    double origin;
    double at(qint64 seconds) const { return origin + double(seconds) / 86400.0; }
    // Rounds to the nearest second: with origin 2460000.5, day 2460001.0 gives 43200.
    qint64 of(double julianDay) const { return qint64((julianDay - origin) * 86400.0 + 0.5); }
};

struct Writers {
    explicit Writers(sqlite3* db)
        : lot(db, "INSERT INTO KRELO_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, "
                  "ID_TABELA_PCP, ID_ORDEM_VENDA, CODIGO_ALMOXARIFADO, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, ID_PALLET, "
                  "ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO, DATA_PRODUCAO, DATA_ABATE, DATA_IMPRESSA, "
                  "NUMERO_CAIXA, PESO, BLOQUEADO, CANCELADO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
          hist(db, "INSERT INTO KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, "
                   "DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) VALUES (?,?,?,?,?,?)"),
          pallet(db, "INSERT INTO KRELO_PCP__PALLET (ID_PALLET, DATA_ABERTURA, ID_CAMARA) VALUES (?,?,?)"),
          weighing(db, "INSERT INTO KRELO_PEC__PESAGEM_DESOSSA (ID_LOTE_ENTRADA, DATA_PESAGEM, PESO) VALUES (?,?,?)"),
          reception(db, "INSERT INTO KRELO_VEN__ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, "
                        "DATA_RECEPCAO, PESO, NOTA_FISCAL) VALUES (?,?,?,?,?)"),
          returnLot(db, "INSERT INTO KRELO_VEN__LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, CODIGO_EMPRESA, DATA_DEVOLUCAO, "
                        "NOTA_FISCAL, MOTIVO) VALUES (?,?,?,?,?)"),
          returnItem(db, "INSERT INTO KRELO_VEN__ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, "
                         "SEQUENCIAL_PRODUTO, PESO) VALUES (?,?,?,?)")
    {
    }
    // Prepared once and rebound for each row; placeholders are numbered from 1.
    Statement lot, hist, pallet, weighing, reception, returnLot, returnItem;
};

void bindOptional(Statement& st, int col, qint64 v)
{
    // Zero is the "none" value, so every id handed out here starts at 1.
    if (v)
        st.bindInt(col, v);
    else
        st.bindNull(col);
}

// Box weight in grams by kind of product.
qint64 boxGrams(Family f, DemoRandom& rng)
{
    switch (f) {
    case Family::Chilled: return rng.between(18000, 26000);
    case Family::Frozen: return rng.between(20000, 27500);
    case Family::Offal: return rng.between(10000, 20000);
    case Family::Quarter: return rng.between(45000, 110000);
    case Family::Processed: return rng.between(10000, 25000);
    }
    // Reached only by a Family value outside the listed cases.
    return 20000;
}

// These families go to frozen rooms; chilled goods and quarters go to the other rooms.
bool keptFrozen(Family f) { return f == Family::Frozen || f == Family::Offal || f == Family::Processed; }

class LotGenerator {
public:
    // Each room starts with no open pallet, so its first lot opens one. end_ is the last second of
    // the data, which history times are clamped to.
    LotGenerator(sqlite3* db, const Plant& plant, qint64 count, DemoRandom& rng, DemoSummary& summary)
        : w_(db), plant_(plant), count_(count), rng_(rng), summary_(summary), clock_{plant.days.front()},
          end_(clock_.of(plant.endOfData)), openPallet_(plant.rooms.size(), {0, 0})
    {
        for (int l = 0; l < int(plant.lines.size()); ++l) {
            allLines_.push_back(l);
            if (plant.lines[l].active)
                activeLines_.push_back(l);
        }
    }

    void write(qint64 id);

private:
    void writeHistory(qint64 lot, qint64 printed, bool blockedNow);
    void writeOperation(qint64 lot, qint64 when, bool block);
    qint64 palletFor(int room, qint64 when);
    qint64 salesOrderFor(int company, int day);

    Writers w_;
    const Plant& plant_;
    qint64 count_;
    DemoRandom& rng_;
    DemoSummary& summary_;
    Clock clock_;
    qint64 end_;
    std::vector<int> allLines_, activeLines_;
    std::vector<std::pair<qint64, int>> openPallet_;  // per room: pallet id, boxes left
    qint64 nextPallet_ = 1, nextHist_ = 1, nextReception_ = 1, nextReturnItem_ = 1, nextReturnLot_ = 0;
    int returnLotLeft_ = 0;
};

void LotGenerator::write(qint64 id)
{
    const int dayCount = int(plant_.days.size());
    // With 20000 lots over 100 days, ids 1–200 fall on day 0, 201–400 on day 1, and id 20000 on
    // day 99.
    const int day = int((id - 1) * dayCount / count_);
    const qint64 midnight = clock_.of(plant_.days[day]);

    // Who made it: a line (inactive lines only in the first half), its
    // production order of the day, and a product the order planned.
    const bool noLine = rng_.chance(0.015);
    int company, productIx, lineIx = -1, order = 0;
    if (noLine) {
        company = int(rng_.below(qint64(plant_.companies.size())));
        productIx = int(rng_.below(qint64(plant_.products.size())));
    } else {
        const auto& lines = day < dayCount / 2 ? allLines_ : activeLines_;
        lineIx = lines[rng_.below(qint64(lines.size()))];
        const PlantLine& line = plant_.lines[lineIx];
        company = line.company;
        // 97% of lots name the line's production order of the day; 95% of those pick a product the
        // order planned, the rest any product of the line.
        order = rng_.chance(0.97) ? plant_.orderOf[day][lineIx] : 0;
        const bool planned = order && rng_.chance(0.95);
        const auto& pool = planned ? plant_.orderProducts[order] : line.products;
        productIx = pool[rng_.below(qint64(pool.size()))];
    }
    const PlantProduct& product = plant_.products[productIx];
    const PlantCompany& pc = plant_.companies[company];

    const bool cancelled = rng_.chance(0.01);
    const bool blockedNow = rng_.chance(0.02);
    // Lots of the line whose id is 13 are received 60% of the time, others 0.5%.
    const bool received = rng_.chance(lineIx >= 0 && plant_.lines[lineIx].id == 13 ? 0.6 : 0.005);
    // A lot is never both received and returned.
    const bool returned = !received && rng_.chance(0.01);

    // Where it is kept: a room of the company for its kind of product (blocked
    // lots of a company with a quarantine room often go there), an address in
    // the room, a pallet.
    int roomIx = -1;
    if (!rng_.chance(0.03)) {
        std::vector<int> fits, quarantine;
        for (int r : pc.rooms) {
            const PlantRoom& room = plant_.rooms[r];
            if (room.quarantine)
                quarantine.push_back(r);
            else if (room.frozen == keptFrozen(product.family))
                fits.push_back(r);
        }
        // When no room matches the product's temperature, any non-quarantine room of the company
        // is used.
        if (fits.empty())
            for (int r : pc.rooms)
                if (!plant_.rooms[r].quarantine)
                    fits.push_back(r);
        if (blockedNow && !quarantine.empty() && rng_.chance(0.5))
            roomIx = quarantine.front();
        else
            roomIx = fits[rng_.below(qint64(fits.size()))];
    }
    qint64 address = 0;
    if (roomIx >= 0 && !plant_.rooms[roomIx].addresses.empty() && rng_.chance(0.95)) {
        const auto& a = plant_.rooms[roomIx].addresses;
        address = a[rng_.below(qint64(a.size()))];
    }
    // Reads index 1, so each company needs at least two warehouses. Lots without a room get the
    // first or the last one.
    const int warehouse = roomIx >= 0 ? pc.warehouses[1] : pc.warehouses[rng_.chance(0.5) ? 0 : pc.warehouses.size() - 1];

    const qint64 printed = midnight + rng_.between(6 * kHour, 22 * kHour);
    // A pallet opens before the day's first box is printed.
    const qint64 pallet = roomIx >= 0 && rng_.chance(0.9) ? palletFor(roomIx, midnight + 5 * kHour) : 0;
    const qint64 sale = rng_.chance(0.6) ? salesOrderFor(company, day) : 0;
    const qint64 grams = boxGrams(product.family, rng_);

    qint64 slaughter = -1;
    // Received, returned and half of processed lots have no slaughter date. Quarters are
    // slaughtered 0–1 days before the production day, others 1–2 days before.
    if (!received && !returned && !(product.family == Family::Processed && rng_.chance(0.5)))
        slaughter = midnight - (product.family == Family::Quarter ? rng_.between(0, 1) : rng_.between(1, 2)) * kDay;

    qint64 reception = 0;
    // The reception row is written first and is dated the day before; its weight matches the lot's
    // box weight in kilograms.
    if (received) {
        reception = nextReception_++;
        w_.reception.bindInt(1, reception);
        w_.reception.bindInt(2, product.sequential);
        w_.reception.bindDouble(3, clock_.at(midnight - kDay));
        w_.reception.bindDouble(4, double(grams) / 1000.0);
        w_.reception.bindText(5, QStringLiteral("NF %1").arg(700000 + reception));
        w_.reception.run();
    }
    qint64 returnItem = 0;
    if (returned) {
        // Returned lots are grouped into return lots of 2–8 items. nextReturnLot_ is incremented
        // before use, so the first return lot is 1.
        if (returnLotLeft_ == 0) {
            ++nextReturnLot_;
            returnLotLeft_ = int(rng_.between(2, 8));
            w_.returnLot.bindInt(1, nextReturnLot_);
            w_.returnLot.bindInt(2, pc.code);
            w_.returnLot.bindDouble(3, clock_.at(midnight - kDay));
            w_.returnLot.bindText(4, QStringLiteral("NF %1").arg(900000 + nextReturnLot_));
            w_.returnLot.bindStaticText(5, rng_.chance(0.5) ? "Avaria no transporte" : "Divergência de pedido");
            w_.returnLot.run();
        }
        --returnLotLeft_;
        returnItem = nextReturnItem_++;
        w_.returnItem.bindInt(1, returnItem);
        w_.returnItem.bindInt(2, nextReturnLot_);
        w_.returnItem.bindInt(3, product.sequential);
        w_.returnItem.bindDouble(4, double(grams) / 1000.0);
        w_.returnItem.run();
    }

    Statement& lot = w_.lot;
    lot.bindInt(1, id);
    lot.bindInt(2, product.sequential);
    // Stores the line's id, not its index; zero ids are stored as null.
    bindOptional(lot, 3, lineIx >= 0 ? plant_.lines[lineIx].id : 0);
    bindOptional(lot, 4, order);
    bindOptional(lot, 5, sale);
    lot.bindInt(6, warehouse);
    bindOptional(lot, 7, roomIx >= 0 ? plant_.rooms[roomIx].id : 0);
    bindOptional(lot, 8, address);
    bindOptional(lot, 9, pallet);
    bindOptional(lot, 10, reception);
    bindOptional(lot, 11, returnItem);
    lot.bindDouble(12, clock_.at(midnight));
    if (slaughter >= 0)
        lot.bindDouble(13, clock_.at(slaughter));
    else
        lot.bindNull(13);
    lot.bindDouble(14, clock_.at(printed));
    // A box number unique to each lot.
    lot.bindInt(15, 100000000 + id);
    lot.bindDouble(16, double(grams) / 1000.0);
    // Old rows carry null flags, which the module reads as 0.
    if (blockedNow)
        lot.bindInt(17, 1);
    else if (rng_.chance(0.1))
        lot.bindNull(17);
    else
        lot.bindInt(17, 0);
    // Cancelled is drawn independently of blocked, so a lot can be both.
    if (cancelled)
        lot.bindInt(18, 1);
    else if (rng_.chance(0.3))
        lot.bindNull(18);
    else
        lot.bindInt(18, 0);
    lot.run();

    ++summary_.lots;
    summary_.blockedLots += blockedNow ? 1 : 0;
    summary_.cancelledLots += cancelled ? 1 : 0;

    writeHistory(id, printed, blockedNow);

    // Only lines whose description contains "Desossa" weigh lots, 40% of the time, between 10
    // minutes and 2 hours before the print.
    if (lineIx >= 0 && plant_.lines[lineIx].description.contains(QLatin1String("Desossa")) && rng_.chance(0.4)) {
        w_.weighing.bindInt(1, id);
        w_.weighing.bindDouble(2, clock_.at(printed - rng_.between(600, 2 * kHour)));
        w_.weighing.bindDouble(3, double(grams + rng_.between(-200, 200)) / 1000.0);
        w_.weighing.run();
    }
}

// Most lots were blocked once and released; a few twice; some never. About
// 2% are blocked now (a few of them from before the history existed).
void LotGenerator::writeHistory(qint64 lot, qint64 printed, bool blockedNow)
{
    int cycles = 0;
    bool finalBlock = false;
    if (blockedNow) {
        // A few were blocked before the history was kept: no rows at all.
        finalBlock = !rng_.chance(0.02);
        cycles = finalBlock && rng_.chance(0.1) ? 1 : 0;
    } else {
        const int r = int(rng_.below(100));
        // Of lots not blocked now, 80% have one cycle, 5% have two and 15% have none.
        cycles = r < 80 ? 1 : r < 85 ? 2 : 0;
    }
    qint64 t = printed;
    // Each operation follows the one before; what would fall after the
    // period's end is stamped at its last second (ties go by insertion order).
    for (int c = 0; c < cycles; ++c) {
        // Worked example: printed 10:00, block 2 h later at 12:00, release 1 day later. Clamping
        // with the same end keeps each time at or after the one before.
        const qint64 blockAt = std::min(t + rng_.between(kHour, 3 * kDay), end_);
        // A batch release can stamp the unblock with the block's own second.
        const qint64 unblockAt =
            rng_.chance(0.002) ? blockAt : std::min(blockAt + rng_.between(2 * kHour, 10 * kDay), end_);
        writeOperation(lot, blockAt, true);
        writeOperation(lot, unblockAt, false);
        t = unblockAt;
    }
    if (finalBlock)
        writeOperation(lot, std::min(t + rng_.between(kHour, 3 * kDay), end_), true);
}

void LotGenerator::writeOperation(qint64 lot, qint64 when, bool block)
{
    // The reason lists, operators and active sectors must not be empty.
    const auto& reasons = block ? plant_.reasonsBlock : plant_.reasonsUnblock;
    Statement& h = w_.hist;
    h.bindInt(1, nextHist_++);
    h.bindInt(2, lot);
    h.bindDouble(3, clock_.at(when));
    const QString& user = plant_.operators[int(rng_.below(plant_.operators.size()))];
    h.bindText(4, user);
    if (rng_.chance(0.01))
        h.bindNull(5);  // operations recorded before sectors were required
    else
        h.bindInt(5, plant_.sectorsActive[rng_.below(qint64(plant_.sectorsActive.size()))]);
    h.bindInt(6, reasons[rng_.below(qint64(reasons.size()))]);
    h.run();
    ++summary_.historyRows;
}

qint64 LotGenerator::palletFor(int room, qint64 when)
{
    // Each room has one open pallet with a count of boxes left. That count carries across days, so
    // a pallet can hold lots of several days.
    auto& [id, left] = openPallet_[room];
    if (left == 0) {
        id = nextPallet_++;
        // A new pallet takes 30–48 boxes and is dated by the lot that opened it.
        left = int(rng_.between(30, 48));
        w_.pallet.bindInt(1, id);
        w_.pallet.bindDouble(2, clock_.at(when + rng_.between(0, kHour)));
        w_.pallet.bindInt(3, plant_.rooms[room].id);
        w_.pallet.run();
    }
    --left;
    return id;
}

// A sales order of the company created on or before the lot's day, among the
// latest few.
qint64 LotGenerator::salesOrderFor(int company, int day)
{
    const auto& orders = plant_.salesOrders[company];
    // Needs each company's orders sorted by day. For order days [1,3,3,7,9] and day 5, upTo is 4
    // and one of the first four orders is chosen.
    const auto it = std::upper_bound(orders.begin(), orders.end(), day,
                                     [](int d, const PlantSalesOrder& o) { return d < o.day; });
    const qint64 upTo = it - orders.begin();
    // No order on or before the day: the lot gets none (stored as null).
    if (upTo == 0)
        return 0;
    return orders[upTo - 1 - rng_.below(std::min<qint64>(upTo, 4))].id;
}

}  // namespace

void insertLots(sqlite3* db, const Plant& plant, qint64 count, DemoRandom& rng, DemoSummary& summary,
                const std::function<void(qint64)>& progress)
{
    LotGenerator generator(db, plant, count, rng, summary);
    for (qint64 id = 1; id <= count; ++id) {
        generator.write(id);
        // Progress is reported every 4096 lots and at the last one, with the count written so far.
        if (progress && (id % 4096 == 0 || id == count))
            progress(id);
    }
}

}  // namespace est30::server
