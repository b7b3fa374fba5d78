// The demo plant's fixed rows: four companies of a meat group, their
// warehouses, cold rooms and storage addresses, production lines, products.
#include "server/DemoDatabase.h"
#include "server/DemoPlant.h"
#include "server/SqliteStatement.h"

#include <QDate>

#include <algorithm>

namespace est30::server {

namespace {

// code is CODIGO_EMPRESA. Rooms and lines turn a company code into a Plant::companies index by
// subtracting one. When logo is false, an empty blob is stored.
struct CompanyRow {
    int code;
    const char* name;
    const char* tradeName;
    const char* cnpj;
    const char* city;
    const char* state;
    int sif;
    bool logo;
};

// Codes run 1..4 in table order, which the code-minus-one indexing depends on.
const CompanyRow kCompanies[] = {
    {1, "Frigorífico Vale do Taquari Ltda", "Vale do Taquari", "12.345.678/0001-90", "Lajeado", "RS", 1234, true},
    {2, "Frigorífico Serra Gaúcha S.A.", "Serra Gaúcha", "23.456.789/0001-01", "Vacaria", "RS", 2871, true},
    {3, "Alimentos Campo Verde Ltda", "Campo Verde", "34.567.890/0001-12", "Campo Verde", "MT", 3355, true},
    {4, "Comercial de Carnes Pampa Ltda", "Carnes Pampa", "45.678.901/0001-23", "Bagé", "RS", 4102, false},
};

// company is a company code, not an index. minTemp and maxTemp are written as the room's
// temperature limits.
struct RoomRow {
    int code;  // ID_CAMARA and CODIGO_CAMARA: the number users type
    int company;
    const char* description;
    int number;
    double minTemp, maxTemp;
    bool frozen;
    bool quarantine;
    int streets;  // 0: no storage addresses (tunnels, ante-rooms)
};

// Each street has 6 positions of 2 levels, so 12 addresses. Room 1 with 4 streets gets 48, and
// rooms with 0 streets get none. Room codes skip some numbers, but nothing indexes by them.
const RoomRow kRooms[] = {
    {1, 1, "Câmara de Congelados 1", 101, -25, -18, true, false, 4},
    {2, 1, "Câmara de Congelados 2", 102, -25, -18, true, false, 4},
    {3, 1, "Câmara de Resfriados 1", 103, 0, 4, false, false, 3},
    {4, 1, "Túnel de Congelamento 1", 104, -35, -28, true, false, 0},
    {5, 1, "Câmara de Sequestro SIF", 105, -25, -18, true, true, 2},
    {7, 2, "Câmara de Congelados 1", 201, -25, -18, true, false, 4},
    {8, 2, "Câmara de Resfriados 1", 202, 0, 4, false, false, 3},
    {9, 2, "Câmara de Miúdos", 203, -25, -18, true, false, 2},
    {10, 2, "Câmara de Expedição", 204, 0, 7, false, false, 2},
    {11, 2, "Antecâmara de Expedição", 205, 5, 10, false, false, 0},
    {12, 3, "Câmara de Congelados 1", 301, -25, -18, true, false, 5},
    {13, 3, "Câmara de Resfriados 1", 302, 0, 4, false, false, 3},
    {14, 3, "Túnel de Congelamento 1", 303, -35, -28, true, false, 0},
    {21, 4, "Câmara de Estocagem 1", 401, -25, -18, true, false, 3},
    {22, 4, "Câmara de Estocagem 2", 402, 0, 4, false, false, 2},
};

// company is a code. A SIF of 0 is stored as NULL.
struct LineRow {
    int id;
    int company;
    const char* description;
    bool active;
    int sif;  // 0: the company's SIF applies
    std::initializer_list<Family> families;
};

// Inactive lines still get production orders in the first half of the working days.
const LineRow kLines[] = {
    {1, 1, "Abate Bovinos", true, 0, {Family::Quarter}},
    {2, 1, "Desossa", true, 0, {Family::Chilled, Family::Frozen}},
    {3, 1, "Miúdos", true, 0, {Family::Offal}},
    {4, 1, "Embalagem a Vácuo", true, 0, {Family::Chilled}},
    {5, 1, "Charqueada", false, 0, {Family::Processed}},
    {6, 2, "Desossa Dianteiro", true, 0, {Family::Frozen}},
    {7, 2, "Desossa Traseiro", true, 0, {Family::Chilled}},
    {8, 2, "Miúdos e Subprodutos", true, 0, {Family::Offal}},
    {9, 2, "Cortes Especiais", false, 3790, {Family::Chilled}},
    {10, 3, "Desossa", true, 0, {Family::Chilled, Family::Frozen}},
    {11, 3, "Industrializados", true, 4420, {Family::Processed}},
    {12, 3, "Congelados de Exportação", true, 0, {Family::Frozen}},
    {13, 4, "Reembalagem", true, 0, {Family::Chilled, Family::Frozen}},
    {14, 4, "Porcionados", false, 4577, {Family::Chilled}},
};

struct ProductRow {
    int code;
    const char* description;
    Family family;
};

// Sequential numbers follow table order, 1 to 38: 10 chilled, 10 frozen, 8 offal, 4 quarters and 6
// processed.
const ProductRow kProducts[] = {
    {10101, "Picanha Bovina Resfriada", Family::Chilled},
    {10102, "Contrafilé Bovino Resfriado", Family::Chilled},
    {10103, "Filé Mignon Bovino Resfriado", Family::Chilled},
    {10104, "Alcatra Bovina Resfriada", Family::Chilled},
    {10105, "Maminha Bovina Resfriada", Family::Chilled},
    {10106, "Fraldinha Bovina Resfriada", Family::Chilled},
    {10107, "Patinho Bovino Resfriado", Family::Chilled},
    {10108, "Coxão Mole Bovino Resfriado", Family::Chilled},
    {10109, "Lagarto Bovino Resfriado", Family::Chilled},
    {10110, "Cupim Bovino Resfriado", Family::Chilled},
    {10201, "Picanha Bovina Congelada", Family::Frozen},
    {10202, "Contrafilé Bovino Congelado", Family::Frozen},
    {10204, "Alcatra Bovina Congelada", Family::Frozen},
    {10211, "Coxão Duro Bovino Congelado", Family::Frozen},
    {10212, "Acém Bovino Congelado", Family::Frozen},
    {10213, "Paleta Bovina Congelada", Family::Frozen},
    {10214, "Músculo Bovino Congelado", Family::Frozen},
    {10215, "Costela Bovina Congelada", Family::Frozen},
    {10216, "Peito Bovino Congelado", Family::Frozen},
    {10217, "Carne Bovina p/ Industrialização Congelada", Family::Frozen},
    {20101, "Fígado Bovino Congelado", Family::Offal},
    {20102, "Língua Bovina Congelada", Family::Offal},
    {20103, "Coração Bovino Congelado", Family::Offal},
    {20104, "Rabo Bovino Congelado", Family::Offal},
    {20105, "Bucho Bovino Congelado", Family::Offal},
    {20106, "Rim Bovino Congelado", Family::Offal},
    {20107, "Tendão Bovino Congelado", Family::Offal},
    {20108, "Mocotó Bovino Congelado", Family::Offal},
    {30101, "Quarto Traseiro Bovino Resfriado", Family::Quarter},
    {30102, "Quarto Dianteiro Bovino Resfriado", Family::Quarter},
    {30103, "Ponta de Agulha Bovina Resfriada", Family::Quarter},
    {30104, "Meia Carcaça Bovina Resfriada", Family::Quarter},
    {40101, "Carne Moída Bovina Congelada", Family::Processed},
    {40102, "Hambúrguer Bovino Congelado", Family::Processed},
    {40103, "Charque Bovino Dianteiro", Family::Processed},
    {40104, "Carne Bovina Cozida Congelada", Family::Processed},
    {40105, "Almôndega Bovina Congelada", Family::Processed},
    {40106, "Jerked Beef Bovino", Family::Processed},
};

}  // namespace

// The order of steps matters. Rooms look up their company's warehouses, lines collect product
// indexes, and insertPeopleAndCodes grants over plant.companies, so companies and warehouses come
// first, then rooms, products and lines. The result holds everything but orders, which
// insertOrders adds.
Plant insertReferenceData(sqlite3* db, const DemoOptions& opts)
{
    Plant plant;

    Statement company(db,
                      "INSERT INTO KRELO_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, CIDADE, UF, "
                      "SIF, LOGOTIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement warehouse(db, "INSERT INTO KRELO_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) "
                            "VALUES (?, ?, ?)");
    for (const CompanyRow& c : kCompanies) {
        company.bindInt(1, c.code);
        company.bindStaticText(2, c.name);
        company.bindStaticText(3, c.tradeName);
        company.bindStaticText(4, c.cnpj);
        company.bindStaticText(5, c.city);
        company.bindStaticText(6, c.state);
        company.bindInt(7, c.sif);
        // Companies without a logo, here only code 4, get an empty byte array.
        company.bindBlob(8, c.logo ? demoLogo(c.code) : QByteArray());
        company.run();

        PlantCompany pc;
        pc.code = c.code;
        const char* names[] = {"Almoxarifado Central", "Estoque de Produto Acabado", "Expedição"};
        // Company 4 has no shipping warehouse, so it gets only central and finished goods.
        const int count = c.code == 4 ? 2 : 3;
        for (int k = 0; k < count; ++k) {
            // Codes are the company code times 10, plus 1 to 3. Company 2 gets 21, 22 and 23.
            const int code = c.code * 10 + k + 1;
            warehouse.bindInt(1, code);
            warehouse.bindInt(2, c.code);
            warehouse.bindText(3, QStringLiteral("%1 - %2").arg(QString::fromUtf8(names[k]),
                                                                QString::fromUtf8(c.tradeName)));
            warehouse.run();
            pc.warehouses.push_back(code);
        }
        plant.companies.push_back(pc);
    }

