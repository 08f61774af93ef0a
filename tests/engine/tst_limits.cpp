#include "EngineTestSupport.h"

#include "Catalog.h"
#include "EngineError.h"
#include "Parser.h"
#include "SqliteQueryWriter.h"
#include "ServerObjects.h"

#include <QThread>
#include <atomic>

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// term1 op term2 op ... for terms made from 1..n.
QString chain(const QString &op, int n, const std::function<QString(int)> &term)
{
    QStringList terms;
    for (int i = 1; i <= n; ++i)
        terms << term(i);
    return terms.join(u' ' + op + u' ');
}

// Chains whose first operand holds the next chain: shallow as nesting goes, tall as a tree.
QString chainsInFirstOperands(int levels, int terms)
{
    QString e = QStringLiteral("1");
    for (int i = 0; i < levels; ++i)
        e = u'(' + e + repeated(QStringLiteral(" + 1"), terms) + u')';
    return e;
}

} // namespace

// What hostile statements do to the engine: nesting it refuses with an error, never by exhausting
// the stack, and long flat chains it runs.
class TestLimits : public QObject
{
    Q_OBJECT
    Database m_db;
    std::unique_ptr<Connection> m_c;

private Q_SLOTS:
    void initTestCase()
    {
        m_c = m_db.open();
        m_c->execute(QStringLiteral("CREATE TABLE TALQO.N (ID NUMBER)"));
        for (int i = 1; i <= 10; ++i)
            m_c->execute(QStringLiteral("INSERT INTO TALQO.N VALUES (%1)").arg(i));
    }

