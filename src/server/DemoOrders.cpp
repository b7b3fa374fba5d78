// Production orders (one per line and working day, with the products they
// planned) and sales orders (per company, spread over the period).
#include "server/DemoPlant.h"
#include "server/SqliteStatement.h"

#include <algorithm>

namespace est30::server {

namespace {

// One buyer a sales order can name. country goes to PAIS_DESTINO and destination to
// ID_DESTINO_ABATE, and each is written as NULL when it is 0.
struct Customer {
    int country;      // 0: no destination country
    int destination;  // 0: none (the report shows MI)
    const char* name;
};

// insertOrders picks from this table by a uniform index, so every buyer is equally likely. Country
// numbers are ids of the country table and destination numbers are ids of the destination table,
// both written in insertPeopleAndCodes. The last buyer has neither.
const Customer kCustomers[] = {
    {1, 1, "Supermercados Bom Preço"},
    {1, 1, "Distribuidora de Carnes Guanabara"},
    {1, 0, "Atacadão do Sul"},
    {1, 1, "Rede Mercado Forte"},
    {2, 2, "Shanghai Meat Trading Co."},
    {3, 3, "Hong Kong Fresh Food Ltd."},
    {4, 4, "Importadora Andina de Carnes"},
    {5, 6, "Al Nakheel Foods"},
    {6, 6, "Cairo Meat Import"},
    {7, 6, "Emirates Food Supply"},
    {8, 7, "Midwest Beef Importers"},
    {9, 8, "Moscow Meat Import"},
    {10, 9, "Kosher Meat Israel Ltd."},
    {14, 5, "Rotterdam Meat Trading B.V."},
    {15, 5, "Carni Italia S.p.A."},
    {11, 0, "Singapore Cold Storage Pte."},
    {12, 0, "Manila Meat Traders"},
    {13, 0, "Frigorífico Montevideo Importaciones"},
    {0, 0, "Venda Balcão (sem destino informado)"},
};

// Adding back the half day turns Julian midnight into QDate's whole day number. For example,
// 2460310.5 becomes day 2460311, which is then shown as dd/MM/yyyy.
QString dateText(double julianMidnight)
{
    return QDate::fromJulianDay(qint64(julianMidnight + 0.5)).toString(QStringLiteral("dd/MM/yyyy"));
}

// A traceability text as people type it on a production order: often
// missing or blank, sometimes lower-case, padded, or longer than 20.
void bindTraceability(Statement& st, int col, DemoRandom& rng, int sif, double day)
{
    // r runs from 0 to 99, so the split is 70 NULL, 12 blank, 8 lower-case padded, 6 short
    // upper-case and 4 long. For SIF 1234, the last form reads
    // "BR1234-<yyyyMMdd>-DESOSSA-TURNO-B", well past 20 characters.
    const int r = int(rng.below(100));
    const QString ymd = QDate::fromJulianDay(qint64(day + 0.5)).toString(QStringLiteral("yyyyMMdd"));
    if (r < 70)
        st.bindNull(col);
    else if (r < 82)
        st.bindText(col, QStringLiteral("   "));
    else if (r < 90)
        st.bindText(col, QStringLiteral(" br%1%2l%3 ").arg(sif).arg(ymd).arg(rng.between(1, 9)));
    else if (r < 96)
        st.bindText(col, QStringLiteral("BR%1-%2-T%3").arg(sif).arg(ymd).arg(rng.between(1, 3)));
    else
        st.bindText(col, QStringLiteral("BR%1-%2-DESOSSA-TURNO-%3").arg(sif).arg(ymd).arg(QChar(char16_t(u'A' + rng.below(3)))));
}

}  // namespace

// Fills Plant::orderOf, orderProducts and salesOrders. It needs plant.days, lines, products and
// companies to be set already. The lots value only scales the number of sales orders.
void insertOrders(sqlite3* db, Plant& plant, qint64 lots, DemoRandom& rng)
{
    // Indexed by company index, with the same SIF numbers kCompanies gives each company.
    static const int kSifOfCompany[] = {1234, 2871, 3355, 4102};
    Statement order(db, "INSERT INTO KRELO_PCP__TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, DESCRICAO, "
                        "DATA_PROGRAMACAO) VALUES (?, ?, ?, ?, ?)");
    Statement item(db, "INSERT INTO KRELO_PCP__ITEM_TABELA_PCP (ID_TABELA_PCP, SEQUENCIAL_PRODUTO, RASTREABILIDADE, "
                       "QUANTIDADE_PROGRAMADA) VALUES (?, ?, ?, ?)");
    const int dayCount = int(plant.days.size());
    // Slot 0 stays empty because order ids start at 1, so an id indexes orderProducts directly.
    plant.orderProducts.assign(1, {});
    // A 0 marks a day and line with no order, which is what inactive lines get in the second half.
    plant.orderOf.assign(dayCount, std::vector<int>(plant.lines.size(), 0));
    int nextOrder = 1;
    for (int d = 0; d < dayCount; ++d) {
        for (int l = 0; l < int(plant.lines.size()); ++l) {
            const PlantLine& line = plant.lines[l];
            // Inactive lines stopped halfway through the period.
            if (!line.active && d >= dayCount / 2)
                continue;
            const int id = nextOrder++;
            const int companyCode = plant.companies[line.company].code;
            order.bindInt(1, id);
            order.bindInt(2, companyCode);
            order.bindInt(3, line.id);
            order.bindText(4, QStringLiteral("Programação %1 %2").arg(line.description, dateText(plant.days[d])));
            order.bindDouble(5, plant.days[d]);
            order.run();

            std::vector<int> pool = line.products;
            // The draw is capped by the line's products. A quarter line has 4 products, so a draw
            // of 3 to 6 keeps at most 4.
            const int count = int(std::min<qint64>(qint64(pool.size()), rng.between(3, 6)));
            std::vector<int> chosen;
            for (int k = 0; k < count; ++k) {
                // This is a partial Fisher-Yates shuffle. pick lies in [k, size), so no product is
                // chosen twice for one order.
                const int pick = k + int(rng.below(qint64(pool.size()) - k));
                std::swap(pool[k], pool[pick]);
                chosen.push_back(pool[k]);
                item.bindInt(1, id);
                item.bindInt(2, plant.products[pool[k]].sequential);
                bindTraceability(item, 3, rng, kSifOfCompany[line.company], plant.days[d]);
                item.bindInt(4, rng.between(50, 400));
                item.run();
            }
            plant.orderOf[d][l] = id;
            plant.orderProducts.push_back(std::move(chosen));
        }
    }

    // Sales orders: ids grow with the creation date, as a sequence would give.
    struct Pending {
        double when;
        int company;
        int customer;
    };
    static const double kShare[] = {0.35, 0.30, 0.25, 0.10};
    std::vector<Pending> pending;
    for (int c = 0; c < int(plant.companies.size()); ++c) {
        // Each company gets at least six, otherwise lots/250 times its share. For example, 100000
        // lots give 140, 120, 100 and 40.
        const qint64 count = std::max<qint64>(6, qint64(double(lots) / 250.0 * kShare[c]));
        for (qint64 k = 0; k < count; ++k) {
            const int d = int(rng.below(dayCount));
            // The creation time falls between 08:00 and 18:00 of a random working day. It is
            // stored as a fraction of a day added to that day's midnight.
            const double when = plant.days[d] + double(rng.between(8 * 3600, 18 * 3600)) / 86400.0;
            pending.push_back({when, c, int(rng.below(std::size(kCustomers)))});
        }
    }
    // The sort is stable, so equal times keep their generation order. Because ids are handed out
    // in this order, they rise with DATA_CRIACAO.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.when < b.when; });
    Statement sale(db, "INSERT INTO KRELO_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, "
                       "ID_DESTINO_ABATE, DATA_CRIACAO) VALUES (?, ?, ?, ?, ?, ?)");
    plant.salesOrders.assign(plant.companies.size(), {});
    int id = 1;
    for (const Pending& p : pending) {
        const Customer& customer = kCustomers[p.customer];
        sale.bindInt(1, id);
        sale.bindInt(2, plant.companies[p.company].code);
        sale.bindText(3, QStringLiteral("Pedido %1 - %2").arg(id, 6, 10, QLatin1Char('0')).arg(QString::fromUtf8(customer.name)));
        if (customer.country)
            sale.bindInt(4, customer.country);
        else
            sale.bindNull(4);
        if (customer.destination)
            sale.bindInt(5, customer.destination);
        else
            sale.bindNull(5);
        sale.bindDouble(6, p.when);
        sale.run();
        // upper_bound finds the first day whose midnight is later than p.when, and stepping back
        // one gives the day it falls on. This works because times stay below the next midnight and
        // days are ascending.
        const int day = int(std::upper_bound(plant.days.begin(), plant.days.end(), p.when) - plant.days.begin()) - 1;
        // Each company's list is kept in creation order, so it is sorted by day.
        plant.salesOrders[p.company].push_back({id, day});
        ++id;
    }
}

}  // namespace est30::server