    Statement room(db, "INSERT INTO KRELO_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, "
                       "CODIGO_EMPRESA, TEMPERATURA_MINIMA, TEMPERATURA_MAXIMA) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement address(db, "INSERT INTO KRELO_MAT__ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, "
                          "CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES (?, ?, ?, ?)");
    int nextAddress = 1;
    for (const RoomRow& r : kRooms) {
        room.bindInt(1, r.code);
        room.bindInt(2, r.code);
        room.bindStaticText(3, r.description);
        room.bindInt(4, r.number);
        room.bindInt(5, r.company);
        room.bindDouble(6, r.minTemp);
        room.bindDouble(7, r.maxTemp);
        room.run();

        PlantRoom pr;
        pr.id = r.code;
        // The row holds a company code; subtracting one gives its index in plant.companies.
        pr.company = r.company - 1;
        pr.frozen = r.frozen;
        pr.quarantine = r.quarantine;
        // Addresses go to the finished goods warehouse at [1], which every company has, even
        // company 4 with only two.
        const int warehouseCode = plant.companies[pr.company].warehouses[1];
        // nextAddress keeps counting across rooms, so address ids are unique over the whole plant
        // and start at 1.
        for (int street = 1; street <= r.streets; ++street)
            for (int pos = 1; pos <= 6; ++pos)
                for (int level = 1; level <= 2; ++level) {
                    address.bindInt(1, nextAddress);
                    address.bindInt(2, warehouseCode);
                    address.bindInt(3, r.code);
                    // For example, street 1, position 3, level 2 gives "Rua 01 Pos 03 Nív 2".
                    address.bindText(4, QStringLiteral("Rua %1 Pos %2 Nív %3")
                                                .arg(street, 2, 10, QLatin1Char('0'))
                                                .arg(pos, 2, 10, QLatin1Char('0'))
                                                .arg(level));
                    address.run();
                    pr.addresses.push_back(nextAddress++);
                }
        // Taken before the push_back, so plant.rooms.size() is the index this room is about to
        // get.
        plant.companies[pr.company].rooms.push_back(int(plant.rooms.size()));
        plant.rooms.push_back(pr);
    }

