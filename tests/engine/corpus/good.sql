-- Statements the engine must translate and run, in this order, on the tables of schema.sql holding
-- the rows of data.sql. One statement per entry; entries end with a line holding only "/". Lines
-- "-- rows: a|b" give the rows an entry must return, in order ("-- no rows": none). Session and
-- lookup statements, the query window's result sets, then the everyday constructs.
select RAZAO_SOCIAL NOME from TALQO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
-- rows: Frigorífico Sul
/
select user "USER" from dual
-- rows: TESTER
/
select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual
/
SELECT SYSDATE "Data" FROM DUAL
/
SELECT RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1
-- no rows
/
DELETE TALQO.CLAUSULA_IN WHERE CHAVE = :Chave
/
INSERT INTO TALQO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :Chave , :Valor )
/
INSERT INTO TALQO.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :Chave , :Valor )
/
select * from talqo.talqo_session where name like '*BDE*%' order by n_value
-- rows: *BDE*LANGUAGE|1|1
-- rows: *BDE*USER NAME|TESTER|2
/
delete talqo.talqo_session where name like '*BDE*%'
/
SET ROLE TALQO_USER IDENTIFIED BY senha_de_teste
/
BEGIN TALQO.SET_NLS_PARAMETERS; END;
/
BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:empresa); END;
/
BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/
BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/
select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual
-- rows: 0
/
select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from talqo_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
/
SELECT EMPRESA.CODIGO_EMPRESA, EMPRESA.RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA EMPRESA
 WHERE TALQO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1
 ORDER BY 1
-- rows: 1|Frigorífico Sul
-- rows: 2|Frigorífico Norte
/
select l.id_linha_producao, l.descricao from talqo_pcp.linha_producao l
 where l.codigo_empresa = decode(:codigo_empresa,0,l.codigo_empresa,:codigo_empresa)
 order by l.descricao
-- rows: 9|Abate
-- rows: 7|Desossa 1
-- rows: 8|Desossa 2
/
SELECT * FROM (
select codigo_familia "Código", descricao "Descrição", rendimento_total "Rendimento %", ativo from talqo_pcp.familia
)
/* Clausula WHERE */
WHERE Upper("Descrição") LIKE :PALAVRA_PESQUISA
/* Clausula ORDER BY */
ORDER BY "Descrição"
-- rows: 5|Bovinos|60|S
/
SELECT T.*  FROM (
select 0 SEL, codigo_familia "Código", descricao "Descrição", rendimento_total "Rendimento %", ativo from talqo_pcp.familia
) T 
/* Clausula WHERE */
WHERE Lower("Descrição") >= :PALAVRA_PESQUISA
/* Clausula ORDER BY */
 AND ATIVO = 'S'
