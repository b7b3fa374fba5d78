/*
 * Seeds the plant fixture that the report statements query, and converts Oracle-style statement
 * text into the positional form the test database takes. fillPlant inserts the reference rows, six
 * lots and the block history, writing every date as a Julian day number through jd. switchOff
 * disables an optional filter block by wrapping it in a comment with its colons doubled.
 * bindByName then replaces each :NAME with ? and records the names in order, and valuesFor turns
 * those names into the bind list; switchOff must run first, or the block's names are already
 * recorded.
 */
#include "Plant.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {

namespace {

// Fixed notation with ten decimals keeps the fraction of the Julian day that holds the time of
// day; 8:00 is a third of a day, about 0.3333333333.
QString jd(const Date& d)
{
    return QString::number(d.julian, 'f', 10);
}

}  // namespace

void fillPlant(DialectDb& db)
{
    // %1 to %7 take Julian dates in the order of the arg call below: sales orders 900 to 902 get
    // December 1 to 3, PCP tables 800 and 801 get December 1 and 2, and pallets 1000 and 1001 get
    // December 10 at 8:00 and November 5. Strings use SQL quoting, so D''Água stores a single
    // apostrophe.
    QString s = QStringLiteral(R"(
INSERT INTO KRELO_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO, SIF) VALUES
  (1, 'Frigorífico Alfa', x'424D00', 100), (2, 'Beta Carnes', NULL, 200);
INSERT INTO KRELO__EMPRESAS_PERMITIDAS VALUES (1), (2);
INSERT INTO KRELO_FIS__PAIS VALUES (1, 'Brasil');
INSERT INTO KRELO_MAT__ALMOXARIFADO VALUES (10, 1), (20, 2);
INSERT INTO KRELO_PCP__LINHA_PRODUCAO VALUES (1, 1, 'Linha Bovinos', 111, 1), (2, 2, 'Linha Suínos', NULL, 1),
  (3, 1, 'Linha Antiga', NULL, 0);
INSERT INTO KRELO_VEN__PRODUTO VALUES (500, 5001, 'Picanha'), (501, 5002, 'Alcatra');
INSERT INTO KRELO_MAT__CAMARA VALUES (1, 7, 'Câmara Fria A', 1), (2, 12, 'Câmara B', 2), (3, 30, 'Túnel D''Água', 3),
  (4, 123, 'Câmara_X 1%', 4);
INSERT INTO KRELO_MAT__ENDERECO_ALMOXARIFADO VALUES (300, 'Rua 1', 10, 1), (301, 'Rua 2', 20, 2), (302, 'Rua 3', 10, 2);
INSERT INTO KRELO_PEC__DESTINO_ABATE VALUES (40, 'UE', 'União Européia', 'D', 1), (41, 'CN', 'China', 'D', 1),
  (42, 'XX', 'Inativo', 'D', 0), (43, 'AB', 'Abate', 'A', 1);
INSERT INTO KRELO_VEN__ORDEM_VENDA VALUES (900, 40, 'Pedido Europa', 1, 1, %1), (901, NULL, 'Pedido Interno', 1, 1, %2),
  (902, 41, 'Pedido China', NULL, 2, %3);
INSERT INTO KRELO_PCP__TABELA_PCP VALUES (800, 'OP Bovinos', %4, 1, 1), (801, 'OP Suínos', %5, 2, 2);
INSERT INTO KRELO_PCP__ITEM_TABELA_PCP VALUES (500, 800, NULL), (501, 800, '  rast-x  '), (500, 801, '   ');
INSERT INTO KRELO_PCP__SETOR_INDUSTRIA VALUES (60, 7, 'Qualidade', 1), (61, 123, 'Expedição', 1), (62, 9, 'Antigo', 0);
INSERT INTO KRELO_PCP__MOTIVO_BLOQUEIO VALUES (70, 3, 'Contaminação', 'B', 1), (71, 15, 'Liberado', 'D', 1),
  (72, 4, 'Vencido', 'B', 0);
INSERT INTO KRELO_PCP__PALLET VALUES (1000, %6), (1001, %7);
INSERT INTO KRELO_PEC__PESAGEM_DESOSSA VALUES (1, 1);
)")
                    .arg(jd(date(2024, 12, 1)), jd(date(2024, 12, 2)), jd(date(2024, 12, 3)), jd(date(2024, 12, 1)),
                         jd(date(2024, 12, 2)), jd(date(2024, 12, 10, 8)), jd(date(2024, 11, 5)));
    db.exec(s);
    // lot, product, order, line, sales order, room, address, warehouse, produced, printed, slaughtered, box, weight, pallet, blocked, cancelled
    struct Lot {
        int id, product;
        // These string fields are SQL literals pasted into the INSERT unquoted, so "NULL" stores
        // NULL and "25.5" stores a number; produced and printed go through jd instead.
        const char *order, *line, *sales, *room, *address;
        int warehouse;
        Date produced, printed;
        // Holds the token A1 or A3, swapped below for the Julian date of December 9 or 11, or the
        // literal NULL.
        const char* slaughtered;
        int box;
        const char* weight;
        const char *pallet, *blocked, *cancelled;
    };
    const QString abate1 = jd(date(2024, 12, 9));
    const QString abate3 = jd(date(2024, 12, 11));
    // Lot 5 is cancelled and lot 6 is not blocked; lot 4 has no order, line, sales order, room or
    // address; lot 2 has a NULL cancelled flag.
    const Lot lots[] = {
        {1, 500, "800", "1", "900", "1", "300", 10, date(2024, 12, 10), date(2024, 12, 10, 9, 15), "A1", 11, "25.5", "1000", "1", "0"},
        {2, 501, "800", "1", "901", "2", "300", 10, date(2024, 12, 11), date(2024, 12, 11, 7), "NULL", 12, "30", "NULL", "1", "NULL"},
        {3, 500, "801", "2", "902", "NULL", "NULL", 20, date(2024, 12, 12), date(2024, 12, 12), "A3", 13, "18.25", "NULL", "1", "0"},
        {4, 500, "NULL", "NULL", "NULL", "NULL", "NULL", 10, date(2024, 12, 12), date(2024, 12, 12), "NULL", 14, "10", "NULL", "1", "0"},
        {5, 500, "800", "1", "900", "1", "300", 10, date(2024, 12, 10), date(2024, 12, 10), "NULL", 15, "5", "NULL", "1", "1"},
        {6, 501, "800", "1", "900", "1", "300", 10, date(2024, 12, 13), date(2024, 12, 13), "NULL", 16, "7", "NULL", "0", "0"},
    };
    for (const Lot& l : lots) {
        QString slaughtered = QString::fromLatin1(l.slaughtered);
        if (slaughtered == QLatin1String("A1"))
            slaughtered = abate1;
        else if (slaughtered == QLatin1String("A3"))
            slaughtered = abate3;
        // Each chained arg fills the lowest remaining placeholders: id takes %1, product %2, the
        // five strings %3 to %7, warehouse %8, the three dates %9 to %11, box %12 and the last
        // four strings %13 to %16. For lot 1 that gives 1, 500, 800, 1, 900, 1, 300, 10, three
        // dates, 11, 25.5, 1000, 1, 0.
        db.exec(QStringLiteral("INSERT INTO KRELO_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, "
                               "ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, "
                               "DATA_PRODUCAO, DATA_IMPRESSA, DATA_ABATE, NUMERO_CAIXA, PESO, ID_PALLET, BLOQUEADO, CANCELADO) "
                               "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16)")
                    .arg(l.id)
                    .arg(l.product)
                    .arg(QLatin1String(l.order), QLatin1String(l.line), QLatin1String(l.sales), QLatin1String(l.room),
                         QLatin1String(l.address))
                    .arg(l.warehouse)
                    .arg(jd(l.produced), jd(l.printed), slaughtered)
                    .arg(l.box)
                    .arg(QLatin1String(l.weight), QLatin1String(l.pallet), QLatin1String(l.blocked), QLatin1String(l.cancelled)));
    }
    // The history view holds each lot's latest operation; the table holds them all.
    db.exec(QStringLiteral(R"(
INSERT INTO KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA VALUES
  (1, %1, 'ANA', 60, 7, 'Qualidade', 70, 3, 'Contaminação'),
  (3, %2, 'BIA', 61, 123, 'Expedição', 70, 3, 'Contaminação'),
  (6, %3, 'CAU', 61, 123, 'Expedição', 71, 15, 'Liberado');
INSERT INTO KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA VALUES
  (1, 1, %4, 'ANA', 60, 71), (2, 1, %1, 'ANA', 60, 70), (3, 3, %2, 'BIA', 61, 70), (4, 6, %3, 'CAU', 61, 71);
)")
                .arg(jd(date(2024, 12, 10, 18, 30)), jd(date(2024, 12, 12, 8)), jd(date(2024, 12, 13, 10)),
                     jd(date(2024, 12, 9, 10))));
}

