// The demo plant's fixed rows: four companies of a meat group, their
// warehouses, cold rooms and storage addresses, production lines, products,
// users, sectors, block reasons, countries and destinations.
#include "server/DemoDatabase.h"
#include "server/DemoPlant.h"
#include "server/SqliteStatement.h"

#include <QDate>

#include <algorithm>

namespace est30::server {

namespace {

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

const CompanyRow kCompanies[] = {
    {1, "Frigorífico Vale do Taquari Ltda", "Vale do Taquari", "12.345.678/0001-90", "Lajeado", "RS", 1234, true},
    {2, "Frigorífico Serra Gaúcha S.A.", "Serra Gaúcha", "23.456.789/0001-01", "Vacaria", "RS", 2871, true},
    {3, "Alimentos Campo Verde Ltda", "Campo Verde", "34.567.890/0001-12", "Campo Verde", "MT", 3355, true},
    {4, "Comercial de Carnes Pampa Ltda", "Carnes Pampa", "45.678.901/0001-23", "Bagé", "RS", 4102, false},
};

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

struct LineRow {
    int id;
    int company;
    const char* description;
    bool active;
    int sif;  // 0: the company's SIF applies
    std::initializer_list<Family> families;
};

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

struct CodeRow {
    int id;
    int code;
    const char* description;
    bool active;
};

const CodeRow kSectors[] = {
    {1, 3, "Garantia da Qualidade", true},
    {2, 7, "Serviço de Inspeção Federal (SIF)", true},
    {3, 12, "Produção - Desossa", true},
    {4, 15, "Produção - Abate", true},
    {5, 21, "Expedição", true},
    {6, 34, "Logística e Armazenagem", true},
    {7, 40, "Laboratório de Análises Físico-Químicas e Microbiológicas", true},
    {8, 58, "Comercial - Exportação", true},
    {9, 101, "Manutenção Industrial", false},
    {10, 112, "Planejamento e Controle da Produção (PCP)", true},
};

const CodeRow kBlockReasons[] = {
    {1, 1, "Aguardando laudo SIF", true},
    {2, 2, "Temperatura fora do padrão na câmara", true},
    {3, 3, "Embalagem danificada ou violada", true},
    {4, 4, "Peso divergente da etiqueta", true},
    {5, 5, "Suspeita de contaminação", true},
    {6, 6, "Aguardando resultado de análise microbiológica (Salmonella, E. coli e Listeria)", true},
    {7, 7, "Reclamação de cliente", true},
    {8, 8, "Rotulagem incorreta", true},
    {9, 9, "Bloqueio preventivo - recolhimento (recall)", false},
    {10, 12, "Produto sem rastreabilidade", true},
};

const CodeRow kUnblockReasons[] = {
    {11, 101, "Laudo SIF liberado", true},
    {12, 102, "Análise microbiológica aprovada", true},
    {13, 103, "Reembalado e reetiquetado", true},
    {14, 104, "Liberado pela Garantia da Qualidade", true},
    {15, 105, "Peso conferido e corrigido", true},
    {16, 106, "Temperatura normalizada após verificação", true},
    {17, 110, "Liberação comercial autorizada pela diretoria", false},
};

struct UserRow {
    const char* user;
    const char* name;
    std::initializer_list<int> companies;
    bool operates;  // blocks and unblocks lots
};

const UserRow kUsers[] = {
    {"JSILVA", "João da Silva", {1}, true},
    {"MSOUZA", "Maria de Souza", {1, 2}, true},
    {"APEREIRA", "Ana Pereira", {3}, true},
    {"RCOSTA", "Ricardo Costa", {2}, true},
    {"CONSULTA", "Usuário de Consulta", {2}, false},
};

struct PendingRow {
    int company;
    int daysBack;
    int key;
    const char* kind;
    const char* document;
    const char* description;
};

const PendingRow kPending[] = {
    {1, 0, 48213, "Nota Fiscal de Saída", "NF 000123456 Série 1",
     "Conta contábil não parametrizada para o CFOP 7101 (venda de produção do estabelecimento para o exterior)."},
    {1, 0, 48214, "Nota Fiscal de Saída", "NF 000123457 Série 1",
     "Centro de custo inativo: 4.01.002 - Expedição de Congelados."},
    {1, 1, 9921, "Requisição de Material", "RM 2025/004512",
     "Histórico padrão não cadastrado para a operação de requisição de embalagens. A contabilização online "
     "exige um histórico padrão para cada tipo de movimento de estoque; cadastre o histórico no módulo "
     "contábil (Parâmetros > Históricos Padrão) e vincule-o ao tipo de movimento 'Requisição de Material - "
     "Embalagens' antes de processar novamente o documento. Enquanto isso o documento permanece pendente."},
};

}  // namespace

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
        company.bindBlob(8, c.logo ? demoLogo(c.code) : QByteArray());
        company.run();