-- rows: 0|5|Bovinos|60|S
/
SELECT * FROM (
SELECT /*PRG #6519*/ t.ID_TABELA_PCP "Número da OP", t.DESCRICAO "Descrição"
  FROM talqo_pcp.tabela_pcp t, talqo_pcp.familia f
 WHERE t.id_Familia = f.id_familia (+)
   AND t.Data_Programacao BETWEEN '01/12/2026' AND '31/12/2026'
   AND t.codigo_empresa IN (SELECT * FROM talqo.empresas_permitidas)
   AND t.codigo_empresa = DECODE(1, 0, t.codigo_empresa, 1)
   AND nvl(t.id_linha_producao,0) = DECODE(0, 0, nvl(t.id_linha_producao,0), 0)
   AND nvl(f.codigo_familia,0) = DECODE(0, 0, nvl(f.codigo_familia,0), 0)
)
/* Clausula WHERE */
WHERE Upper("Descrição") LIKE :PALAVRA_PESQUISA
/* Clausula ORDER BY */
/
select "Código", "Descrição" from (select codigo_familia "Código", descricao "Descrição" from talqo_pcp.familia) where "Código" > 0 order by "Descrição" DESC /* ORDER DESC */
-- rows: 6|Suínos
-- rows: 5|Bovinos
/
SELECT /*PRG #6519*/ V.P_EMPRESA,
       V.P_PERIODO,
       V.CODIGO_FAMILIA,
       V.DESCRICAO_FAMILIA,
       V.SEQUENCIAL_PRODUTO,
       V.CODIGO_PRODUTO,
       V.DESCRICAO_PRODUTO,
       NVL(V.ID_LOCAL_PRODUCAO, 0) ID_LOCAL_PRODUCAO,
       NVL(V.DESCRICAO_LOCAL, ' ') DESCRICAO_LOCAL,
       NVL(V.ORDENA_LOCAL, 0) ORDENA_LOCAL,
       V.DATA,
       V.PESO_TOTAL,
       V.QUANTIDADE_TOTAL,
       (SUM(V.PESO) / SUM(V.QUANTIDADE)) MEDIA,
       SUM(V.QUANTIDADE) QUANTIDADE,
       SUM(V.PESO) PESO,
       V.TARA_GANCHEIRA,
       V.TARA_CARRETILHA,
       V.TARA_BALANCIM,
       SUM(V.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,
       SUM(V.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO,
       V.USUARIO,
       (V.ID_LOCAL_PRODUCAO ||' - '|| V.DESCRICAO_LOCAL) LOCAL_PRODUCAO,
       NVL((SELECT AVG(c.VALOR)
              FROM TALQO_PCP.CUSTO_PRODUTO c
             WHERE c.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO
               AND c.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL), 0) VALOR_UNITARIO
  FROM (SELECT X.P_EMPRESA, X.P_PERIODO, X.CODIGO_FAMILIA, X.DESCRICAO_FAMILIA,
               X.SEQUENCIAL_PRODUTO, X.CODIGO_PRODUTO, X.DESCRICAO_PRODUTO,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, X.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, NVL(LP.DESCRICAO,'NENHUM')) DESCRICAO_LOCAL,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, X.ORDENA_LOCAL) ORDENA_LOCAL,
               X.DATA, X.USUARIO, X.QUANTIDADE, X.PESO, X.PESO_TOTAL,
               SUM(QUANTIDADE) OVER() QUANTIDADE_TOTAL,
               X.TARA_GANCHEIRA, X.TARA_CARRETILHA, X.TARA_BALANCIM,
               X.TARA_GANCHEIRA_PRODUTO, X.TARA_CARRETILHA_PRODUTO
          FROM (SELECT 'Empresa : '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',TO_CHAR(E.CODIGO_EMPRESA,'00')||' - '||E.RAZAO_SOCIAL) P_EMPRESA,
                       'Período : '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
                       NVL(F.CODIGO_FAMILIA, 0) CODIGO_FAMILIA,
                       NVL(F.DESCRICAO, 'NÃO POSSUE') DESCRICAO_FAMILIA,
                       R.SEQUENCIAL_PRODUTO,
                       R.CODIGO_PRODUTO,
                       R.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, P.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       P.ID_LOCAL_PRODUCAO,
                       DECODE(:FORMATO, 'A', O.DATA, NULL) DATA,
                       P.USUARIO,
                       COUNT(*) QUANTIDADE,
                       SUM(P.PESO) PESO,
                       SUM(SUM(P.PESO)) OVER() PESO_TOTAL,
                       NVL(P.TARA_GANCHEIRA, 0) TARA_GANCHEIRA,
                       NVL(P.TARA_CARRETILHA, 0) TARA_CARRETILHA,
                       NVL(P.TARA_BALANCIM, 0) TARA_BALANCIM,
                       SUM(P.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,
                       SUM(P.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO
                  FROM TALQO_PEC.PESAGEM_DESOSSA P,
                       TALQO_PCP.ORDEM_PRODUCAO O,
                       TALQO_FIS.EMPRESA E,
                       TALQO_PCP.FAMILIA F,
                       TALQO_VEN.PRODUTO R,
                       TALQO_PCP.TABELA_PCP T,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                   AND O.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO
                   AND O.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND F.ID_FAMILIA = T.ID_FAMILIA
                   AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND O.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND P.DATA_MOVIMENTO           BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)+0.9999
                   AND nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(P.Id_Local_Producao,0), :Id_Local_Producao)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                 GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, R.CODIGO_PRODUTO, F.CODIGO_FAMILIA, F.DESCRICAO,
                          R.SEQUENCIAL_PRODUTO, R.DESCRICAO, P.ID_LOCAL_PRODUCAO, O.DATA, P.USUARIO,
                          P.TARA_GANCHEIRA, P.TARA_CARRETILHA, P.TARA_BALANCIM) X,
               TALQO_PCP.LOCAL_PRODUCAO LP
         WHERE LP.ID_LOCAL_PRODUCAO(+) = X.ID_LOCAL_PRODUCAO) V
 GROUP BY V.P_EMPRESA, V.P_PERIODO, V.CODIGO_FAMILIA, V.DESCRICAO_FAMILIA, V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO,
          V.DESCRICAO_PRODUTO, V.ID_LOCAL_PRODUCAO, V.DESCRICAO_LOCAL, V.ORDENA_LOCAL, V.DATA, V.PESO_TOTAL,
          V.QUANTIDADE_TOTAL, V.USUARIO, V.TARA_GANCHEIRA, V.TARA_CARRETILHA, V.TARA_BALANCIM
 ORDER BY DATA, ORDENA_LOCAL, CODIGO_FAMILIA, CODIGO_PRODUTO
