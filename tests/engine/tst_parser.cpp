/*
 * Tests the parser alone: SQL text goes into Parser::parse and a statement tree or an EngineError
 * comes out, with no database or catalogue involved. The tests look at the kind of statement
 * recognised, at how operators nest in the tree, and at the wording and position of syntax errors.
 * They share no state, so they can run in any order.
 */
#include "EngineError.h"
#include "Parser.h"
#include "SelectStatement.h"

#include <QTest>

using namespace talqo::engine;

class TestParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statementKinds_data()
    {
        QTest::addColumn<QString>("sql");
        // QTest requires a value to have its column's exact type, hence the int() around each
        // StatementKind in the rows.
        QTest::addColumn<int>("kind");
        QTest::newRow("select") << "SELECT 1 FROM DUAL" << int(StatementKind::Select);
        QTest::newRow("parenthesized compound") << "(SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)" << int(StatementKind::Select);
        QTest::newRow("insert") << "INSERT INTO T (A) VALUES (1);" << int(StatementKind::Insert);
        QTest::newRow("update") << "UPDATE T X SET X.A = 1 WHERE X.B = 2" << int(StatementKind::Update);
        QTest::newRow("delete without FROM") << "DELETE TALQO.CLAUSULA_IN WHERE CHAVE = :Chave" << int(StatementKind::Delete);
        QTest::newRow("create temporary table")
                << "CREATE GLOBAL TEMPORARY TABLE T (A NUMBER(10,2), B VARCHAR2(10 CHAR)) ON COMMIT PRESERVE ROWS"
                << int(StatementKind::CreateTable);
        QTest::newRow("create unique index") << "CREATE UNIQUE INDEX I ON T (A DESC, B)" << int(StatementKind::CreateIndex);
        QTest::newRow("create or replace view") << "CREATE OR REPLACE FORCE VIEW V (A) AS SELECT 1 FROM DUAL"
                                                << int(StatementKind::CreateView);
        QTest::newRow("create sequence") << "CREATE SEQUENCE S START WITH 1 INCREMENT BY -1 NOCACHE NOCYCLE"
                                         << int(StatementKind::CreateSequence);
        QTest::newRow("drop") << "DROP TABLE T CASCADE CONSTRAINTS PURGE" << int(StatementKind::Drop);
        QTest::newRow("commit") << "COMMIT WORK" << int(StatementKind::Transaction);
        QTest::newRow("alter session") << "ALTER SESSION SET NLS_DATE_FORMAT='DD/MM/YYYY'" << int(StatementKind::AlterSession);
        QTest::newRow("create role") << "CREATE ROLE R IDENTIFIED BY pw" << int(StatementKind::CreateRole);
        QTest::newRow("grant") << "GRANT R TO PUBLIC" << int(StatementKind::Grant);
        QTest::newRow("set role") << "SET ROLE R IDENTIFIED BY pw" << int(StatementKind::SetRole);
        // Covers three forms inside one block: a call without parentheses, a call with a literal
        // and a bind variable, and the NULL statement.
        QTest::newRow("block") << "BEGIN P; Q(1, :x); NULL; END;" << int(StatementKind::Block);
    }

    void statementKinds()
    {
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QCOMPARE(int(Parser::parse(sql)->kind), kind);
    }

    void precedence()
    {
        // a OR b AND NOT c = d  ->  a OR (b AND (NOT (c = d)))
        auto tree = Parser::parse(QStringLiteral("SELECT 1 FROM DUAL WHERE a OR b AND NOT c = d"));
        // The cast is unchecked and holds because the text is a SELECT. The references below point
        // into the tree, so it must stay alive until the last comparison.
        const auto &s = static_cast<const SelectStatement &>(*tree);
        const Expr &w = *s.core.where;
        QCOMPARE(w.op, QStringLiteral("OR"));
        QCOMPARE(w.right->op, QStringLiteral("AND"));
        QCOMPARE(w.right->right->op, QStringLiteral("NOT"));
        // NOT has a single operand, and it is stored in left; that is why the path goes right,
        // right, left.
        QCOMPARE(w.right->right->left->op, QStringLiteral("="));
        // 1 + 2 * 3 || 'x'  ->  (1 + (2 * 3)) || 'x'
        auto arithmetic = Parser::parse(QStringLiteral("SELECT 1 + 2 * 3 || 'x' FROM DUAL"));
        const Expr &e = *static_cast<const SelectStatement &>(*arithmetic).core.items[0].expr;
        QCOMPARE(e.op, QStringLiteral("||"));
        QCOMPARE(e.left->op, QStringLiteral("+"));
        // The multiplication sits under the right side of +, so it binds tighter: 1 + (2 * 3), not
        // (1 + 2) * 3.
        QCOMPARE(e.left->right->op, QStringLiteral("*"));
    }

    void errorsNameTokenAndPosition_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The text has 8 characters, so the end of the statement is reported at column 9, one past
        // the last. Columns count from 1.
        QTest::newRow("missing FROM") << "SELECT 1" << "line 1, column 9: unexpected end of statement, expected FROM";
        QTest::newRow("reserved word as expression") << "SELECT FROM DUAL" << "line 1, column 8: unexpected \"FROM\"";
        QTest::newRow("second line") << "SELECT a\n  FROM t WHERE AND" << "line 2, column 16: unexpected \"AND\"";
        QTest::newRow("unclosed parenthesis") << "SELECT (1 FROM DUAL" << "line 1, column 11: unexpected \"FROM\", expected \")\"";
        QTest::newRow("unknown statement") << "MERGE INTO T" << "line 1, column 1: unexpected \"MERGE\", expected a statement";
        // DUAL2 is accepted as the alias of DUAL, so the first token with no place is X at column
        // 26.
        QTest::newRow("trailing text") << "SELECT 1 FROM DUAL DUAL2 X" << "line 1, column 26: unexpected \"X\"";
        QTest::newRow("block without END") << "BEGIN P;" << "expected END";
        QTest::newRow("declare is not supported") << "DECLARE X NUMBER; BEGIN NULL; END;" << "unexpected \"DECLARE\"";
        QTest::newRow("unknown column type") << "CREATE TABLE T (A BLOB)" << "line 1, column 19: unexpected \"BLOB\"";
        QTest::newRow("object grants are not supported") << "GRANT SELECT ON T TO R" << "unexpected \"ON\"";
    }

    void errorsNameTokenAndPosition()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        try {
            Parser::parse(sql);
            // Reached if the parser accepts the text; a row then fails instead of passing without
            // any check.
            QFAIL("parsed");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), ErrorCode::InvalidSql);
            // The row's text needs to be just a part of the message, which lets some rows leave
            // out the position.
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
