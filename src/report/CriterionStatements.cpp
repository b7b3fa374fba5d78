/*
 * A table of report criteria by stem, each with a lookup statement that lists the choices and a
 * check statement that reads one description through the :CHAVE bind. codeStems lists the stems in
 * table order, and lookupStatement and checkStatement find a stem by exact match and fill
 * {EMPRESA} and {TIPO} from the CriterionContext. An unknown stem gives an empty statement. The
 * Endereco lookup also gets an optional cold-room filter and its ordering, and placeholderFor
 * picks the gender of the "all" label from the stem.
 */
#include "report/CriterionStatements.h"

#include <cmath>

namespace est30::report {

namespace {

struct Texts {
    // stem is the exact key that find, lookupStatement and checkStatement match.
    QString stem;
    QString lookup;  // {EMPRESA}, {TIPO} filled when built; the address gets its cold room and tail
    // check selects the description of the single row whose key is bound to :CHAVE.
    QString check;
};

const std::vector<Texts>& texts()
{
    // The table is built once, on the first call, and lives until the program ends.
    static const std::vector<Texts> t = {
        {QStringLiteral("Empresa"), QStringLiteral("SELECT E.CODIGO_EMPRESA \"Código\"       ,E.RAZAO_SOCIAL \"Razão Social\"   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS) "), QStringLiteral("SELECT E.RAZAO_SOCIAL DESCRICAO   FROM KRELO_FIS.EMPRESA E  WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND E.CODIGO_EMPRESA = :CHAVE ")},
        {QStringLiteral("LinhaProducao"), QStringLiteral("SELECT L.ID_LINHA_PRODUCAO \"Código\"      ,L.DESCRICAO \"Descrição\"   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE({EMPRESA},0,L.CODIGO_EMPRESA,{EMPRESA}) "), QStringLiteral("SELECT L.DESCRICAO   FROM KRELO_PCP.LINHA_PRODUCAO L  WHERE L.ATIVA = 1    AND L.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)    AND L.CODIGO_EMPRESA = DECODE({EMPRESA},0,L.CODIGO_EMPRESA,{EMPRESA})    AND L.ID_LINHA_PRODUCAO = :CHAVE ")},
        {QStringLiteral("Camara"), QStringLiteral("SELECT * FROM(   SELECT CODIGO_CAMARA \"Código\",          DESCRICAO||' - '||CODIGO_CAMARA \"Câmara\",          NUMERO_CAMARA \"Número Câmara\"     FROM KRELO_MAT.CAMARA ) ORDER BY \"Câmara\"  "), QStringLiteral("SELECT * FROM(   SELECT CODIGO_CAMARA,          DESCRICAO||' - '||CODIGO_CAMARA DESCRICAO     FROM KRELO_MAT.CAMARA ) WHERE CODIGO_CAMARA = :CHAVE ")},
        {QStringLiteral("Endereco"), QStringLiteral(" SELECT E.ID_ENDERECO_ALMOXARIFADO \"Código\"        ,E.DESCRICAO \"Descrição\"    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E        ,KRELO_MAT.ALMOXARIFADO          A   WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO     AND A.CODIGO_EMPRESA = DECODE({EMPRESA},0,A.CODIGO_EMPRESA,{EMPRESA}) "), QStringLiteral(" SELECT E.DESCRICAO    FROM KRELO_MAT.ENDERECO_ALMOXARIFADO E   WHERE E.ID_ENDERECO_ALMOXARIFADO = :CHAVE ")},
        {QStringLiteral("Pallet"), QStringLiteral("SELECT P.ID_PALLET \"Código\",        P.DATA_ABERTURA \"Data Abertura\"   FROM KRELO_PCP.PALLET P  ORDER BY P.DATA_ABERTURA DESC "), QStringLiteral("SELECT P.DATA_ABERTURA DESCRICAO FROM KRELO_PCP.PALLET P WHERE P.ID_PALLET = :CHAVE")},
        {QStringLiteral("OrdemProducao"), QStringLiteral("SELECT TP.ID_TABELA_PCP \"Código\",        TP.DESCRICAO \"Descrição\",        TP.DATA_PROGRAMACAO \"Data Programação\",        LP.DESCRICAO \"Linha Produção\"   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE({EMPRESA}, 0, TP.CODIGO_EMPRESA, {EMPRESA})  ORDER BY TP.DATA_PROGRAMACAO DESC"), QStringLiteral("SELECT TP.DESCRICAO   FROM KRELO_PCP.TABELA_PCP TP,        KRELO_PCP.LINHA_PRODUCAO LP  WHERE TP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO    AND TP.CODIGO_EMPRESA = DECODE({EMPRESA}, 0, TP.CODIGO_EMPRESA, {EMPRESA})    AND TP.ID_TABELA_PCP = :CHAVE")},
        {QStringLiteral("OrdemVenda"), QStringLiteral("SELECT OV.ID_ORDEM_VENDA \"Código\",        OV.DESCRICAO \"Descrição\"   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND OV.CODIGO_EMPRESA = DECODE({EMPRESA}, 0, OV.CODIGO_EMPRESA, {EMPRESA}) ORDER BY OV.DATA_CRIACAO DESC "), QStringLiteral("SELECT OV.DESCRICAO   FROM KRELO_VEN.ORDEM_VENDA OV,        KRELO_FIS.PAIS P  WHERE OV.PAIS_DESTINO = P.ID_PAIS    AND OV.CODIGO_EMPRESA = DECODE({EMPRESA}, 0, OV.CODIGO_EMPRESA, {EMPRESA})    AND OV.ID_ORDEM_VENDA = :CHAVE ")},
        {QStringLiteral("Destino"), QStringLiteral("SELECT DA.ID_DESTINO_ABATE \"Código\"       ,DA.SIGLA            \"Sigla\"       ,DA.DESCRICAO        \"Descrição\"   FROM KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND DA.ATIVO = 1"), QStringLiteral("SELECT '('||DA.SIGLA||') '|| DA.DESCRICAO DESCRICAO   FROM KRELO_PEC.DESTINO_ABATE DA  WHERE DA.TIPO_DESTINO = 'D'    AND DA.ATIVO = 1   AND DA.ID_DESTINO_ABATE = :CHAVE ")},
        {QStringLiteral("SetorResponsavel"), QStringLiteral("SELECT S.CODIGO_SETOR \"Código\"       ,S.DESCRICAO    \"Descrição\"   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1  ORDER BY S.CODIGO_SETOR "), QStringLiteral("SELECT S.DESCRICAO   FROM KRELO_PCP.SETOR_INDUSTRIA S  WHERE S.ATIVO = 1    AND S.CODIGO_SETOR = :CHAVE ")},
        {QStringLiteral("MotivoBloqueio"), QStringLiteral("SELECT M.CODIGO_MOTIVO_BLOQUEIO \"Código\"       ,M.DESCRICAO              \"Descrição\"       ,DECODE(M.TIPO, 'B', 'Bloqueio', 'Desbloqueio') \"Tipo\"   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = {TIPO} ORDER BY M.CODIGO_MOTIVO_BLOQUEIO "), QStringLiteral("SELECT M.DESCRICAO   FROM KRELO_PCP.MOTIVO_BLOQUEIO M  WHERE M.ATIVO = 1    AND M.TIPO = {TIPO}   AND M.CODIGO_MOTIVO_BLOQUEIO = :CHAVE")},
    };
    return t;
}

const Texts* find(const QString& stem)
{
    // A linear scan in table order where the first equal stem wins; the pointer stays valid for
    // the program's lifetime.
    for (const Texts& t : texts())
        if (t.stem == stem)
            return &t;
    return nullptr;
}

// Written from a box's value, never from its text: its whole digits, also
// past the range of an integer type (a cast there is undefined and gave
// another company's number), and no number at all for NaN or infinity.
QString number(double v)
{
    // The value is truncated toward zero: 12.9 gives "12" and -3.7 gives "-3"; adding 0.0 turns
    // -0.0 into 0.0, so -0.4 gives "0", not "-0".
    return std::isfinite(v) ? QString::number(std::trunc(v) + 0.0, 'f', 0) : QStringLiteral("NULL");
}

QString fill(QString sql, const CriterionContext& c)
{
    // Every occurrence is replaced, and the statements' DECODE turns an empty company of 0 into a
    // match on every company.
    sql.replace(QStringLiteral("{EMPRESA}"), number(c.empresa));
    // tipoRelatorio 0 gives 'B' and any other value 'D'.
    sql.replace(QStringLiteral("{TIPO}"), c.tipoRelatorio == 0 ? QStringLiteral("'B'") : QStringLiteral("'D'"));
    return sql;
}

}  // namespace

QStringList codeStems()
{
    QStringList stems;
    // The stems keep table order, from Empresa to MotivoBloqueio.
    for (const Texts& t : texts())
        stems << t.stem;
    return stems;
}

QString lookupStatement(const QString& stem, const CriterionContext& c)
{
    const Texts* t = find(stem);
    // An unknown stem gives an empty statement rather than a failure.
    if (!t)
        return {};
    QString sql = fill(t->lookup, c);
    if (stem == QLatin1String("Endereco")) {
        // Only a positive cold room filters; 0 or less lists addresses of every room. With camara
        // 5 the text ends "AND E.ID_CAMARA = 5 ORDER BY E.ID_ENDERECO_ALMOXARIFADO".
        if (c.camara > 0)
            sql += QStringLiteral("   AND E.ID_CAMARA = ") + number(c.camara) + QLatin1Char(' ');
        // The base text ends with a space, so the ORDER BY joins it without a separator of its
        // own.
        sql += QStringLiteral("ORDER BY E.ID_ENDERECO_ALMOXARIFADO");
    }
    return sql;
}

QString checkStatement(const QString& stem, const CriterionContext& c)
{
    const Texts* t = find(stem);
    // An unknown stem gives an empty statement here as well.
    return t ? fill(t->check, c) : QString();
}

QString placeholderFor(const QString& stem)
{
    // The second-to-last letter decides, not the last one.
    return stem.size() >= 2 && stem.at(stem.size() - 2) == QLatin1Char('a') ? QStringLiteral("<Todas>") : QStringLiteral("<Todos>");
}

}  // namespace est30::report