/
SELECT /*PRG #6519*/ V.*,
       (V.PESO / V.QUANTIDADE) MEDIA,
       (V.ID_LOCAL_PRODUCAO ||' - '|| V.DESCRICAO_LOCAL) LOCAL_PRODUCAO
  FROM (SELECT 'Empresa : '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',TO_CHAR(E.CODIGO_EMPRESA,'00')||' - '||E.RAZAO_SOCIAL) P_EMPRESA,
               R.CODIGO_PRODUTO, P.ID_LOCAL_PRODUCAO, DECODE(:FORMATO,'A',O.DATA,NULL) DATA,
               1 QUANTIDADE, P.PESO, COUNT(1) OVER() QUANTIDADE_TOTAL, SUM(P.PESO) OVER() PESO_TOTAL,
               NVL(LP.DESCRICAO,'NENHUM') DESCRICAO_LOCAL
          FROM TALQO_PEC.PESAGEM_DESOSSA P, TALQO_PCP.ORDEM_PRODUCAO O, TALQO_FIS.EMPRESA E, TALQO_VEN.PRODUTO R,
               TALQO_PCP.LOCAL_PRODUCAO LP
         WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
           AND P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO
           AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
           AND LP.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL_PRODUCAO
           AND P.DATA_MOVIMENTO BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)+0.9999) V
 ORDER BY V.DATA, V.CODIGO_PRODUTO