    void hostileNestingFailsWithAnError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        const int n = 20000;
        QTest::newRow("20000 nested parentheses")
                << QStringLiteral("SELECT ") + repeated(QStringLiteral("("), n) + u'1'
                        + repeated(QStringLiteral(")"), n) + QStringLiteral(" FROM DUAL")
                << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 NOTs in a row") << QStringLiteral("SELECT 1 FROM DUAL WHERE ")
                        + repeated(QStringLiteral("NOT "), n) + QStringLiteral("1 = 1")
                                             << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000-term NOT/AND nesting") << QStringLiteral("SELECT 1 FROM DUAL WHERE ")
                        + repeated(QStringLiteral("NOT (1 = 2 AND "), n) + QStringLiteral("1 = 1")
                        + repeated(QStringLiteral(")"), n)
                                                    << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 signs in a row") << QStringLiteral("SELECT ")
                        + repeated(QStringLiteral("- "), n) + QStringLiteral("1 FROM DUAL")
                                              << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested function calls") << QStringLiteral("SELECT ")
                        + repeated(QStringLiteral("UPPER("), n) + QStringLiteral("'x'")
                        + repeated(QStringLiteral(")"), n) + QStringLiteral(" FROM DUAL")
                                                     << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested CASE expressions")
                << QStringLiteral("SELECT ") + repeated(QStringLiteral("CASE WHEN 1 = 1 THEN "), n)
                        + u'1' + repeated(QStringLiteral(" END"), n) + QStringLiteral(" FROM DUAL")
                << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested subqueries in FROM")
                << QStringLiteral("SELECT * FROM ") + repeated(QStringLiteral("(SELECT * FROM "), n)
                        + QStringLiteral("DUAL") + repeated(QStringLiteral(")"), n)
                << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested scalar subqueries")
                << QStringLiteral("SELECT ") + repeated(QStringLiteral("(SELECT "), n) + u'1'
                        + repeated(QStringLiteral(" FROM DUAL)"), n) + QStringLiteral(" FROM DUAL")
                << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested IN subqueries")
                << QStringLiteral("SELECT 1 FROM DUAL WHERE 1 IN ")
                        + repeated(QStringLiteral("(SELECT 1 FROM DUAL WHERE 1 IN "), n)
                        + QStringLiteral("(1)") + repeated(QStringLiteral(")"), n)
                << ErrorCode::ExpressionTooDeep;
        // + and || associate left to right together: such a chain keeps its order, and its depth.
        QTest::newRow("20000-term chain of + and ||") << QStringLiteral("SELECT 1")
                        + repeated(QStringLiteral(" + 1 || 1"), n / 2)
                        + QStringLiteral(" FROM DUAL") << ErrorCode::ExpressionTooDeep;
        // A chain with a division keeps its order (regrouped, it could overflow where the written
        // order does not), and so its depth.
        QTest::newRow("20000 factors and divisors") << QStringLiteral("SELECT 1")
                        + repeated(QStringLiteral(" * 2 / 2"), n / 2) + QStringLiteral(" FROM DUAL")
                                                    << ErrorCode::ExpressionTooDeep;
        QTest::newRow("an IN list of 1001 expressions")
                << QStringLiteral("SELECT 1 FROM DUAL WHERE 1 IN (")
                        + chain(QStringLiteral(","), 1001, [](int i) { return QString::number(i); })
                        + u')'
                << ErrorCode::TooManyListExpressions;
        QTest::newRow("an ANY list of 1001 expressions")
                << QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = ANY (")
                        + chain(QStringLiteral(","), 1001, [](int i) { return QString::number(i); })
                        + u')'
                << ErrorCode::TooManyListExpressions;
        QTest::newRow("sums nested in first operands") << QStringLiteral("SELECT ")
                        + chainsInFirstOperands(60, 60)
                        + QStringLiteral(" FROM DUAL") << ErrorCode::ExpressionTooDeep;
        QTest::newRow("20000 nested parentheses in a block call")
                << QStringLiteral("BEGIN TALQO.P(") + repeated(QStringLiteral("("), n) + u'1'
                        + repeated(QStringLiteral(")"), n) + QStringLiteral("); END;")
                << ErrorCode::ExpressionTooDeep;
        // Within the engine's bounds, but past what the store itself reads.
        QTest::newRow("60 nested function calls") << QStringLiteral("SELECT ")
                        + repeated(QStringLiteral("UPPER("), 60) + QStringLiteral("'x'")
                        + repeated(QStringLiteral(")"), 60) + QStringLiteral(" FROM DUAL")
                                                  << ErrorCode::ExpressionTooDeep;
        QTest::newRow("a call with 130 arguments") << QStringLiteral("SELECT COALESCE(")
                        + repeated(QStringLiteral("NULL, "), 129) + QStringLiteral("1) FROM DUAL")
                                                   << ErrorCode::TooManyArguments;
    }
    void hostileNestingFailsWithAnError()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        try {
            auto s = m_c->prepare(sql);
            s->execute();
            QFAIL("the statement ran");
        } catch (const EngineError &e) {
            QVERIFY2(e.code() == code, qPrintable(e.text()));
        }
    }

    void longChainsRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const int n = 20000;
        const auto equalsId = [](int i) { return QStringLiteral("ID = %1").arg(i + 4); };
        QTest::newRow("300-term OR chain") << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ")
                        + chain(QStringLiteral("OR"), 300, equalsId)
                                           << "6";
        QTest::newRow("300-term AND chain") << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ")
                        + chain(QStringLiteral("AND"), 300,
                                [](int i) { return QStringLiteral("ID > %1").arg(-i); })
                                            << "10";
        QTest::newRow("20000-term OR chain")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ")
                        + chain(QStringLiteral("OR"), 20000, equalsId)
                << "6";
        QTest::newRow("20000-term AND chain of NOTs")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ")
                        + chain(QStringLiteral("AND"), 20000,
                                [](int i) { return QStringLiteral("NOT ID = %1").arg(i + 3); })
                << "3";
        QTest::newRow("OR of ANDs") << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ")
                        + chain(QStringLiteral("OR"), 500,
                                [](int i) { return QStringLiteral("(ID = %1 AND ID > 0)").arg(i); })
                                    << "10";
        QTest::newRow("unknown AND chain negated stays unknown")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE NOT (ID = 1 AND NULL = 1 AND "
                                  "ID = 1 AND ID > 0)")
                << "9";
        QTest::newRow("150-term concatenation") << QStringLiteral("SELECT ")
                        + chain(QStringLiteral("||"), 150,
                                [](int) { return QStringLiteral("'a'"); })
                        + QStringLiteral(" FROM DUAL")
                                                << QString(150, u'a');
        QTest::newRow("20000-term sum") << QStringLiteral("SELECT 1")
                        + repeated(QStringLiteral(" + 1"), n) + QStringLiteral(" FROM DUAL")
                                        << "20001";
        QTest::newRow("20000-term product") << QStringLiteral("SELECT 1")
                        + repeated(QStringLiteral(" * 1"), n) + QStringLiteral(" FROM DUAL")
                                            << "1";
        QTest::newRow("20000 decimals added and subtracted") << QStringLiteral("SELECT 0")
                        + repeated(QStringLiteral(" + 0.5 - 0.25"), n / 2)
                        + QStringLiteral(" FROM DUAL") << "2500";
        QTest::newRow("20000 terms of unknown places added and subtracted")
                << QStringLiteral("SELECT ID") + repeated(QStringLiteral(" - ID + ID"), n / 2)
                        + QStringLiteral(" FROM TALQO.N WHERE ID = 7")
                << "7";
        QTest::newRow("a subtraction regrouped keeps its value") << QStringLiteral("SELECT ")
                        + chain(QStringLiteral("-"), 100, [](int i) { return QString::number(i); })
                        + QStringLiteral(" FROM DUAL") << QString::number(1 - (5050 - 1));
        QTest::newRow("a product regrouped keeps every factor")
                << QStringLiteral("SELECT ID") + repeated(QStringLiteral(" * 2 * 0.5"), 20)
                        + QStringLiteral(" FROM TALQO.N WHERE ID = 7")
                << "7";
        QTest::newRow("20000-term concatenation") << QStringLiteral("SELECT 'a'")
                        + repeated(QStringLiteral(" || ''"), n) + QStringLiteral(" FROM DUAL")
                                                  << "a";
        QTest::newRow("an IN list of 1000 expressions")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO.N WHERE ID IN (")
                        + chain(QStringLiteral(","), 1000,
                                [](int i) { return QString::number(i * 2); })
                        + u')'
                << "5";
        QTest::newRow("a union of 1200 queries, ordered") << QStringLiteral("SELECT N FROM (")
                        + chain(QStringLiteral("UNION"), 1200,
                                [](int i) {
                                    return QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i % 7);
                                })
                        + QStringLiteral(" ORDER BY 1 DESC) WHERE ROWNUM <= 1")
                                                          << "6";
        QTest::newRow("a union all of 1200 queries counted")
                << QStringLiteral("SELECT COUNT(*), SUM(N) FROM (")
                        + chain(QStringLiteral("UNION ALL"), 1200,
                                [](int i) {
                                    return QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i);
                                })
                        + u')'
                << "1200|720600";
        // Members associate from the left: the MINUS at the end takes from everything before it.
        QTest::newRow("a compound of 900 members ending in MINUS")
                << QStringLiteral("SELECT COUNT(*) FROM (")
                        + chain(QStringLiteral("UNION"), 899,
                                [](int i) {
                                    return QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i);
                                })
                        + QStringLiteral(" MINUS SELECT ID FROM TALQO.N)")
                << "889";
        QTest::newRow("150 nested parentheses")
                << QStringLiteral("SELECT ") + repeated(QStringLiteral("("), 150)
                        + QStringLiteral("ID") + repeated(QStringLiteral(")"), 150)
                        + QStringLiteral(" FROM TALQO.N WHERE ID = 7")
                << "7";
        QTest::newRow("20 nested function calls") << QStringLiteral("SELECT ")
                        + repeated(QStringLiteral("LOWER(UPPER("), 10) + QStringLiteral("'x'")
                        + repeated(QStringLiteral("))"), 10) + QStringLiteral(" FROM DUAL")
                                                  << "x";
    }
    void longChainsRun()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(rows(*m_c, sql), QStringList {expected});
    }

    void parserBoundIsAtItsLimit()
    {
        // The query and its item count a level each: 198 signs fit, the 199th (column 404) does
        // not.
        const auto signs = [](int levels) {
            return QStringLiteral("SELECT ") + repeated(QStringLiteral("- "), levels)
                    + QStringLiteral("1 FROM DUAL");
        };
        Parser::parse(signs(Parser::maxDepth - 2));
        try {
            Parser::parse(signs(Parser::maxDepth - 1));
            QFAIL("parsed");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), ErrorCode::ExpressionTooDeep);
            QVERIFY2(e.message().contains(QLatin1String("line 1, column 404")),
                     qPrintable(e.text()));
        }
    }

    void translatorRefusesATreeTooDeepForIt()
    {
        // A tree no parser built: the writer's own bound stops it.
        auto root = std::make_unique<Expr>(ExprKind::Number);
        root->text = QStringLiteral("1");
        for (int i = 0; i < 5000; ++i) {
            auto e = std::make_unique<Expr>(ExprKind::Unary);
            e->op = QStringLiteral("-");
            e->left = std::move(root);
            root = std::move(e);
        }
        Catalog catalog(m_c->handle());
        const QString source;
        QStringList parameters;
        SqliteQueryWriter writer(catalog, source, parameters);
        try {
            writer.expression(*root, nullptr);
            QFAIL("translated");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), ErrorCode::ExpressionTooDeep);
        }
    }

    // --- the translation cache -----------------------------------------------------------------

    void cacheEvictsTheLeastRecentlyUsed()
    {
        Database db;
        auto c = db.open();
        const auto text = [](int i) { return QStringLiteral("SELECT %1 FROM DUAL").arg(i); };
        for (int i = 0; i < Connection::maxCachedTranslations; ++i)
            c->prepare(text(i));
        c->prepare(text(0)); // used again: now the most recent
        c->prepare(text(Connection::maxCachedTranslations));
        QVERIFY(c->isTranslationCached(text(0)));
        QVERIFY(!c->isTranslationCached(text(1)));
        QVERIFY(c->isTranslationCached(text(2)));
        QVERIFY(c->isTranslationCached(text(Connection::maxCachedTranslations)));
    }

    void cacheSurvivesSchemaChanges_data()
    {
        QTest::addColumn<QStringList>("ddl");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a per-session table of this session")
                << QStringList {"CREATE GLOBAL TEMPORARY TABLE TALQO.SESSAO (ID NUMBER)"} << true;
        QTest::newRow("a table under a new name")
                << QStringList {"CREATE TABLE TALQO.NOVA (ID NUMBER)"} << true;
        QTest::newRow("an index") << QStringList {"CREATE INDEX TALQO.IX_ITEM ON TALQO.ITEM (ID)"}
                                  << true;
        QTest::newRow("a table redefined")
                << QStringList {"DROP TABLE TALQO.ITEM",
                                "CREATE TABLE TALQO.ITEM (ID NUMBER, NOME VARCHAR2(10))"}
                << false;
        QTest::newRow("a table whose bare name another table answers to")
                << QStringList {"CREATE TABLE TALQO_FIS.ITEM (ID NUMBER)"} << false;
    }
    void cacheSurvivesSchemaChanges()
    {
        QFETCH(QStringList, ddl);
        QFETCH(bool, kept);
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.ITEM (ID NUMBER)"));
        const QString query = QStringLiteral("SELECT * FROM ITEM");
        c->prepare(query);
        for (const QString &s : ddl)
            c->execute(s);
        c->prepare(QStringLiteral("SELECT 1 FROM DUAL")); // notices the change
        QCOMPARE(c->isTranslationCached(query), kept);
    }

    void anotherSessionsPerSessionTableKeepsTheCache()
    {
        Database db;
        auto a = db.open();
        const QString query = QStringLiteral("SELECT DUMMY FROM DUAL");
        QCOMPARE(rows(*a, query), QStringList {QStringLiteral("X")});
        auto b = db.open(QStringLiteral("outro"), false);
        b->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TALQO.RASCUNHO (ID NUMBER) ON "
                                  "COMMIT PRESERVE ROWS"));
        // Session a makes its own copy of the table on first use.
        a->execute(QStringLiteral("INSERT INTO TALQO.RASCUNHO VALUES (1)"));
        QCOMPARE(rows(*a, QStringLiteral("SELECT COUNT(*) FROM TALQO.RASCUNHO")),
                 QStringList {QStringLiteral("1")});
        QCOMPARE(rows(*b, QStringLiteral("SELECT COUNT(*) FROM TALQO.RASCUNHO")),
                 QStringList {QStringLiteral("0")});
        QVERIFY(a->isTranslationCached(query));
    }

    void redefinedTableIsReadAfresh()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.ITEM (ID NUMBER)"));
        c->execute(QStringLiteral("INSERT INTO TALQO.ITEM VALUES (1)"));
        QCOMPARE(rows(*c, QStringLiteral("SELECT * FROM TALQO.ITEM")),
                 QStringList {QStringLiteral("1")});
        c->execute(QStringLiteral("DROP TABLE TALQO.ITEM"));
        c->execute(QStringLiteral("CREATE TABLE TALQO.ITEM (ID NUMBER, NOME VARCHAR2(10))"));
        c->execute(QStringLiteral("INSERT INTO TALQO.ITEM VALUES (2, 'dois')"));
        QCOMPARE(rows(*c, QStringLiteral("SELECT * FROM TALQO.ITEM")),
                 QStringList {QStringLiteral("2|dois")});
    }

    // --- threads --------------------------------------------------------------------------------

    void connectionsRunOnThreadsOfTheirOwn()
    {
        // One connection per thread, all reading the server routines while more are registered.
        ServerObjects::addFunction(QStringLiteral("TALQO.DOBRO"),
                                   {[](Connection &, const QVector<Value> &a) {
                                        return Value::fromInteger(a.value(0).integer * 2);
                                    },
                                    1, 1, ColumnType::Number});
        std::atomic<int> failures {0};
        std::atomic<bool> done {false};
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&, t] {
                try {
                    auto c = m_db.open(QStringLiteral("thread%1").arg(t), false);
                    for (int i = 0; i < 100; ++i) {
                        const QStringList r = rows(
                                *c,
                                QStringLiteral("SELECT TALQO.DOBRO(ID) FROM TALQO.N WHERE ID = %1")
                                        .arg(i % 10 + 1));
                        if (r != QStringList {QString::number((i % 10 + 1) * 2)})
                            ++failures;
                    }
                } catch (const EngineError &) {
                    ++failures;
                }
            });
            threads.last()->start();
        }
        for (int i = 0; !done; ++i) {
            ServerObjects::addFunction(
                    QStringLiteral("TALQO.OUTRA_%1").arg(i % 50),
                    {[](Connection &, const QVector<Value> &) { return Value(); }, 0, 0,
                     ColumnType::Unknown});
            done = std::all_of(threads.begin(), threads.end(),
                               [](QThread *t) { return t->isFinished(); });
        }
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
