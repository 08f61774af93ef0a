-- TALQO_FIS: companies and the accounting inconsistencies of a failed online posting.

CREATE TABLE TALQO_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER(4)     NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL    VARCHAR2(100),
  NOME_FANTASIA   VARCHAR2(60),
  CNPJ            VARCHAR2(18),
  CIDADE          VARCHAR2(60),
  UF              CHAR(2)
);

-- Filled for the session by TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA, read and
-- emptied by the session's error handling. Each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           NUMBER(12),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(30),
  DESCRICAO_ERRO  VARCHAR2(4000),
  SEQUENCIA       NUMBER(6)
) ON COMMIT PRESERVE ROWS;