/
SELECT /*PRG #6519*/ W.*, nvl(W.PESO * W.VALOR_UNITARIO,0) VALOR_TOTAL_ITEM
  FROM (SELECT U.CODIGO_FAMILIA, U.DESCRICAO_FAMILIA, U.SEQUENCIAL_PRODUTO, U.CODIGO_PRODUTO, U.DESCRICAO_PRODUTO,
               U.ID_LOCAL_PRODUCAO, U.DESCRICAO_LOCAL, U.EMPRESA, U.ORDENA_LOCAL, U.DATA,
               SUM(U.QUANTIDADE) QUANTIDADE,
               SUM(U.QUANTIDADE_PECA) QUANTIDADE_PECA,
               (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,
               SUM(U.PESO) PESO,
               SUM(TARA_TOTAL) / SUM(QUANTIDADE) TARA_MEDIA,
               SUM(U.TARA_TOTAL) TARA_TOTAL_GERAL,
               SUM(SUM(QUANTIDADE)) OVER() QUANTIDADE_TOTAL,
               SUM(SUM(PESO)) OVER() PESO_TOTAL,
               SUM(SUM(QUANTIDADE_PECA)) OVER() QUANTIDADE_PECA_TOTAL,
               (ID_LOCAL_PRODUCAO ||' - '|| DESCRICAO_LOCAL) LOCAL_PRODUCAO,
               NVL((SELECT AVG(c.VALOR) FROM TALQO_PCP.CUSTO_PRODUTO c
                     WHERE c.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO
                       AND c.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL), 0) VALOR_UNITARIO,
               'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
               'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',EMPRESA) P_EMPRESA
          FROM (/* produção que não é sobra */
                SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA, NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                       P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       TO_CHAR(E.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       COUNT(*) QUANTIDADE, SUM(T.QUANTIDADE) QUANTIDADE_PECA, SUM(T.PESO) PESO, SUM(T.TARA_TOTAL) TARA_TOTAL
                  FROM TALQO_PCP.LOTE_ENTRADA T, TALQO_VEN.PRODUTO P, TALQO_PCP.PARAMETRO_LOTE L, TALQO_PCP.GRUPO G,
                       TALQO_PCP.TABELA_PCP TP, TALQO_PCP.FAMILIA F, TALQO_PCP.LINHA_PRODUCAO LP,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL, TALQO_FIS.EMPRESA E
                 WHERE T.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                   AND T.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE
                   AND L.ORIGEM = 'P' AND L.rendimento = 1 AND L.SOBRA_PRODUCAO = 0 AND L.OPERACAO = 'PR'
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND NVL(G.APURACAO_RENDIMENTO,'P') = 'P'
                   AND TP.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND F.ID_FAMILIA(+) = TP.ID_FAMILIA
                   AND T.PRODUCAO = 1
                   AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND E.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
                   AND LP.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)
                   AND LP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,LP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN :DATA_INICIAL AND :DATA_FINAL
                   AND nvl(T.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(T.Id_Local_Producao,0), :Id_Local_Producao)
                   AND T.ID_LINHA_PRODUCAO        = DECODE(:ID_LINHA_PRODUCAO,0, T.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ((T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO)
                        OR (T.CANCELADO = 1 AND EXISTS (SELECT 1 FROM TALQO_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA))
                        OR (T.CANCELADO = 1 AND EXISTS (SELECT 1 FROM TALQO_PCP.INVENTARIO_CANCELADAS IC WHERE IC.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA)))
                 GROUP BY F.CODIGO_FAMILIA, F.DESCRICAO, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO,
                          E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, T.ID_LOCAL_PRODUCAO, T.DATA_PRODUCAO
                UNION ALL
                /* Prog de Pesagem Produto que não é sobra */
                SELECT NVL(F.CODIGO_FAMILIA,0), NVL(F.DESCRICAO,'NÃO POSSUI'), PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,
                       PR.DESCRICAO, NULL, DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM'),
                       TO_CHAR(E.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL, NULL,
                       DECODE(:FORMATO,'A',TRUNC(p.data_movimento),NULL),
                       COUNT(*), SUM(P.QUANTIDADE_PECAS), SUM(P.PESO), SUM(P.TARA)
                  FROM talqo_pcp.pesagem_produto p, TALQO_PCP.PARAMETRO_LOTE l, TALQO_VEN.PRODUTO PR, TALQO_PCP.GRUPO G,
                       TALQO_PCP.FAMILIA F, TALQO_FIS.EMPRESA E
                 WHERE p.ID_PARAMETRO_LOTE = l.ID_PARAMETRO_LOTE
                   AND l.rendimento = 1 AND l.sobra_producao = 0
                   AND PR.SEQUENCIAL_PRODUTO = p.SEQUENCIAL_PRODUTO
                   AND G.ID_GRUPO(+) = PR.ID_GRUPO
                   AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                   AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                   AND P.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)
                   AND P.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,P.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND p.data_movimento        BETWEEN trunc(:DATA_INICIAL) AND (trunc(:DATA_FINAL)+0.99999)
                   AND ((p.data_estorno IS NULL) OR (trunc(p.data_estorno) > p.data_movimento))
                   AND nvl(F.CODIGO_FAMILIA,0) = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                 GROUP BY F.CODIGO_FAMILIA, F.DESCRICAO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,
                          E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, TRUNC(p.data_movimento)
                UNION ALL
                /* conta corrente produto */
                SELECT K.CODIGO_FAMILIA, K.DESCRICAO_FAMILIA, K.SEQUENCIAL_PRODUTO, K.CODIGO_PRODUTO, K.DESCRICAO_PRODUTO,
                       NULL, DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM'), K.EMPRESA, NULL, K.DATA,
                       COUNT(*), SUM(K.QUANTIDADE2), SUM(K.QUANTIDADE), 0
                  FROM (SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA, NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                               PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,
                               TO_CHAR(A.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL EMPRESA,
                               DECODE(:FORMATO,'A',CC.DATA_SALDO,NULL) DATA, CC.QUANTIDADE, CC.QUANTIDADE2,
                               row_number() over(PARTITION BY CC.SEQUENCIAL_MATERIAL ORDER BY cc.SEQUENCIAL_MATERIAL) NUMERO
                          FROM TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE CC, TALQO_VEN.PRODUTO PR, TALQO_PCP.GRUPO G,
                               TALQO_PCP.FAMILIA F, TALQO_MAT.ALMOXARIFADO A, TALQO_FIS.EMPRESA E
                         WHERE CC.CODIGO_MATERIAL = PR.CODIGO_MATERIAL
                           AND G.ID_GRUPO(+) = PR.ID_GRUPO
                           AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                           AND A.CODIGO_ALMOXARIFADO = CC.CODIGO_ALMOXARIFADO
                           AND E.CODIGO_EMPRESA = A.CODIGO_EMPRESA
                           AND CC.DATA_SALDO               BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND nvl(F.CODIGO_FAMILIA,0) = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                           AND CC.CODIGO_TIPO_MOVIMENTACAO = G.CODIGO_TIPO_MOVIMENTACAO
                           AND G.APURACAO_RENDIMENTO = 'M'
                           AND A.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)
                           AND A.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)) K
                 WHERE K.NUMERO = 1 -- um material pode ter vários produtos e não pode contar duas vezes
                 GROUP BY K.CODIGO_FAMILIA, K.DESCRICAO_FAMILIA, K.SEQUENCIAL_PRODUTO, K.CODIGO_PRODUTO,
                          K.DESCRICAO_PRODUTO, K.EMPRESA, K.DATA) U
         GROUP BY U.CODIGO_FAMILIA, U.DESCRICAO_FAMILIA, U.SEQUENCIAL_PRODUTO, U.CODIGO_PRODUTO, U.DESCRICAO_PRODUTO,
                  U.ID_LOCAL_PRODUCAO, U.DESCRICAO_LOCAL, U.EMPRESA, U.ORDENA_LOCAL, U.DATA) W
 ORDER BY W.DATA, W.ORDENA_LOCAL, W.CODIGO_FAMILIA, W.CODIGO_PRODUTO
