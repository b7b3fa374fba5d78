// The demo plant's people and code tables: users and the companies they may
// see, sectors, block and unblock reasons, countries, destinations, and what
// the last failed accounting run left pending.
#include "server/DemoDatabase.h"
#include "server/DemoPlant.h"
#include "server/SqliteStatement.h"

namespace est30::server {

namespace {

// One row of a code table. id is the row key and code is the number users see; each goes to its
// own column.
struct CodeRow {
    int id;
    int code;
    const char* description;
    bool active;
};

// Id 9 is inactive, so it is written but left out of Plant::sectorsActive.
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

// These are written with kind B. From id 10 on, id and code part: id 10 has code 12.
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

// Unblock reasons share the block reasons' table, so their ids continue from 11 instead of
// restarting at 1.
const CodeRow kUnblockReasons[] = {
    {11, 101, "Laudo SIF liberado", true},
    {12, 102, "Análise microbiológica aprovada", true},
    {13, 103, "Reembalado e reetiquetado", true},
    {14, 104, "Liberado pela Garantia da Qualidade", true},
    {15, 105, "Peso conferido e corrigido", true},
    {16, 106, "Temperatura normalizada após verificação", true},
    {17, 110, "Liberação comercial autorizada pela diretoria", false},
};

// companies holds company codes, not indexes, and each one becomes its own grant row.
struct UserRow {
    const char* user;
    const char* name;
    std::initializer_list<int> companies;
    bool operates;  // blocks and unblocks lots
};

// A row whose user equals the main user is skipped when inserting, so that user keeps its grants
// to every company.
const UserRow kUsers[] = {
    {"JSILVA", "João da Silva", {1}, true},
    {"MSOUZA", "Maria de Souza", {1, 2}, true},
    {"APEREIRA", "Ana Pereira", {3}, true},
    {"RCOSTA", "Ricardo Costa", {2}, true},
    {"CONSULTA", "Usuário de Consulta", {2}, false},
};

// daysBack counts back from the reference date. The other fields go into the row unchanged.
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

// Needs plant.companies filled first, since the main user is granted each of them. Fills
// operators, sectorsActive, reasonsBlock and reasonsUnblock for insertLots.
void insertPeopleAndCodes(sqlite3* db, Plant& plant, const DemoOptions& opts)
{
    Statement user(db, "INSERT INTO KRELO__USUARIO (USUARIO, NOME, ATIVO) VALUES (?, ?, 1)");
    // With OR IGNORE, a user and company pair that breaks a table constraint is skipped instead of
    // failing the insert.
    Statement grant(db, "INSERT OR IGNORE INTO KRELO__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)");
    // Trimmed and upper-cased, so " jsilva " matches the JSILVA row below.
    const QString mainUser = opts.user.trimmed().toUpper();
    user.bindText(1, mainUser);
    user.bindText(2, QStringLiteral("Administrador do Sistema"));
    user.run();
    for (const PlantCompany& c : plant.companies) {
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
    // This walks every row, including one skipped above for matching the main user, so such a user
    // still operates. Otherwise the main user is not added.
    for (const UserRow& u : kUsers)
        if (u.operates)
            plant.operators << QString::fromLatin1(u.user);

    Statement sector(db, "INSERT INTO KRELO_PCP__SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) "
                         "VALUES (?, ?, ?, ?)");
    for (const CodeRow& s : kSectors) {
        sector.bindInt(1, s.id);
        sector.bindInt(2, s.code);
        sector.bindStaticText(3, s.description);
        sector.bindInt(4, s.active ? 1 : 0);
        sector.run();
        // Only active sectors end up among the ids kept for the lots.
        if (s.active)
            plant.sectorsActive.push_back(s.id);
    }

    Statement reason(db, "INSERT INTO KRELO_PCP__MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, "
                         "DESCRICAO, TIPO, ATIVO) VALUES (?, ?, ?, ?, ?)");
    // A generic lambda, so both arrays of different lengths pass without copying. kind goes to
    // TIPO, and ids collects every id of that kind.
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
    // B for block reasons and D for unblock reasons, each with its own id list in Plant.
    insertReasons(kBlockReasons, "B", plant.reasonsBlock);
    insertReasons(kUnblockReasons, "D", plant.reasonsUnblock);

    // Country ids 1..15 and destination ids 1..9 cover the numbers kCustomers uses. Destinations
    // 10..13 are the ones with TIPO_DESTINO 'S'.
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

    const QDate end = opts.referenceDate;
    Statement pending(db, "INSERT INTO KRELO_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                          "DOCUMENTO, DESCRICAO_ERRO) VALUES (?, ?, ?, ?, ?, ?)");
    for (const PendingRow& p : kPending) {
        pending.bindInt(1, p.company);
        // daysBack 1 dates the row at midnight of the day before the reference date; 0 uses the
        // reference date itself.
        pending.bindDouble(2, julianMidnight(end.addDays(-p.daysBack)));
        pending.bindInt(3, p.key);
        pending.bindStaticText(4, p.kind);
        pending.bindStaticText(5, p.document);
        pending.bindStaticText(6, p.description);
        pending.run();
    }
}

}  // namespace est30::server
