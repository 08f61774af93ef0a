-- TALQO: the suite's shared objects — companies granted to users, the session's scratch tables
-- and the catalogue of user messages for server errors.

-- Companies each database user may work with.
CREATE TABLE TALQO.USUARIO_EMPRESA (
  USUARIO         VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4)    NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
CREATE INDEX TALQO.IX_USUARIO_EMPRESA_EMPRESA ON TALQO.USUARIO_EMPRESA (CODIGO_EMPRESA);

-- Values that a session leaves for itself (the host writes its connection parameters here as rows
-- named '*BDE*' followed by the parameter name). Each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE TALQO.TALQO_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;

-- Key lists that a session hands to its own server-side statements: one typed value per row.
CREATE GLOBAL TEMPORARY TABLE TALQO.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  CARACTER  VARCHAR2(4000),
  DATA      DATE
) ON COMMIT PRESERVE ROWS;
CREATE INDEX TALQO.IX_CLAUSULA_IN_CHAVE ON TALQO.CLAUSULA_IN (CHAVE);

-- User messages for server error codes, read by TALQO.PKG_ERRO.MENSAGEM_ERRO.
CREATE TABLE TALQO.MENSAGEM_ERRO (
  CODIGO_ERRO  NUMBER(5)      NOT NULL PRIMARY KEY,
  MENSAGEM     VARCHAR2(1000) NOT NULL
);