/
SELECT /*PRG #6519*/ * FROM(
SELECT N.*,
       (N.QUANTIDADE_PRODUZIR - N.QUANTIDADE_PRODUZIDA) "Diferença",
       DECODE(N.UNIDADE_MEDIDA, 'KG', '( ' || N.QUANTIDADE_CAIXAS || ' Cx) ', '( ' || N.QUANTIDADE_PRODUZIDA || ' Cx)') QUANTIDADE_PRODUZIDA_GERAL,
       NVL(N.QUANTIDADE_PRODUZIDA, 0) - NVL(N.QUANTIDADE_EXPEDIDA, 0) SALDO_EXPEDICAO,
       NVL(N.QUANTIDADE_PRODUZIR, 0) - NVL(N.QUANTIDADE_PRODUZIDA, 0) SALDO_PRODUCAO
  FROM (SELECT M.*,
               NVL(M.QUANTIDADE_PRODUZIDA_U, 0) + NVL(M.QUANTIDADE_PRODUZIDA_P, 0) QUANTIDADE_PRODUZIDA,
               NVL(M.Qtde_Expedida_U, 0) + NVL(M.Qtde_Expedida_P, 0) QUANTIDADE_EXPEDIDA
          FROM (select pr.codigo_produto, pr.descricao descricao_produto, i.id_item_tabela_pcp,
                       i.quantidade_produzir, i.data_producao, i.data_etiqueta, trim(i.situacao) situacao,
                       decode(trim(i.situacao), 'A', 'Ativo', 'C', 'Concluído', 'P', 'Pausa') descricao_situacao,
                       trunc(nvl(i.data_producao, i.data_etiqueta)) data_producao_etiqueta,
                       decode(i.tipo_unidade, 'U', 'CX', 'P', 'KG') unidade_medida,
                       decode(i.tipo_unidade, 'U', (select count(*) from talqo_pcp.lote_entrada le
                                                     where le.producao = 1 and le.id_item_tabela_pcp = i.id_item_tabela_pcp
                                                       and nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)), 0) quantidade_produzida_u,
                       decode(i.tipo_unidade, 'P', nvl((select sum(le.peso) from talqo_pcp.lote_entrada le
                                                     where le.producao = 1 and le.id_item_tabela_pcp = i.id_item_tabela_pcp
                                                       and nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)), 0), 0) quantidade_produzida_p,
                       (select count(*) from talqo_pcp.lote_entrada le
                         where le.producao = 1 and le.id_item_tabela_pcp = i.id_item_tabela_pcp
                           and nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)) quantidade_caixas,
                       decode(i.tipo_unidade, 'P', nvl((select sum(le.peso) from talqo_pcp.lote_entrada le
                                                     where le.producao = 1 and le.expedido = 1 and le.id_item_tabela_pcp = i.id_item_tabela_pcp
                                                       and nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)), 0), 0) Qtde_Expedida_P,
                       decode(i.tipo_unidade, 'U', (select count(*) from talqo_pcp.lote_entrada le
                                                     where le.producao = 1 and le.expedido = 1 and le.id_item_tabela_pcp = i.id_item_tabela_pcp
                                                       and le.sequencial_produto = i.sequencial_produto and le.id_tabela_pcp = i.id_tabela_pcp
                                                       and nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)), 0) Qtde_Expedida_U
                  from talqo_pcp.item_tabela_pcp i, talqo_ven.produto pr, talqo_pcp.tabela_pcp t, talqo_pcp.familia f,
                       talqo_pcp.usuario_linha_producao ul
                 where i.sequencial_produto = pr.sequencial_produto
                   and i.id_tabela_pcp = t.id_tabela_pcp
                   and t.id_familia = f.id_familia(+)
                   and t.id_linha_producao = ul.id_linha_producao
                   and ul.usuario = user
                   and i.id_tabela_pcp = :sequencial
                   and nvl(t.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(t.id_linha_producao,0),:id_linha_producao)
                   and nvl(f.codigo_familia,0) = decode(:codigo_familia,0,nvl(f.codigo_familia,0),:codigo_familia)) M) N)
