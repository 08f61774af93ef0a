// What the PostgreSQL writers make of DDL statements, statement by statement and character for
// character: the server's text, the bookkeeping that follows it, and the values bound rather
// than written (the behaviour on a server is tst_pginstall's).

#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "PostgresCompiler.h"

#include <QTest>

using namespace talqo::engine;

namespace {

// An in-memory database with one table, one sequence and one per-session table.
std::unique_ptr<Connection> smallCatalogue()
{
    Connection::Options memory;
    // The tests call this function afresh for each data row, so the rows start from the same three
    // objects. Names such as S.T and S.G are free, while S.E is taken, and the refusals rely on
    // that.
    memory.file = QStringLiteral(":memory:");
    memory.create = true;
    auto db = Connection::open(memory);
    db->execute(QStringLiteral("CREATE TABLE S.E (A NUMBER, B VARCHAR2(3))"));
    db->execute(QStringLiteral("CREATE SEQUENCE S.SEQ"));
    db->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.TMP (A NUMBER) ON COMMIT PRESERVE ROWS"));
    return db;
}

} // namespace

// Each test compiles Oracle text against a catalogue read from the embedded engine and compares
// the PostgreSQL text that comes back. Nothing is sent to a server.
class TestPostgresDdl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The server's statements of a few DDL statements, each followed by its bookkeeping,
    // against a catalogue of one table (the per-session copy in pg_temp) and one sequence.
    void ddlAsWritten_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QStringList>("server");
        // Closes the list of each row below except the grant. The Oracle text is a bound value, so
        // the statement stays the same whatever the DDL was.
        const QString kept = QStringLiteral("INSERT INTO talqo_ora.catalog_ddl (oracle_text) VALUES ($1)");
        // NUMBER(6) becomes numeric(6,0), and a bare NUMBER stays without limits. The third
        // argument of check_length is true for plain lengths and false for 5 CHAR. NULLIF turns an
        // empty text default into null, as Oracle treats the two alike. SYSDATE is cut to the
        // second because timestamp(0) rounds: 10:00:00.7 would otherwise be stored as 10:00:01.
        QTest::newRow("table: types, defaults, keys, length checks")
                << QStringLiteral("CREATE TABLE S.T (ID NUMBER(6) DEFAULT S.SEQ.NEXTVAL NOT NULL, N NUMBER, I INTEGER, "
                                  "V VARCHAR2(10) DEFAULT 'KG', C CHAR(2) DEFAULT 'P', W VARCHAR2(5 CHAR), D DATE DEFAULT SYSDATE, "
                                  "CONSTRAINT PK_T PRIMARY KEY (ID))")
                << QStringList{QStringLiteral(
                           R"(CREATE TABLE "S"."T" ("ID" numeric(6,0) DEFAULT nextval(CAST('"S"."SEQ"' AS regclass)) NOT NULL, )"
                           R"("N" numeric, "I" numeric(38,0), )"
                           R"("V" varchar DEFAULT NULLIF('KG', '') CHECK (talqo_ora.check_length("V", 10, true, '"S"."T"', 'V')), )"
                           R"("C" varchar DEFAULT NULLIF(talqo_ora.fit_char('P', 2), '') CHECK (talqo_ora.check_length("C", 2, true, '"S"."T"', 'C')), )"
                           R"("W" varchar CHECK (talqo_ora.check_length("W", 5, false, '"S"."T"', 'W')), )"
                           R"("D" timestamp(0) DEFAULT date_trunc('second', talqo_ora.sysdate()), CONSTRAINT "PK_T" PRIMARY KEY ("ID")))"),
                               kept};
        // The shape every session copies, readable by all, listed; the creating session's copy.
        QTest::newRow("per-session table")
                << QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.G (K NUMBER(10) NOT NULL) ON COMMIT PRESERVE ROWS")
                << QStringList{QStringLiteral(R"(CREATE TABLE "S"."G" ("K" numeric(10,0) NOT NULL))"),
                               QStringLiteral(R"(GRANT SELECT ON "S"."G" TO PUBLIC)"),
                               QStringLiteral("INSERT INTO talqo_ora.session_table (schema_name, table_name) VALUES ($1, $2)"),
                               QStringLiteral("SELECT talqo_ora.create_session_tables()"), kept};
        // The index name loses its schema: PostgreSQL accepts none there and creates the index in
        // the schema of its table.
        QTest::newRow("unique index, descending")
                << QStringLiteral("CREATE UNIQUE INDEX S.UK_E ON S.E (A, B DESC)")
                << QStringList{QStringLiteral("CREATE UNIQUE INDEX \"UK_E\" ON \"S\".\"E\" (\"A\", \"B\" DESC)"), kept};
        // A table without an alias gets its full name, S.E, as one quoted alias. The view's own
        // column name X goes into the column list, while the query keeps A.
        QTest::newRow("view with its column names")
                << QStringLiteral("CREATE VIEW S.V (X) AS SELECT A FROM S.E")
                << QStringList{QStringLiteral(R"(CREATE VIEW "S"."V" ("X") AS SELECT "A" AS "A" FROM "S"."E" AS "S.E")"), kept};
        QTest::newRow("sequence")
                << QStringLiteral("CREATE SEQUENCE S.SEQ2 START WITH 5 INCREMENT BY 2")
                << QStringList{QStringLiteral("CREATE SEQUENCE \"S\".\"SEQ2\" START WITH 5 INCREMENT BY 2"), kept};
        // Removes the shared shape first and then this session's copy, where IF EXISTS covers a
        // session without one. The entry in session_table goes as well, with both names bound.
        QTest::newRow("drop of a per-session table")
                << QStringLiteral("DROP TABLE S.TMP")
                << QStringList{QStringLiteral(R"(DROP TABLE "S"."TMP")"), QStringLiteral(R"(DROP TABLE IF EXISTS pg_temp."S.TMP")"),
                               QStringLiteral("DELETE FROM talqo_ora.session_table WHERE schema_name = $1 AND table_name = $2"), kept};
        // One statement per grantee: the first is the query's text, the second a follow-up. No
        // copy of the Oracle text is kept for a grant.
        QTest::newRow("grant to two")
                << QStringLiteral("GRANT R TO PUBLIC, U")
                << QStringList{QStringLiteral("SELECT talqo_ora.grant_role($1, $2)"), QStringLiteral("SELECT talqo_ora.grant_role($1, $2)")};
    }

    void ddlAsWritten()
    {
        QFETCH(QString, oracle);
        QFETCH(QStringList, server);
        const auto db = smallCatalogue();
        // Built on the handle of db, which is declared first and so is destroyed after the
        // catalogue.
        Catalog catalog(db->handle());
        const PostgresQuery q = PostgresCompiler(catalog).compile(oracle);
        QStringList written{q.text};
        for (const PostgresQuery &next : q.followUps)
            written << next.text;
        // Comparing whole lists checks the number and order of the statements too. Parameter
        // values are not looked at here.
        QCOMPARE(written, server);
    }

    // CREATE ROLE goes to the server with its password bound, never in the statement's text.
    void rolePasswordIsBound()
    {
        const auto db = smallCatalogue();
        Catalog catalog(db->handle());
        PostgresCompiler compiler(catalog);
        // The password holds a quote, a semicolon and a blank, which would change the statement if
        // they were written into its text.
        const PostgresQuery q = compiler.compile(QStringLiteral("CREATE ROLE PAPEL IDENTIFIED BY \"s3gr3d0'; x\""));
        QCOMPARE(q.text, QStringLiteral("SELECT talqo_ora.create_role($1, $2)"));
        // Checked before the indexing below: QCOMPARE leaves the function on failure, so entries 0
        // and 1 are known to exist.
        QCOMPARE(q.parameters.size(), size_t(2));
        QCOMPARE(q.parameters[0].carried, std::optional<QString>(QStringLiteral("PAPEL")));
        QCOMPARE(q.parameters[1].carried, std::optional<QString>(QStringLiteral("s3gr3d0'; x")));
        // The catalog_ddl insert that follows other DDL binds the Oracle text, and here that text
        // contains the password, so no follow-up may appear.
        QVERIFY(q.followUps.empty());
    }


    // INSERT, UPDATE and DELETE: the assignments' conversions, the table's alias, the session's
    // copy of a per-session table, and the parameters as $n with the types given.
    void dmlAsWritten_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("parameters"); // NAME:$n:type letter, in order
        // Values follow the column list, not the table's order: :X goes to the text column B and
        // an empty string becomes null. The literal '12' goes to the number column A and is
        // written as the number 12.
        QTest::newRow("values converted to the columns' types")
                << QStringLiteral("INSERT INTO S.E (B, A) VALUES (:X, '12')")
                << QStringLiteral(R"(INSERT INTO "S"."E" ("B", "A") VALUES (NULLIF($1, ''), 12))")
                << QStringLiteral("X:1:T");
        // Without a column list the table's order applies, A and then B. N is declared as Text, so
        // the number column needs to_number around it, while 2.5 is turned into text for B.
        QTest::newRow("a number into text, a text bound into a number")
                << QStringLiteral("INSERT INTO S.E VALUES (:N, 2.5)")
                << QStringLiteral(R"(INSERT INTO "S"."E" ("A", "B") VALUES (talqo_ora.to_number(CAST($1 AS text)), NULLIF(talqo_ora.number_text(2.5), '')))")
                << QStringLiteral("N:1:T");
        // The inner query gives its column the plain name C1, so the outer SELECT can refer to an
        // expression such as A + 1 by name.
        QTest::newRow("INSERT ... SELECT through named columns")
                << QStringLiteral("INSERT INTO S.E (A) SELECT A + 1 FROM S.E")
                << QStringLiteral(R"(INSERT INTO "S"."E" ("A") SELECT "C1" FROM (SELECT ("A" + 1) AS "C1" FROM "S"."E" AS "S.E") AS "ORA_INSERTED")")
                << QString();
        // The target after SET loses its alias, since PostgreSQL does not accept one there; the
        // WHERE clause keeps it.
        QTest::newRow("UPDATE with an alias")
                << QStringLiteral("UPDATE S.E X SET X.B = NULL WHERE X.A = :K")
                << QStringLiteral(R"(UPDATE "S"."E" AS "X" SET "B" = NULLIF(CAST(NULL AS text), '') WHERE ("X"."A" = $1))")
                << QStringLiteral("K:1:N");
        // The copy lives in pg_temp, where schema and table become the single quoted name S.TMP.
        QTest::newRow("DELETE t WHERE, of the session's own rows")
                << QStringLiteral("DELETE S.TMP WHERE A = 1")
                << QStringLiteral(R"(DELETE FROM pg_temp."S.TMP" AS "S.TMP" WHERE ("A" = 1))")
                << QString();
    }

    void dmlAsWritten()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, server);
        QFETCH(QString, parameters);
        const auto db = smallCatalogue();
        Catalog catalog(db->handle());
        // All rows get the same three types, whether or not they use the variable; a row's
        // expected parameters list just the ones its SQL contains.
        const PostgresQuery q = PostgresCompiler(catalog).compile(
                oracle, {{QStringLiteral("X"), ColumnType::Text}, {QStringLiteral("N"), ColumnType::Text},
                         {QStringLiteral("K"), ColumnType::Number}});
        QCOMPARE(q.text, server);
        QStringList written;
        for (const PostgresQuery::Parameter &p : q.parameters) {
            QCOMPARE(p.positions.size(), 1);
            // The letter is picked by the enum's number, so the order of ColumnType matters:
            // Number must be 1 to give N and Text 2 to give T. X at position 1 becomes X:1:T.
            written << QStringLiteral("%1:%2:%3").arg(p.name).arg(p.positions.front())
                               .arg(QLatin1Char("UNTD"[int(p.type)]));
        }
        QCOMPARE(written.join(u' '), parameters);
        QVERIFY(q.followUps.empty());
        // None of these statements returns rows, so there are no result columns to describe.
        QVERIFY(q.columns.empty());
    }

    // Refused before anything reaches the server, with the engine's codes.
    void refused_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<int>("code");
        QTest::newRow("a name in use") << QStringLiteral("CREATE TABLE S.E (X NUMBER)") << int(ErrorCode::NameAlreadyUsed);
        QTest::newRow("an index of no table") << QStringLiteral("CREATE INDEX S.I ON S.NADA (X)") << int(ErrorCode::TableNotFound);
        QTest::newRow("a missing index dropped") << QStringLiteral("DROP INDEX S.NADA") << int(ErrorCode::IndexNotFound);
        // S.E exists but is a table, so DROP VIEW must not remove it; the code is the same as for
        // a missing name.
        QTest::newRow("a view dropped as a table") << QStringLiteral("DROP VIEW S.E") << int(ErrorCode::TableNotFound);
        QTest::newRow("rows deleted at commit")
                << QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.G (A NUMBER) ON COMMIT DELETE ROWS") << int(ErrorCode::InvalidSql);
        QTest::newRow("a role without a password") << QStringLiteral("CREATE ROLE R NOT IDENTIFIED") << int(ErrorCode::InvalidSql);
        // A view's definition is stored and has no later moment at which a value could be bound.
        QTest::newRow("a view with bind variables")
                << QStringLiteral("CREATE VIEW S.V AS SELECT A FROM S.E WHERE A = :X") << int(ErrorCode::InvalidSql);
        QTest::newRow("too many values") << QStringLiteral("INSERT INTO S.E (A) VALUES (1, 2)") << int(ErrorCode::TooManyValues);
        // S.E has two columns and no column list is given, so a query that yields one value falls
        // short.
        QTest::newRow("not enough values") << QStringLiteral("INSERT INTO S.E SELECT A FROM S.E") << int(ErrorCode::NotEnoughValues);
        QTest::newRow("an unknown column") << QStringLiteral("UPDATE S.E SET Z = 1") << int(ErrorCode::InvalidIdentifier);
        QTest::newRow("an unknown table") << QStringLiteral("DELETE FROM S.NADA") << int(ErrorCode::TableNotFound);
    }

    void refused()
    {
        QFETCH(QString, oracle);
        QFETCH(int, code);
        const auto db = smallCatalogue();
        Catalog catalog(db->handle());
        try {
            const PostgresQuery q = PostgresCompiler(catalog).compile(oracle);
            // Shows the statement that was produced, which tells more than the bare fact that
            // nothing was refused.
            QFAIL(qPrintable(QStringLiteral("written as: ") + q.text));
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), code);
        }
    }
};

QTEST_GUILESS_MAIN(TestPostgresDdl)
#include "tst_postgresddl.moc"