Bound bindByName(const QString& text)
{
    Bound b;
    QString& out = b.sql;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        // Outside quotes and comments, :: stands for one literal colon and records no name.
        if (c == u':' && i + 1 < n && text.at(i + 1) == u':') {
            out += u':';
            i += 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            const qsizetype close = text.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            out += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            out += text.mid(i, end - i).replace(QLatin1String("::"), QLatin1String(":"));
            i = end;
            continue;
        }
        // A colon starts a bind only when a letter, digit or underscore follows it; any other
        // colon is copied as it is.
        if (c == u':' && i + 1 < n && (text.at(i + 1).isLetterOrNumber() || text.at(i + 1) == u'_')) {
            qsizetype k = i + 1;
            while (k < n && (text.at(k).isLetterOrNumber() || text.at(k) == u'_'))
                ++k;
            b.names << text.mid(i + 1, k - i - 1).toUpper();
            out += u'?';
            i = k;
            continue;
        }
        out += c;
        ++i;
    }
    return b;
}

// Builds one value per recorded name, in order, so a repeated name repeats its value. A name
// absent from byName is reported as a failure, and QHash::value still pushes a default-constructed
// Bind, so the later values keep their positions.
std::vector<Bind> valuesFor(const Bound& b, const QHash<QString, Bind>& byName)
{
    std::vector<Bind> out;
    for (const QString& name : b.names) {
        if (!byName.contains(name))
            ADD_FAILURE() << "no value for :" << name.toStdString();
        out.push_back(byName.value(name));
    }
    return out;
}

QString switchOff(const QString& text, const QString& block)
{
    const QString start = QStringLiteral("/*%1(I)*/").arg(block);
    const QString end = QStringLiteral("/*%1(F)*/").arg(block);
    const qsizetype a = text.indexOf(start);
    const qsizetype b = a < 0 ? -1 : text.indexOf(end, a + start.size());
    if (a < 0 || b < 0)
        return text;
    QString inner = text.mid(a + start.size(), b - a - start.size());
    // Doubling the colons keeps the disabled binds from being read as :NAME; bindByName undoes the
    // doubling when it copies the comment.
    inner.replace(QLatin1String(":"), QLatin1String("::"));
    return text.left(a) + QStringLiteral("/*%1(R)").arg(block) + inner + QStringLiteral("%1(R)*/").arg(block)
           + text.mid(b + end.size());
}

}  // namespace est30::dialect_test