/
SELECT /*PRG #6519*/ Z.CODIGO_PRODUTO, Z.DESCRICAO_PRODUTO, Z.ID_LOCAL_PRODUCAO, Z.ORDENA_LOCAL, Z.DESCRICAO_LOCAL,
       Z.PESO_TOTAL, Z.QUANTIDADE_TOTAL, Z.QUANTIDADE_PECA_TOTAL, Z.DATA,
       (Z.ID_LOCAL_PRODUCAO||' - '||Z.DESCRICAO_LOCAL) LOCAL_PRODUCAO,
       ROUND((SUM(SUM(PESO))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL) / SUM(SUM(QUANTIDADE))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL)), 3) MEDIA_LOCAL_PRODUCAO,
       SUM(Z.PESO) PESO, SUM(Z.TARA_TOTAL) TARA_TOTAL, SUM(Z.QUANTIDADE_PECA) QUANTIDADE_PECA, SUM(Z.QUANTIDADE) QUANTIDADE,
       (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,
       (SUM(TARA_TOTAL) / SUM(QUANTIDADE)) TARA_MEDIA,
       'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
       'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',Z.EMPRESA) P_EMPRESA
  FROM (SELECT V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.EMPRESA,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, V.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, V.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, NVL(V.DESCRICAO_LOCAL,'NENHUM')) DESCRICAO_LOCAL,
               V.DATA, V.QUANTIDADE, V.PESO, V.TARA_TOTAL, V.QUANTIDADE_PECA, V.PESO_TOTAL, V.QUANTIDADE_PECA_TOTAL,
               SUM(QUANTIDADE) OVER() QUANTIDADE_TOTAL
          FROM (SELECT P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,
                       TO_CHAR(A.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL EMPRESA,
                       T.ID_LOCAL_PRODUCAO, LP.DESCRICAO DESCRICAO_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       COUNT(*) QUANTIDADE, SUM(T.PESO) PESO, SUM(T.TARA_TOTAL) TARA_TOTAL, SUM(T.QUANTIDADE) QUANTIDADE_PECA,
                       SUM(SUM(T.PESO)) OVER() PESO_TOTAL, SUM(SUM(T.QUANTIDADE)) OVER() QUANTIDADE_PECA_TOTAL
                  FROM TALQO_PCP.LOTE_ENTRADA T, TALQO_VEN.PRODUTO P, TALQO_MAT.ALMOXARIFADO A, TALQO_FIS.EMPRESA E,
                       TALQO_PCP.GRUPO G, TALQO_PCP.FAMILIA F, TALQO_PCP.LOCAL_PRODUCAO LP, TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE T.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                   AND A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO
                   AND E.CODIGO_EMPRESA = A.CODIGO_EMPRESA
                   AND P.ID_GRUPO = G.ID_GRUPO (+)
                   AND G.ID_FAMILIA = F.ID_FAMILIA (+)
                   AND T.ID_LOCAL_PRODUCAO = LP.ID_LOCAL_PRODUCAO (+)
                   AND A.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)
                   AND A.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND nvl(T.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(T.Id_Local_Producao,0), :Id_Local_Producao)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0) = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO AND UL.USUARIO = USER
                   AND T.REIMPRESSAO = 1
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) +0.99999)
                 GROUP BY P.CODIGO_PRODUTO, P.DESCRICAO, A.CODIGO_EMPRESA, E.RAZAO_SOCIAL, T.ID_LOCAL_PRODUCAO,
                          LP.DESCRICAO, T.DATA_PRODUCAO) V) Z
 GROUP BY Z.CODIGO_PRODUTO, Z.DESCRICAO_PRODUTO, Z.ID_LOCAL_PRODUCAO, Z.ORDENA_LOCAL, Z.DESCRICAO_LOCAL, Z.DATA,
          Z.PESO_TOTAL, Z.QUANTIDADE_TOTAL, Z.QUANTIDADE_PECA_TOTAL, Z.EMPRESA
 ORDER BY DATA, ORDENA_LOCAL, CODIGO_PRODUTO, DESCRICAO_PRODUTO
