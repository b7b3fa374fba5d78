#pragma once
// The module's Oracle statements, word for word as the windows send them.
namespace est30::dialect_test::sql {

// The inline view TMP lists each lot with its line, product, room, address, destination, history
// row and traceability code, cut to 20 characters; SIF and CODIGO_RASTREABILIDADE are computed
// there, so their filters sit in the outer WHERE. A zero :CODIGO_EMPRESA or :ID_LINHA_PRODUCAO
// disables that filter through DECODE. Every join is outer except PR and AL, so a lot lacking
// either is dropped. Oracle adds days to a DATE, so + 0.99999 carries :DATA_BLOQUEIO_FIM to
// 23:59:59 of that day; LPAD widths come from LENGTH(MAX(code) OVER()) so codes align over the
// whole result.
inline const char* const kReportTemplate = R"(SELECT TMP.*
  FROM (SELECT LE.ID_LOTE_ENTRADA
              ,LP.CODIGO_EMPRESA
              ,LP.ID_LINHA_PRODUCAO
              ,LP.DESCRICAO DESCRICAO_LINHA_PRODUCAO
              ,PR.CODIGO_PRODUTO
              ,PR.DESCRICAO DESCRICAO_PRODUTO
              ,LE.DATA_PRODUCAO
              ,LE.DATA_IMPRESSA
              ,LE.NUMERO_CAIXA
              ,LE.PESO
              ,NVL(LP.SIF, E.SIF) SIF
              ,DECODE(CA.CODIGO_CAMARA, NULL, '', LPAD(CA.CODIGO_CAMARA, 3, ' ') || ' - ' || CA.DESCRICAO) DESCRICAO_CAMARA
              ,EA.DESCRICAO DESCRICAO_ENDERECO
              ,LE.ID_PALLET
              ,LE.ID_TABELA_PCP
              ,LE.ID_ORDEM_VENDA
              ,NVL(DA.SIGLA, 'MI') MERCADO_DESTINO
              ,H.DATA_OPERACAO
              ,DECODE(H.ID_SETOR_INDUSTRIA, NULL, '', LPAD(H.CODIGO_SETOR, LENGTH(MAX(H.CODIGO_SETOR) OVER()), ' ') || ' - ' || H.DESCRICAO_SETOR_INDUSTRIA) DESCRICAO_SETOR
              ,DECODE(H.ID_MOTIVO_BLOQUEIO, NULL, '', LPAD(H.CODIGO_MOTIVO_BLOQUEIO, LENGTH(MAX(H.CODIGO_MOTIVO_BLOQUEIO) OVER()), ' ') || ' - ' || H.DESCRICAO_MOTIVO_BLOQUEIO) DESCRICAO_MOTIVO_BLOQUEIO
              ,SUBSTR(CASE
                         WHEN TRIM(IT.RASTREABILIDADE) IS NULL THEN
                          KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(NVL(LP.CODIGO_EMPRESA,AL.CODIGO_EMPRESA) , NVL(LP.SIF, E.SIF), NVL(LE.DATA_ABATE, LE.DATA_PRODUCAO))
                         ELSE
                          KRELO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(E.CODIGO_EMPRESA, IT.RASTREABILIDADE)
                      END, 1, 20) CODIGO_RASTREABILIDADE
          FROM KRELO_PCP.LOTE_ENTRADA                 LE
              ,KRELO_VEN.PRODUTO                      PR
              ,KRELO_MAT.ENDERECO_ALMOXARIFADO        EA
              ,KRELO_MAT.CAMARA                       CA
              ,KRELO_VEN.ORDEM_VENDA                  OV
              ,KRELO_PEC.DESTINO_ABATE                DA
              ,KRELO_PCP.ITEM_TABELA_PCP              IT
              ,KRELO_PCP.LINHA_PRODUCAO               LP
              ,KRELO_FIS.EMPRESA                      E
              ,KRELO_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H
              ,KRELO_VEN.ITEM_RECEPCAO_PRODUTO        IP
              ,KRELO_VEN.ITEM_LOTE_DEVOLUCAO          ID
              ,KRELO_VEN.LOTE_DEVOLUCAO               LD
              ,KRELO_MAT.ALMOXARIFADO                 AL
              ,KRELO_PEC.PESAGEM_DESOSSA              PD
         WHERE LE.ID_LOTE_ENTRADA          = PD.ID_LOTE_ENTRADA (+)
           AND LE.ID_LOTE_ENTRADA          = H.ID_LOTE_ENTRADA(+)
           AND AL.CODIGO_EMPRESA           = E.CODIGO_EMPRESA(+)
           AND LE.ID_LINHA_PRODUCAO        = LP.ID_LINHA_PRODUCAO(+)
           AND LE.SEQUENCIAL_PRODUTO       = IT.SEQUENCIAL_PRODUTO(+)
           AND LE.ID_TABELA_PCP            = IT.ID_TABELA_PCP(+)
           AND OV.ID_DESTINO_ABATE         = DA.ID_DESTINO_ABATE(+)
           AND LE.ID_ORDEM_VENDA           = OV.ID_ORDEM_VENDA(+)
           AND LE.ID_CAMARA                = CA.ID_CAMARA(+)
           AND LE.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)
           AND LE.SEQUENCIAL_PRODUTO       = PR.SEQUENCIAL_PRODUTO
           AND LE.ID_ITEM_RECEPCAO_PRODUTO = IP.ID_ITEM_RECEPCAO_PRODUTO(+)
           AND LE.ID_ITEM_LOTE_DEVOLUCAO   = ID.ID_ITEM_LOTE_DEVOLUCAO(+)
           AND ID.ID_LOTE_DEVOLUCAO        = LD.ID_LOTE_DEVOLUCAO(+)
           AND LE.CODIGO_ALMOXARIFADO      = AL.CODIGO_ALMOXARIFADO
           AND NVL(LE.BLOQUEADO, 0)        = :BLOQUEADO
           AND NVL(LE.CANCELADO, 0)        = 0
           AND AL.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA, 0, AL.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND NVL(LE.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO, 0, NVL(LE.ID_LINHA_PRODUCAO,0), :ID_LINHA_PRODUCAO)
           /*P_DATA_BLOQUEIO(I)*/  AND H.DATA_OPERACAO BETWEEN :DATA_BLOQUEIO_INI AND :DATA_BLOQUEIO_FIM + 0.99999 /*P_DATA_BLOQUEIO(F)*/
           /*P_DATA_PRODUCAO(I)*/  AND LE.DATA_PRODUCAO BETWEEN :DATA_PRODUCAO_INI AND :DATA_PRODUCAO_FIM /*P_DATA_PRODUCAO(F)*/
           /*P_DATA_ABATE(I)*/     AND LE.DATA_ABATE BETWEEN :DATA_ABATE_INI AND :DATA_ABATE_FIM /*P_DATA_ABATE(F)*/
           /*P_CAMARA(I)*/         AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/
           /*P_ENDERECO(I)*/       AND LE.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO /*P_ENDERECO(F)*/
           /*P_PALLET(I)*/         AND LE.ID_PALLET = :ID_PALLET /*P_PALLET(F)*/
           /*P_ORDEM_PRODUCAO(I)*/ AND LE.ID_TABELA_PCP = :ID_TABELA_PCP /*P_ORDEM_PRODUCAO(F)*/
           /*P_ORDEM_VENDA(I)*/    AND LE.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*P_ORDEM_VENDA(F)*/
           /*P_DESTINO(I)*/        AND DA.ID_DESTINO_ABATE = :ID_DESTINO_ABATE /*P_DESTINO(F)*/
           /*P_SETOR(I)*/          AND H.CODIGO_SETOR = :CODIGO_SETOR /*P_SETOR(F)*/
           /*P_MOTIVO(I)*/         AND H.CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO /*P_MOTIVO(F)*/
           ) TMP
 WHERE 1 = 1
       /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE  = :RASTREABILIDADE /*P_RASTREABILIDADE(F)*/
       /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/
 ORDER BY TMP.CODIGO_EMPRESA
         ,TMP.ID_LINHA_PRODUCAO
         ,TMP.DESCRICAO_LINHA_PRODUCAO
         ,TMP.CODIGO_RASTREABILIDADE
         ,TMP.CODIGO_PRODUTO
         ,TMP.DESCRICAO_PRODUTO
         ,TMP.DATA_PRODUCAO)";

