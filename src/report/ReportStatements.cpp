#include "report/ReportStatements.h"

namespace est30::report {

// The inner query joins each lot to its descriptions, mostly through (+) outer joins, so a lot
// without a chamber, address, order or history still appears; the product and stock-location joins
// are inner joins. Cancelled lots are dropped, and :BLOQUEADO keeps either the blocked or the
// unblocked lots. A 0 for company or line turns its DECODE into a comparison of the column with
// itself. The traceability code and SIF are computed columns, so their filters sit in the outer
// query, where those aliases are visible. The block-date end gets + 0.99999 day, so operations
// later on the final day still count.
QStringList reportTemplateLines()
{
    // Stored with every optional block switched on; a run switches them off
    // and back on by criterion.
    return {
        QStringLiteral("SELECT TMP.*"),
        QStringLiteral("  FROM (SELECT LE.ID_LOTE_ENTRADA"),
        QStringLiteral("              ,LP.CODIGO_EMPRESA"),
        QStringLiteral("              ,LP.ID_LINHA_PRODUCAO"),
        QStringLiteral("              ,LP.DESCRICAO DESCRICAO_LINHA_PRODUCAO"),
        QStringLiteral("              ,PR.CODIGO_PRODUTO"),
        QStringLiteral("              ,PR.DESCRICAO DESCRICAO_PRODUTO"),
        QStringLiteral("              ,LE.DATA_PRODUCAO"),
        QStringLiteral("              ,LE.DATA_IMPRESSA"),
        QStringLiteral("              ,LE.NUMERO_CAIXA"),
        QStringLiteral("              ,LE.PESO"),
        QStringLiteral("              ,NVL(LP.SIF, E.SIF) SIF"),
        QStringLiteral("              ,DECODE(CA.CODIGO_CAMARA, NULL, '', LPAD(CA.CODIGO_CAMARA, 3, ' ') || ' - ' || CA.DESCRICAO) DESCRICAO_CAMARA"),
        QStringLiteral("              ,EA.DESCRICAO DESCRICAO_ENDERECO"),
        QStringLiteral("              ,LE.ID_PALLET"),
        QStringLiteral("              ,LE.ID_TABELA_PCP"),
        QStringLiteral("              ,LE.ID_ORDEM_VENDA"),
        QStringLiteral("              ,NVL(DA.SIGLA, 'MI') MERCADO_DESTINO"),
        QStringLiteral("              ,H.DATA_OPERACAO"),
        QStringLiteral("              ,DECODE(H.ID_SETOR_INDUSTRIA, NULL, '', LPAD(H.CODIGO_SETOR, LENGTH(MAX(H.CODIGO_SETOR) OVER()), ' ') || ' - ' || H.DESCRICAO_SETOR_INDUSTRIA) DESCRICAO_SETOR"),
        QStringLiteral("              ,DECODE(H.ID_MOTIVO_BLOQUEIO, NULL, '', LPAD(H.CODIGO_MOTIVO_BLOQUEIO, LENGTH(MAX(H.CODIGO_MOTIVO_BLOQUEIO) OVER()), ' ') || ' - ' || H.DESCRICAO_MOTIVO_BLOQUEIO) DESCRICAO_MOTIVO_BLOQUEIO"),
        QStringLiteral("              ,SUBSTR(CASE"),
        QStringLiteral("                         WHEN TRIM(IT.RASTREABILIDADE) IS NULL THEN"),
        QStringLiteral("                          KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(NVL(LP.CODIGO_EMPRESA,AL.CODIGO_EMPRESA) , NVL(LP.SIF, E.SIF), NVL(LE.DATA_ABATE, LE.DATA_PRODUCAO))"),
        QStringLiteral("                         ELSE"),
        QStringLiteral("                          KRELO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(E.CODIGO_EMPRESA, IT.RASTREABILIDADE)"),
        QStringLiteral("                      END, 1, 20) CODIGO_RASTREABILIDADE"),
        QStringLiteral("          FROM KRELO_PCP.LOTE_ENTRADA                 LE"),
        QStringLiteral("              ,KRELO_VEN.PRODUTO                      PR"),
        QStringLiteral("              ,KRELO_MAT.ENDERECO_ALMOXARIFADO        EA"),
        QStringLiteral("              ,KRELO_MAT.CAMARA                       CA"),
        QStringLiteral("              ,KRELO_VEN.ORDEM_VENDA                  OV"),
        QStringLiteral("              ,KRELO_PEC.DESTINO_ABATE                DA"),
        QStringLiteral("              ,KRELO_PCP.ITEM_TABELA_PCP              IT"),
        QStringLiteral("              ,KRELO_PCP.LINHA_PRODUCAO               LP"),
        QStringLiteral("              ,KRELO_FIS.EMPRESA                      E"),
        QStringLiteral("              ,KRELO_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H"),
        QStringLiteral("              ,KRELO_VEN.ITEM_RECEPCAO_PRODUTO        IP"),
        QStringLiteral("              ,KRELO_VEN.ITEM_LOTE_DEVOLUCAO          ID"),
        QStringLiteral("              ,KRELO_VEN.LOTE_DEVOLUCAO               LD"),
        QStringLiteral("              ,KRELO_MAT.ALMOXARIFADO                 AL"),
        QStringLiteral("              ,KRELO_PEC.PESAGEM_DESOSSA              PD"),
        QStringLiteral("         WHERE LE.ID_LOTE_ENTRADA          = PD.ID_LOTE_ENTRADA (+)"),
        QStringLiteral("           AND LE.ID_LOTE_ENTRADA          = H.ID_LOTE_ENTRADA(+)"),
        QStringLiteral("           AND AL.CODIGO_EMPRESA           = E.CODIGO_EMPRESA(+)"),
        QStringLiteral("           AND LE.ID_LINHA_PRODUCAO        = LP.ID_LINHA_PRODUCAO(+)"),
        QStringLiteral("           AND LE.SEQUENCIAL_PRODUTO       = IT.SEQUENCIAL_PRODUTO(+)"),
        QStringLiteral("           AND LE.ID_TABELA_PCP            = IT.ID_TABELA_PCP(+)"),
        QStringLiteral("           AND OV.ID_DESTINO_ABATE         = DA.ID_DESTINO_ABATE(+)"),
        QStringLiteral("           AND LE.ID_ORDEM_VENDA           = OV.ID_ORDEM_VENDA(+)"),
        QStringLiteral("           AND LE.ID_CAMARA                = CA.ID_CAMARA(+)"),
        QStringLiteral("           AND LE.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)"),
        QStringLiteral("           AND LE.SEQUENCIAL_PRODUTO       = PR.SEQUENCIAL_PRODUTO"),
        QStringLiteral("           AND LE.ID_ITEM_RECEPCAO_PRODUTO = IP.ID_ITEM_RECEPCAO_PRODUTO(+)"),
        QStringLiteral("           AND LE.ID_ITEM_LOTE_DEVOLUCAO   = ID.ID_ITEM_LOTE_DEVOLUCAO(+)"),
        QStringLiteral("           AND ID.ID_LOTE_DEVOLUCAO        = LD.ID_LOTE_DEVOLUCAO(+)"),
        QStringLiteral("           AND LE.CODIGO_ALMOXARIFADO      = AL.CODIGO_ALMOXARIFADO"),
        QStringLiteral("           AND NVL(LE.BLOQUEADO, 0)        = :BLOQUEADO"),
        QStringLiteral("           AND NVL(LE.CANCELADO, 0)        = 0"),
        QStringLiteral("           AND AL.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA, 0, AL.CODIGO_EMPRESA, :CODIGO_EMPRESA)"),
        // Company 0 ("<Todas>") or a typed company the check refused must not
        // list lots of companies the user may not see.
        QStringLiteral("           AND AL.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO.EMPRESAS_PERMITIDAS)"),
        QStringLiteral("           AND NVL(LE.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO, 0, NVL(LE.ID_LINHA_PRODUCAO,0), :ID_LINHA_PRODUCAO)"),
        QStringLiteral("           /*P_DATA_BLOQUEIO(I)*/  AND H.DATA_OPERACAO BETWEEN :DATA_BLOQUEIO_INI AND :DATA_BLOQUEIO_FIM + 0.99999 /*P_DATA_BLOQUEIO(F)*/"),
        QStringLiteral("           /*P_DATA_PRODUCAO(I)*/  AND LE.DATA_PRODUCAO BETWEEN :DATA_PRODUCAO_INI AND :DATA_PRODUCAO_FIM /*P_DATA_PRODUCAO(F)*/"),
        QStringLiteral("           /*P_DATA_ABATE(I)*/     AND LE.DATA_ABATE BETWEEN :DATA_ABATE_INI AND :DATA_ABATE_FIM /*P_DATA_ABATE(F)*/"),
        QStringLiteral("           /*P_CAMARA(I)*/         AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/"),
        QStringLiteral("           /*P_ENDERECO(I)*/       AND LE.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO /*P_ENDERECO(F)*/"),
        QStringLiteral("           /*P_PALLET(I)*/         AND LE.ID_PALLET = :ID_PALLET /*P_PALLET(F)*/"),
        QStringLiteral("           /*P_ORDEM_PRODUCAO(I)*/ AND LE.ID_TABELA_PCP = :ID_TABELA_PCP /*P_ORDEM_PRODUCAO(F)*/"),
        QStringLiteral("           /*P_ORDEM_VENDA(I)*/    AND LE.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*P_ORDEM_VENDA(F)*/"),
        QStringLiteral("           /*P_DESTINO(I)*/        AND DA.ID_DESTINO_ABATE = :ID_DESTINO_ABATE /*P_DESTINO(F)*/"),
        QStringLiteral("           /*P_SETOR(I)*/          AND H.CODIGO_SETOR = :CODIGO_SETOR /*P_SETOR(F)*/"),
        QStringLiteral("           /*P_MOTIVO(I)*/         AND H.CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO /*P_MOTIVO(F)*/"),
        QStringLiteral("           ) TMP"),
        QStringLiteral(" WHERE 1 = 1"),
        QStringLiteral("       /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE  = :RASTREABILIDADE /*P_RASTREABILIDADE(F)*/"),
        QStringLiteral("       /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/"),
        QStringLiteral(" ORDER BY TMP.CODIGO_EMPRESA"),
        QStringLiteral("         ,TMP.ID_LINHA_PRODUCAO"),
        QStringLiteral("         ,TMP.DESCRICAO_LINHA_PRODUCAO"),
        QStringLiteral("         ,TMP.CODIGO_RASTREABILIDADE"),
        QStringLiteral("         ,TMP.CODIGO_PRODUTO"),
        QStringLiteral("         ,TMP.DESCRICAO_PRODUTO"),
        QStringLiteral("         ,TMP.DATA_PRODUCAO"),
    };
}

// Lists one lot's block and unblock operations, newest first, selected by :ID_LOTE_ENTRADA. It
// reads the history table itself and joins sector and reason with inner joins, so an operation
// lacking either one is left out. DECODE shows BLOQUEIO for type B and DESBLOQUEIO for any other
// type, null included.
QStringList historyQueryLines()
{
    return {
        QStringLiteral("SELECT H.DATA_OPERACAO"),
        QStringLiteral("      ,DECODE(M.TIPO, 'B', 'BLOQUEIO', 'DESBLOQUEIO') OPERACAO"),
        QStringLiteral("      ,H.USUARIO"),
        QStringLiteral("      ,S.CODIGO_SETOR || ' - ' || S.DESCRICAO DESCRICAO_SETOR_INDUSTRIA"),
        QStringLiteral("      ,M.CODIGO_MOTIVO_BLOQUEIO || ' - ' || M.DESCRICAO DESCRICAO_MOTIVO_BLOQUEIO"),
        QStringLiteral("  FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"),
        QStringLiteral("      ,KRELO_PCP.SETOR_INDUSTRIA            S"),
        QStringLiteral("      ,KRELO_PCP.MOTIVO_BLOQUEIO            M"),
        QStringLiteral(" WHERE H.ID_MOTIVO_BLOQUEIO = M.ID_MOTIVO_BLOQUEIO"),
        QStringLiteral("   AND H.ID_SETOR_INDUSTRIA = S.ID_SETOR_INDUSTRIA"),
        QStringLiteral("   AND H.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
        QStringLiteral(" ORDER BY H.DATA_OPERACAO DESC"),
    };
}

// Each name matches the markers of one template block. assembleReport passes the whole list to
// switch everything off before a run, so a block added to the template needs its name here as well
// as a way to be switched back on in the assembly; otherwise it is never passed to the off switch.
QStringList optionalBlockNames()
{
    return {QStringLiteral("P_DATA_BLOQUEIO"), QStringLiteral("P_DATA_PRODUCAO"), QStringLiteral("P_DATA_ABATE"),
            QStringLiteral("P_CAMARA"),        QStringLiteral("P_ENDERECO"),      QStringLiteral("P_PALLET"),
            QStringLiteral("P_ORDEM_PRODUCAO"), QStringLiteral("P_ORDEM_VENDA"),  QStringLiteral("P_DESTINO"),
            QStringLiteral("P_RASTREABILIDADE"), QStringLiteral("P_SIF"),         QStringLiteral("P_SETOR"),
            QStringLiteral("P_MOTIVO")};
}

}  // namespace est30::report