/
UPDATE TALQO.CLAUSULA_IN C SET C.CARACTER = 'x' || C.NUMERO, C.DATA = SYSDATE WHERE C.CHAVE = :Chave
/
INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO) SELECT TALQO.SEQ_CLAUSULA_IN.NEXTVAL, CODIGO_EMPRESA FROM TALQO_FIS.EMPRESA
/
COMMIT
/
WITH PESOS AS (SELECT SEQUENCIAL_PRODUTO, SUM(PESO) PESO FROM TALQO_PEC.PESAGEM_DESOSSA GROUP BY SEQUENCIAL_PRODUTO)
SELECT R.CODIGO_PRODUTO, P.PESO FROM PESOS P JOIN TALQO_VEN.PRODUTO R USING (SEQUENCIAL_PRODUTO) ORDER BY 1
-- rows: 010|199.3
-- rows: 020|80.3
/
SELECT ID_PESAGEM FROM TALQO_PEC.PESAGEM_DESOSSA WHERE PESO * 3 - TARA_GANCHEIRA = 239.9
-- rows: 3
/
SELECT CODIGO_PRODUTO FROM TALQO_VEN.PRODUTO WHERE REGEXP_LIKE(CODIGO_PRODUTO, '^[0-9]+$') AND CODIGO_PRODUTO = 10
-- rows: 010
/
SELECT F.DESCRICAO, LISTAGG(R.CODIGO_PRODUTO, ', ') WITHIN GROUP (ORDER BY R.CODIGO_PRODUTO)
  FROM TALQO_PCP.FAMILIA F, TALQO_PCP.TABELA_PCP T, TALQO_PCP.ORDEM_PRODUCAO O, TALQO_PEC.PESAGEM_DESOSSA P, TALQO_VEN.PRODUTO R
 WHERE T.ID_FAMILIA = F.ID_FAMILIA AND O.ID_TABELA_PCP = T.ID_TABELA_PCP AND P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO
   AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
 GROUP BY F.DESCRICAO
-- rows: Bovinos|010, 010, 020
/
SELECT INITCAP(DESCRICAO), TRIM(LEADING '0' FROM CODIGO_PRODUTO), CAST(SEQUENCIAL_PRODUTO AS VARCHAR2(5)) || '-'
  FROM TALQO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = ANY (500, 501) ORDER BY 1
-- rows: Dianteiro|10|500-
-- rows: Traseiro|20|501-
/
SELECT EXTRACT(MONTH FROM DATA_MOVIMENTO), TO_CHAR(NEXT_DAY(TRUNC(DATA_MOVIMENTO), 'FRIDAY'))
  FROM TALQO_PEC.PESAGEM_DESOSSA WHERE ID_PESAGEM = 1
-- rows: 12|18/12/2026
/
SELECT L.DESCRICAO FROM TALQO_PCP.LINHA_PRODUCAO L
 WHERE L.ID_LINHA_PRODUCAO >= ALL (SELECT T.ID_LINHA_PRODUCAO FROM TALQO_PCP.TABELA_PCP T) AND L.CODIGO_EMPRESA = '1'
 ORDER BY 1
-- rows: Abate
-- rows: Desossa 1
/