        PlantCompany pc;
        pc.code = c.code;
        const char* names[] = {"Almoxarifado Central", "Estoque de Produto Acabado", "Expedição"};
        const int count = c.code == 4 ? 2 : 3;
        for (int k = 0; k < count; ++k) {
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

    Statement user(db, "INSERT INTO KRELO__USUARIO (USUARIO, NOME, ATIVO) VALUES (?, ?, 1)");
    Statement grant(db, "INSERT OR IGNORE INTO KRELO__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)");
    const QString mainUser = opts.user.trimmed().toUpper();
    user.bindText(1, mainUser);
    user.bindText(2, QStringLiteral("Administrador do Sistema"));
    user.run();
    for (const CompanyRow& c : kCompanies) {
        grant.bindText(1, mainUser);
        grant.bindInt(2, c.code);
        grant.run();
    }
    for (const UserRow& u : kUsers) {
        if (mainUser == QLatin1String(u.user))
            continue;  // the main user keeps every company
        user.bindStaticText(1, u.user);
        user.bindStaticText(2, u.name);
        user.run();
        for (int code : u.companies) {
            grant.bindStaticText(1, u.user);
            grant.bindInt(2, code);
            grant.run();
        }
    }
    for (const UserRow& u : kUsers)
        if (u.operates)
            plant.operators << QString::fromLatin1(u.user);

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
        pr.company = r.company - 1;
        pr.frozen = r.frozen;
        pr.quarantine = r.quarantine;
        const int warehouseCode = plant.companies[pr.company].warehouses[1];
        for (int street = 1; street <= r.streets; ++street)
            for (int pos = 1; pos <= 6; ++pos)
                for (int level = 1; level <= 2; ++level) {
                    address.bindInt(1, nextAddress);
                    address.bindInt(2, warehouseCode);
                    address.bindInt(3, r.code);
                    address.bindText(4, QStringLiteral("Rua %1 Pos %2 Nív %3")
                                                .arg(street, 2, 10, QLatin1Char('0'))
                                                .arg(pos, 2, 10, QLatin1Char('0'))
                                                .arg(level));
                    address.run();
                    pr.addresses.push_back(nextAddress++);
                }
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

    Statement sector(db, "INSERT INTO KRELO_PCP__SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) "
                         "VALUES (?, ?, ?, ?)");
    for (const CodeRow& s : kSectors) {
        sector.bindInt(1, s.id);
        sector.bindInt(2, s.code);
        sector.bindStaticText(3, s.description);
        sector.bindInt(4, s.active ? 1 : 0);
        sector.run();
        if (s.active)
            plant.sectorsActive.push_back(s.id);
    }

    Statement reason(db, "INSERT INTO KRELO_PCP__MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, "
                         "DESCRICAO, TIPO, ATIVO) VALUES (?, ?, ?, ?, ?)");
    auto insertReasons = [&](const auto& rows, const char* kind, std::vector<int>& ids) {
        for (const CodeRow& m : rows) {
            reason.bindInt(1, m.id);
            reason.bindInt(2, m.code);
            reason.bindStaticText(3, m.description);
            reason.bindStaticText(4, kind);
            reason.bindInt(5, m.active ? 1 : 0);
            reason.run();
            // Inactive reasons still appear on old operations.
            ids.push_back(m.id);
        }
    };
    insertReasons(kBlockReasons, "B", plant.reasonsBlock);
    insertReasons(kUnblockReasons, "D", plant.reasonsUnblock);

    exec(db, R"SQL(
INSERT INTO KRELO_FIS__PAIS (ID_PAIS, NOME, SIGLA) VALUES
  (1, 'Brasil', 'BR'), (2, 'China', 'CN'), (3, 'Hong Kong', 'HK'), (4, 'Chile', 'CL'),
  (5, 'Arábia Saudita', 'SA'), (6, 'Egito', 'EG'), (7, 'Emirados Árabes Unidos', 'AE'),
  (8, 'Estados Unidos', 'US'), (9, 'Rússia', 'RU'), (10, 'Israel', 'IL'), (11, 'Singapura', 'SG'),
  (12, 'Filipinas', 'PH'), (13, 'Uruguai', 'UY'), (14, 'Países Baixos', 'NL'), (15, 'Itália', 'IT');
INSERT INTO KRELO_PEC__DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES
  (1, 'MI', 'Mercado Interno', 'D', 1), (2, 'CN', 'China', 'D', 1), (3, 'HK', 'Hong Kong', 'D', 1),
  (4, 'CL', 'Chile', 'D', 1), (5, 'UE', 'União Europeia', 'D', 1), (6, 'HAL', 'Halal (Oriente Médio)', 'D', 1),
  (7, 'US', 'Estados Unidos', 'D', 1), (8, 'RU', 'Rússia', 'D', 0), (9, 'KOS', 'Kosher (Israel)', 'D', 1),
  (10, 'GRX', 'Graxaria', 'S', 1), (11, 'SAL', 'Salga', 'S', 1), (12, 'CNS', 'Conserva', 'S', 1),
  (13, 'ESC', 'Esterilização pelo Calor', 'S', 1);
)SQL");

    // Working days: Sundays off, up to the reference date.
    const QDate end = opts.referenceDate;
    const int span = int(std::clamp<qint64>(60 + opts.lots / 2500, 45, 420));
    for (QDate d = end.addDays(-span + 1); d <= end; d = d.addDays(1))
        if (d.dayOfWeek() != Qt::Sunday)
            plant.days.push_back(julianMidnight(d));
    plant.endOfData = julianMidnight(end) + 86399.0 / 86400.0;

    Statement pending(db, "INSERT INTO KRELO_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                          "DOCUMENTO, DESCRICAO_ERRO) VALUES (?, ?, ?, ?, ?, ?)");
    for (const PendingRow& p : kPending) {
        pending.bindInt(1, p.company);
        pending.bindDouble(2, julianMidnight(end.addDays(-p.daysBack)));
        pending.bindInt(3, p.key);
        pending.bindStaticText(4, p.kind);
        pending.bindStaticText(5, p.document);
        pending.bindStaticText(6, p.description);
        pending.run();
    }
    return plant;
}

}  // namespace est30::server