// Names every optional block in kReportTemplate, thirteen in all, in an order that differs from
// the template's. switchOff finds its markers by text and returns the statement unchanged when
// they are absent, so the order in which blocks are switched off does not change the result.
inline const char* const kBlocks[] = {"P_DATA_BLOQUEIO", "P_DATA_PRODUCAO", "P_DATA_ABATE", "P_CAMARA", "P_ENDERECO",
                                      "P_PALLET", "P_ORDEM_PRODUCAO", "P_ORDEM_VENDA", "P_DESTINO", "P_RASTREABILIDADE",
                                      "P_SIF", "P_SETOR", "P_MOTIVO"};

// Lists a lot's block and unblock operations newest first; M.TIPO 'B' reads BLOQUEIO and any other
// value reads DESBLOQUEIO. Both joins are inner, so an operation whose sector or reason row is
// missing is not shown.
inline const char* const kHistory = R"(SELECT H.DATA_OPERACAO
      ,DECODE(M.TIPO, 'B', 'BLOQUEIO', 'DESBLOQUEIO') OPERACAO
      ,H.USUARIO
      ,S.CODIGO_SETOR || ' - ' || S.DESCRICAO DESCRICAO_SETOR_INDUSTRIA
      ,M.CODIGO_MOTIVO_BLOQUEIO || ' - ' || M.DESCRICAO DESCRICAO_MOTIVO_BLOQUEIO
  FROM KRELO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H
      ,KRELO_PCP.SETOR_INDUSTRIA            S
      ,KRELO_PCP.MOTIVO_BLOQUEIO            M
 WHERE H.ID_MOTIVO_BLOQUEIO = M.ID_MOTIVO_BLOQUEIO
   AND H.ID_SETOR_INDUSTRIA = S.ID_SETOR_INDUSTRIA
   AND H.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
 ORDER BY H.DATA_OPERACAO DESC)";

// The accounting-inconsistency grid, its lines joined as the query joins them.
inline const char* const kInconsistencies =
    "select i.*,\r\n       substr(i.descricao_erro, 1, 250) descricao\r\n  from krelo_fis.inconsistencia_contabilizacao i\r\n"
    "order by i.data,\r\n         i.especie\r\n";

}  // namespace est30::dialect_test::sql
