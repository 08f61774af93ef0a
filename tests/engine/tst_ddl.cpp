#include "EngineTestSupport.h"

#include "EngineError.h"

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

int errorCode(Connection &c, const QString &sql)
{
    try {
        c.execute(sql);
    } catch (const EngineError &e) {
        return e.code();
    }
    return 0;
}

} // namespace

class TestDdl : public QObject
{
    Q_OBJECT
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Connection> m_c;

private Q_SLOTS:
    // Every function on a database of its own, holding the empty table CLAUSULA_IN.
    void init()
    {
        m_db = std::make_unique<Database>();
        m_c = m_db->open();
        m_c->execute(QStringLiteral(
                "CREATE TABLE TALQO.CLAUSULA_IN (CHAVE NUMBER(10) NOT NULL, NUMERO NUMBER, CARACTER "
                "VARCHAR2(4), NOME VARCHAR2(4 CHAR), DATA DATE DEFAULT SYSDATE, SITUACAO CHAR(1) DEFAULT 'A', "
                "CONSTRAINT PK_CLAUSULA_IN PRIMARY KEY (CHAVE))"));
    }
    void cleanup()
    {
        m_c.reset();
        m_db.reset();
    }

    void defaultsApply()
    {
        m_c->session().clock = [] { return 46000.5; };
        m_c->execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES (1)"));
        m_c->session().clock = nullptr;
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT DATA, SITUACAO FROM TALQO.CLAUSULA_IN WHERE CHAVE = 1")),
                 QStringList{"D:46000.5|A"});
    }

    void constraintErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate key") << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES (1)" << ErrorCode::UniqueConstraint
                                       << "unique constraint";
        QTest::newRow("NULL into NOT NULL") << "INSERT INTO TALQO.CLAUSULA_IN (NUMERO) VALUES (1)"
                                            << ErrorCode::CannotInsertNull
                                            << "cannot insert NULL into (\"TALQO\".\"CLAUSULA_IN\".\"CHAVE\")";
        QTest::newRow("empty text into NOT NULL is NULL") << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES ('')"
                                                          << ErrorCode::CannotInsertNull << "CHAVE";
        QTest::newRow("text longer than the column") << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (2, 'abcde')"
                                                     << ErrorCode::ValueTooLarge
                                                     << "value too large for column \"TALQO\".\"CLAUSULA_IN\".\"CARACTER\" (maximum: 4)";
        QTest::newRow("length counts bytes") << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (2, 'ção')"
                                             << ErrorCode::ValueTooLarge << "CARACTER";
        QTest::newRow("update too long") << "UPDATE TALQO.CLAUSULA_IN SET CARACTER = 'abcdef' WHERE CHAVE = 1"
                                         << ErrorCode::ValueTooLarge << "CARACTER";
        QTest::newRow("missing table") << "SELECT * FROM TALQO.NAO_EXISTE" << ErrorCode::TableNotFound
                                       << "table or view does not exist";
        QTest::newRow("missing table in DML") << "DELETE TALQO.NAO_EXISTE" << ErrorCode::TableNotFound
                                              << "table or view does not exist";
        QTest::newRow("missing column") << "SELECT NAO_EXISTE FROM TALQO.CLAUSULA_IN" << ErrorCode::InvalidIdentifier
                                        << "invalid identifier";
        QTest::newRow("missing qualified column") << "SELECT C.NAO_EXISTE FROM TALQO.CLAUSULA_IN C"
                                                  << ErrorCode::InvalidIdentifier << "\"C\".\"NAO_EXISTE\": invalid identifier";
        QTest::newRow("unknown function") << "SELECT NAO_EXISTE(1) FROM DUAL" << ErrorCode::InvalidIdentifier
                                          << "\"NAO_EXISTE\": invalid identifier";
        QTest::newRow("table created twice") << "CREATE TABLE TALQO.CLAUSULA_IN (X NUMBER)" << ErrorCode::NameAlreadyUsed
                                             << "name is already used";
        QTest::newRow("division by zero") << "SELECT 1 / 0 FROM DUAL" << ErrorCode::DivisorIsZero << "divisor";
        QTest::newRow("too many values") << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES (1, 2)" << ErrorCode::TooManyValues
                                         << "too many values";
    }

    void constraintErrors()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The row that the duplicate key and the update meet.
        m_c->execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES (1)"));
        try {
            rows(*m_c, sql);
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), code);
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
        }
    }

    void charLengthCountsCharacters()
    {
        m_c->execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NOME) VALUES (3, 'ção!')"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT NOME FROM TALQO.CLAUSULA_IN WHERE CHAVE = 3")), QStringList{"ção!"});
        m_c->execute(QStringLiteral("DELETE TALQO.CLAUSULA_IN WHERE CHAVE = 3"));
    }

    void implicitConversionsUseTheSessionNls()
    {
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"));
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"));
        QCOMPARE(m_c->session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(m_c->session().nlsDecimal, QChar(u','));
        QCOMPARE(m_c->session().nlsGroup, QChar(u'.'));
        auto s = m_c->prepare(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO, DATA) VALUES (:c, :n, :d)"));
        s->bind(QStringLiteral("C"), Value::fromText(QStringLiteral("10")));
        s->bind(QStringLiteral("N"), Value::fromText(QStringLiteral("2,5")));
        s->bind(QStringLiteral("D"), Value::fromText(QStringLiteral("15/12/2026")));
        s->execute();
        QCOMPARE(s->rowsAffected(), 1);
        m_c->execute(QStringLiteral("UPDATE TALQO.CLAUSULA_IN SET CARACTER = 12 WHERE CHAVE = '10'"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM TALQO.CLAUSULA_IN WHERE CHAVE = 10")),
                 QStringList{"2.5|D:46371|12"});
        QCOMPARE(errorCode(*m_c, QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES ('x')")),
                 ErrorCode::InvalidNumber);
        m_c->execute(QStringLiteral("DELETE FROM TALQO.CLAUSULA_IN WHERE CHAVE = 10"));
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"));
    }

    void numberKeepsItsScale()
    {
        m_c->execute(QStringLiteral("CREATE TABLE TALQO.PESO (ID NUMBER(4), PESO NUMBER(10,3), LIVRE NUMBER, INTEIRO INTEGER)"));
        m_c->execute(QStringLiteral("INSERT INTO TALQO.PESO VALUES (1.6, 2.12351, 2.12351, 7.5)"));
        m_c->execute(QStringLiteral("UPDATE TALQO.PESO SET PESO = PESO * 2 + 0.0004"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT ID, PESO, LIVRE, INTEIRO FROM TALQO.PESO")),
                 QStringList{"2|4.248|2.12351|8"});
    }

    void insertSelectConverts()
    {
        m_c->execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 20 + ID, '7' FROM "
                                    "(SELECT 1 ID FROM DUAL UNION ALL SELECT 2 FROM DUAL)"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT CHAVE, NUMERO FROM TALQO.CLAUSULA_IN WHERE CHAVE > 20 ORDER BY 1")),
                 (QStringList{"21|7", "22|7"}));
        auto s = m_c->prepare(QStringLiteral("DELETE TALQO.CLAUSULA_IN WHERE CHAVE > :Chave"));
        s->bind(QStringLiteral("chave"), Value::fromInteger(20));
        s->execute();
        QCOMPARE(s->rowsAffected(), 2);
    }

    void indexesAndViews()
    {
        m_c->execute(QStringLiteral("CREATE TABLE TALQO_PCP.FAMILIA (ID_FAMILIA NUMBER, CODIGO_FAMILIA NUMBER(4), "
                                    "DESCRICAO VARCHAR2(40), DATA_CADASTRO DATE)"));
        m_c->execute(QStringLiteral("CREATE UNIQUE INDEX TALQO_PCP.UK_FAMILIA ON TALQO_PCP.FAMILIA (CODIGO_FAMILIA)"));
        m_c->execute(QStringLiteral("CREATE INDEX TALQO_PCP.IX_FAMILIA_DESC ON TALQO_PCP.FAMILIA (DESCRICAO DESC)"));
        m_c->execute(QStringLiteral("INSERT INTO TALQO_PCP.FAMILIA VALUES (1, 10, 'Bovino', DATE '2024-01-01')"));
        QCOMPARE(errorCode(*m_c, QStringLiteral("INSERT INTO TALQO_PCP.FAMILIA VALUES (2, 10, 'Suíno', NULL)")),
                 ErrorCode::UniqueConstraint);
        m_c->execute(QStringLiteral("CREATE VIEW TALQO_PCP.V_FAMILIA AS SELECT CODIGO_FAMILIA CODIGO, "
                                    "DATA_CADASTRO + 1 DIA, DESCRICAO || '!' NOME FROM TALQO_PCP.FAMILIA"));
        auto s = m_c->prepare(QStringLiteral("SELECT * FROM TALQO_PCP.V_FAMILIA"));
        QCOMPARE(s->columnType(0), ColumnType::Number);
        QCOMPARE(s->columnType(1), ColumnType::Date);
        QCOMPARE(s->columnType(2), ColumnType::Text);
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT * FROM TALQO_PCP.V_FAMILIA")), QStringList{"10|D:45293|Bovino!"});
        m_c->execute(QStringLiteral("CREATE OR REPLACE VIEW TALQO_PCP.V_FAMILIA (CODIGO) AS SELECT CODIGO_FAMILIA * 2 FROM TALQO_PCP.FAMILIA"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT CODIGO FROM V_FAMILIA")), QStringList{"20"});
        QCOMPARE(errorCode(*m_c, QStringLiteral("CREATE VIEW TALQO_PCP.V_FAMILIA AS SELECT 1 X FROM DUAL")),
                 ErrorCode::NameAlreadyUsed);
        m_c->execute(QStringLiteral("DROP VIEW TALQO_PCP.V_FAMILIA"));
        m_c->execute(QStringLiteral("DROP INDEX TALQO_PCP.UK_FAMILIA"));
        m_c->execute(QStringLiteral("INSERT INTO TALQO_PCP.FAMILIA VALUES (2, 10, 'Suíno', NULL)"));
        QCOMPARE(errorCode(*m_c, QStringLiteral("DROP INDEX TALQO_PCP.UK_FAMILIA")), ErrorCode::IndexNotFound);
        m_c->execute(QStringLiteral("DROP TABLE TALQO_PCP.FAMILIA CASCADE CONSTRAINTS"));
        QCOMPARE(errorCode(*m_c, QStringLiteral("SELECT * FROM TALQO_PCP.FAMILIA")), ErrorCode::TableNotFound);
        QCOMPARE(errorCode(*m_c, QStringLiteral("DROP TABLE TALQO_PCP.FAMILIA")), ErrorCode::TableNotFound);
    }

    void sequences()
    {
        m_c->execute(QStringLiteral("CREATE SEQUENCE TALQO.SEQ_LOTE START WITH 100 INCREMENT BY 5 NOCACHE"));
        QCOMPARE(errorCode(*m_c, QStringLiteral("SELECT TALQO.SEQ_LOTE.CURRVAL FROM DUAL")), ErrorCode::CurrvalNotDefined);
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT TALQO.SEQ_LOTE.NEXTVAL FROM DUAL")), QStringList{"100"});
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT SEQ_LOTE.NEXTVAL, SEQ_LOTE.CURRVAL FROM DUAL")), QStringList{"105|105"});
        m_c->execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE) VALUES (TALQO.SEQ_LOTE.NEXTVAL)"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO.CLAUSULA_IN WHERE CHAVE = 110")), QStringList{"1"});
        QCOMPARE(errorCode(*m_c, QStringLiteral("CREATE SEQUENCE TALQO.SEQ_LOTE")), ErrorCode::NameAlreadyUsed);
        m_c->execute(QStringLiteral("DROP SEQUENCE TALQO.SEQ_LOTE"));
        QCOMPARE(errorCode(*m_c, QStringLiteral("SELECT TALQO.SEQ_LOTE.NEXTVAL FROM DUAL")), ErrorCode::SequenceNotFound);
        QCOMPARE(errorCode(*m_c, QStringLiteral("DROP SEQUENCE TALQO.SEQ_LOTE")), ErrorCode::SequenceNotFound);
    }

    void temporaryTablesArePerConnection()
    {
        m_c->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE talqo.talqo_session (name VARCHAR2(60), c_value "
                                    "VARCHAR2(200), n_value NUMBER) ON COMMIT PRESERVE ROWS"));
        auto other = m_db->open(QStringLiteral("outro"), false);
        m_c->execute(QStringLiteral("INSERT INTO talqo.talqo_session VALUES ('*BDE*LANGUAGE', '1', 1)"));
        other->execute(QStringLiteral("INSERT INTO talqo.talqo_session VALUES ('*BDE*USER NAME', 'abc', 2)"));
        other->execute(QStringLiteral("INSERT INTO talqo.talqo_session VALUES ('x*BDE*', 'y', 3)"));
        const QString read = QStringLiteral("select name from talqo.talqo_session where name like '*BDE*%' order by n_value");
        QCOMPARE(rows(*m_c, read), QStringList{"*BDE*LANGUAGE"});
        QCOMPARE(rows(*other, read), QStringList{"*BDE*USER NAME"});
        other->execute(QStringLiteral("delete talqo.talqo_session where name like '*BDE*%'"));
        QCOMPARE(rows(*m_c, read), QStringList{"*BDE*LANGUAGE"});
        QCOMPARE(rows(*other, QStringLiteral("select count(*) from talqo.talqo_session")), QStringList{"1"});

        // A connection opened later gets the table too, empty.
        auto third = m_db->open(QStringLiteral("terceiro"), false);
        QCOMPARE(rows(*third, QStringLiteral("select count(*) from talqo.talqo_session")), QStringList{"0"});
    }

    void deleteRowsOnCommitEndsAtCommit()
    {
        m_c->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                    "(CODIGO_EMPRESA NUMBER, DESCRICAO_ERRO VARCHAR2(400)) ON COMMIT DELETE ROWS"));
        m_c->execute(QStringLiteral("INSERT INTO TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, 'erro')"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO")), QStringList{"1"});
        m_c->execute(QStringLiteral("COMMIT"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO")), QStringList{"0"});
        m_c->execute(QStringLiteral("ROLLBACK WORK"));
    }

    void temporaryTableDefinedLaterIsFoundOnFirstUse()
    {
        auto early = m_db->open(QStringLiteral("cedo"), false);
        m_c->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TALQO.TMP_LATE (X NUMBER)"));
        m_c->execute(QStringLiteral("CREATE INDEX TALQO.IX_TMP_LATE ON TALQO.TMP_LATE (X)"));
        early->execute(QStringLiteral("INSERT INTO TALQO.TMP_LATE VALUES (1)"));
        QCOMPARE(rows(*early, QStringLiteral("SELECT X FROM TALQO.TMP_LATE")), QStringList{"1"});
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO.TMP_LATE")), QStringList{"0"});
    }
};

QTEST_GUILESS_MAIN(TestDdl)
#include "tst_ddl.moc"