    Statement product(db, "INSERT INTO KRELO_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE) "
                          "VALUES (?, ?, ?, 'CX')");
    int sequential = 1;
    for (const ProductRow& p : kProducts) {
        product.bindInt(1, sequential);
        product.bindInt(2, p.code);
        product.bindStaticText(3, p.description);
        product.run();
        // A product's index in plant.products is its sequential number minus one.
        plant.products.push_back({sequential++, p.family});
    }

    Statement line(db, "INSERT INTO KRELO_PCP__LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, "
                       "SIF) VALUES (?, ?, ?, ?, ?)");
    for (const LineRow& l : kLines) {
        line.bindInt(1, l.id);
        line.bindInt(2, l.company);
        line.bindStaticText(3, l.description);
        line.bindInt(4, l.active ? 1 : 0);
        if (l.sif)
            line.bindInt(5, l.sif);
        else
            line.bindNull(5);
        line.run();
        PlantLine pl;
        pl.id = l.id;
        pl.description = QString::fromUtf8(l.description);
        pl.company = l.company - 1;
        pl.active = l.active;
        pl.families.assign(l.families.begin(), l.families.end());
        for (int i = 0; i < int(plant.products.size()); ++i)
            for (Family f : pl.families)
                if (plant.products[i].family == f)
                    pl.products.push_back(i);
        plant.lines.push_back(pl);
    }

    insertPeopleAndCodes(db, plant, opts);

    // Working days: Sundays off, up to the reference date.
    const QDate end = opts.referenceDate;
    // The calendar span grows with the lot count. 100000 lots give 60 + 40 = 100 days, and 900000
    // or more hit the 420 cap.
    const int span = int(std::clamp<qint64>(60 + opts.lots / 2500, 45, 420));
    // Covers span calendar days ending on the reference date. Without Sundays, 100 calendar days
    // leave about 86 working days. They are kept ascending, which the upper_bound in insertOrders
    // relies on.
    for (QDate d = end.addDays(-span + 1); d <= end; d = d.addDays(1))
        if (d.dayOfWeek() != Qt::Sunday)
            plant.days.push_back(julianMidnight(d));
    // This is 23:59:59 of the reference date, as the reference midnight plus 86399 seconds'
    // fraction of a day.
    plant.endOfData = julianMidnight(end) + 86399.0 / 86400.0;

    return plant;
}

}  // namespace est30::server
