#pragma once
// The demo plant in memory: what the lot generator needs to know of the
// reference rows it has written (ids, companies, product families, dates).
#include "server/DemoRandom.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace est30::server {

struct DemoOptions;

// Product families decide weights, rooms and which lines make a product.
enum class Family { Chilled, Frozen, Offal, Quarter, Processed };

struct PlantCompany {
    int code = 0;
    std::vector<int> warehouses;  // [0] central, [1] finished goods (rooms), [2] shipping if any
    std::vector<int> rooms;       // indexes into Plant::rooms
};

struct PlantLine {
    int id = 0;
    QString description;
    int company = 0;  // index into Plant::companies
    bool active = true;
    std::vector<Family> families;
    std::vector<int> products;  // indexes into Plant::products
};

struct PlantRoom {
    int id = 0;  // ID_CAMARA = CODIGO_CAMARA
    int company = 0;
    bool frozen = false;
    bool quarantine = false;
    std::vector<int> addresses;
};

struct PlantProduct {
    int sequential = 0;
    Family family = Family::Chilled;
};

struct PlantSalesOrder {
    int id = 0;
    int day = 0;  // index into Plant::days
};

struct Plant {
    std::vector<PlantCompany> companies;
    std::vector<PlantLine> lines;
    std::vector<PlantRoom> rooms;
    std::vector<PlantProduct> products;
    std::vector<int> sectorsActive;   // ID_SETOR_INDUSTRIA
    std::vector<int> reasonsBlock;    // ID_MOTIVO_BLOQUEIO of kind B
    std::vector<int> reasonsUnblock;  // of kind D
    QStringList operators;            // users who block and unblock lots

    // Working days (no Sundays) ending at the reference date, as Julian day
    // numbers at midnight.
    std::vector<double> days;
    double endOfData = 0;  // the reference date's last second

    // Production orders: per working day, per line, the order id (0: none)
    // and the products it planned.
    std::vector<std::vector<int>> orderOf;
    std::vector<std::vector<int>> orderProducts;  // by order id
    // Sales orders per company, by creation day.
    std::vector<std::vector<PlantSalesOrder>> salesOrders;
};

// Midnight of a date as a Julian day number.
inline double julianMidnight(const QDate& d) { return double(d.toJulianDay()) - 0.5; }

// Writes companies (with logos), warehouses, rooms, addresses, lines and
// products, then the people and code tables; fixes the working days.
Plant insertReferenceData(sqlite3* db, const DemoOptions& opts);
// Users and their companies, sectors, reasons, countries, destinations and
// the pending accounting inconsistencies.
void insertPeopleAndCodes(sqlite3* db, Plant& plant, const DemoOptions& opts);
// Writes the production orders with their items and the sales orders.
void insertOrders(sqlite3* db, Plant& plant, qint64 lots, DemoRandom& rng);

// Small BMP logo for a company, drawn in code; deterministic.
QByteArray demoLogo(int variant);

}  // namespace est30::server
