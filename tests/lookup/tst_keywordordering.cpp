/*
 * Checks how a click on a grid title rewrites a statement by searching its text for the where and
 * order by keywords. The data rows feed KeywordOrdering::reorder alone, with the statement lines
 * joined first. The remaining tests run AlternaOrdemTitulo on a FakeQuery, whose log shows which
 * texts were opened and with which parameters. They cover a successful reordering, a refused one
 * that falls back to the previous statement, and a missing query.
 */
#include "Abort.h"
#include "FakeQuery.h"
#include "KeywordOrdering.h"
#include "MessageRecorder.h"

#include <QGuiApplication>
#include <QTest>

using namespace talqo::lookup;

class TestKeywordOrdering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reorder_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rebuilt");
        // Joining leaves a line break after the last line, which is why \r\n stands before the
        // added ordering.
        QTest::newRow("neither where nor order by gains an ascending ordering")
                << QStringList{"select * from familia"} << "NOME"
                << "select * from familia\r\n order by \"NOME\" ASC /* ORDER ASC */";
        // The trailing comment records the direction, so the next click can turn it round. The
        // text is cut at "order by", the space before it stays, and " order by" is added again:
        // each click therefore leaves one more space, two here and three in the next row.
        QTest::newRow("second click on the same title gives descending")
                << QStringList{"select * from familia\r\n order by \"NOME\" ASC /* ORDER ASC */"} << "NOME"
                << "select * from familia\r\n  order by \"NOME\" DESC /* ORDER DESC */";
        QTest::newRow("third click gives ascending again")
                << QStringList{"select * from familia\r\n  order by \"NOME\" DESC /* ORDER DESC */"} << "NOME"
                << "select * from familia\r\n   order by \"NOME\" ASC /* ORDER ASC */";
        QTest::newRow("another title after ascending starts ascending")
                << QStringList{"select * from familia\r\n order by \"NOME\" ASC /* ORDER ASC */"} << "COD"
                << "select * from familia\r\n  order by \"COD\" ASC /* ORDER ASC */";
        // Trimming the condition removes the line break behind ":a", so the ordering follows on
        // the same line.
        QTest::newRow("filter kept, trimmed, behind where")
                << QStringList{"select * from t", "where a = :a"} << "X"
                << "select * from t\r\n where a = :a order by \"X\" ASC /* ORDER ASC */";
        // The keywords come back in lower case, while the condition keeps its own letters. The
        // space before WHERE stays and " where" brings another, hence the two spaces.
        QTest::newRow("keywords in any letter case")
                << QStringList{"SELECT * FROM T WHERE A = 1 ORDER BY B"} << "X"
                << "SELECT * FROM T  where A = 1 order by \"X\" ASC /* ORDER ASC */";
        // This ordering has no direction comment, and it ends in the quoted name of the clicked
        // column; it is removed and no new one is added.
        QTest::newRow("ending ordered by the column itself leaves it unordered")
                << QStringList{"select * from t order by \"X\""} << "X" << "select * from t ";
        // Everything behind the first where, closing bracket included, is carried along as the
        // condition, so the brackets still balance.
        QTest::newRow("first where inside a sub-select cuts there")
                << QStringList{"select * from (select a from t where b = 1) x order by a"} << "A"
                << "select * from (select a from t  where b = 1) x order by \"A\" ASC /* ORDER ASC */";
        QTest::newRow("where inside a longer word counts too")
                << QStringList{"select somewhere from t"} << "X"
                << "select some where from t order by \"X\" ASC /* ORDER ASC */";
        QTest::newRow("field with a double quote is doubled")
                << QStringList{"select * from t"} << "a\"b"
                << "select * from t\r\n order by \"a\"\"b\" ASC /* ORDER ASC */";
    }
    void reorder()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, field);
        QFETCH(QString, rebuilt);
        QCOMPARE(KeywordOrdering::reorder(KeywordOrdering::joined(lines), field), rebuilt);
    }

    void alternaOrdemTituloKeepsParameters()
    {
        FakeQuery query;
        query.setSql({"select * from t", "where a = :a"});
        query.setParameter("a", 7);
        AlternaOrdemTitulo(&query, "X");
        const QString reordered = "select * from t\r\n where a = :a order by \"X\" ASC /* ORDER ASC */";
        QCOMPARE(query.sql(), QStringList{reordered});
        // Opened once, with the reordered text and the value it had.
        QCOMPARE(query.opened, QStringList{reordered});
        QCOMPARE(query.openedParameters.size(), 1);
        QCOMPARE(query.openedParameters.first(), (QVariantMap{{"a", 7}}));
        QVERIFY(query.isOpen);
        // No override cursor may remain, or the application would go on showing it after the
        // click.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void alternaOrdemTituloRecoversFromAFilterError()
    {
        // Created before the call, so that it can catch the message shown while the error is
        // handled.
        talqo::ui::MessageRecorder recorder;
        FakeQuery query;
        const QStringList previous{"select * from t", "where a = :a"};
        query.setSql(previous);
        query.setParameter("a", 7);
        // The quoted name occurs only in the reordered text, so the first open fails and reopening
        // the previous statement succeeds.
        query.failMarker = "\"Bad\"";
        QVERIFY_THROWS_EXCEPTION(talqo::ui::Abort, AlternaOrdemTitulo(&query, "Bad"));
        QCOMPARE(recorder.texts(), QStringList{"Erro no filtro!"});
        QCOMPARE(recorder.messages().first().icon, talqo::ui::MessageService::Icon::Error);
        QCOMPARE(query.sql(), previous);
        // The reordered text was tried, then the previous one reopened, each with the value.
        QCOMPARE(query.opened,
                 (QStringList{"select * from t\r\n where a = :a order by \"Bad\" ASC /* ORDER ASC */",
                              "select * from t\nwhere a = :a"}));
        QCOMPARE(query.openedParameters,
                 (QList<QVariantMap>{QVariantMap{{"a", 7}}, QVariantMap{{"a", 7}}}));
        QVERIFY(query.isOpen);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void alternaOrdemTituloWithoutQueryDoesNothing()
    {
        talqo::ui::MessageRecorder recorder;
        AlternaOrdemTitulo(nullptr, "X");
        QVERIFY(recorder.messages().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestKeywordOrdering)
#include "tst_keywordordering.moc"
