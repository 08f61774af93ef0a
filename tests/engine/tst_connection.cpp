#include "EngineTestSupport.h"

#include "EngineError.h"
#include "ServerObjects.h"
#include "SqliteErrors.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

// Another session commits a row at the moment a statement whose text holds `marker` starts.
struct CommitWhenStarting
{
    Connection *other;
    QString insert;
    const char *marker;
    bool done = false;

    static int onStatement(unsigned, void *context, void *statement, void *)
    {
        auto *self = static_cast<CommitWhenStarting *>(context);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (!self->done && sql && std::strstr(sql, self->marker)) {
            self->done = true;
            self->other->execute(self->insert);
        }
        return 0;
    }
};

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdDatabaseHasDual()
    {
        Database db;
        auto c = db.open();
        QCOMPARE(rows(*c, QStringLiteral("SELECT DUMMY FROM DUAL")), QStringList{QStringLiteral("X")});
    }

    void reopensAnExistingSuiteDatabase()
    {
        Database db;
        db.open()->execute(QStringLiteral("CREATE TABLE TALQO.T (ID NUMBER)"));
        auto c = db.open(QStringLiteral("tester"), false);
        c->execute(QStringLiteral("INSERT INTO TALQO.T VALUES (1)"));
        QCOMPARE(rows(*c, QStringLiteral("SELECT ID FROM TALQO.T")), QStringList{QStringLiteral("1")});
    }

    // Consecutive rows with the same text, another of the same length, accents, NULL between:
    // each row reads its own text.
    void textsOfConsecutiveRows()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.T (ID NUMBER, T VARCHAR2(20))"));
        const QStringList texts{"ab", "ab", "ba", "ação", "ação", "NULL", "ab", "abc"};
        for (int i = 0; i < texts.size(); ++i) {
            const QString value = texts[i] == u"NULL" ? QStringLiteral("NULL") : u'\'' + texts[i] + u'\'';
            c->execute(QStringLiteral("INSERT INTO TALQO.T VALUES (%1, %2)").arg(i).arg(value));
        }
        QCOMPARE(rows(*c, QStringLiteral("SELECT T FROM TALQO.T ORDER BY ID")), texts);
    }

    void refusesAMissingFileWithoutCreate()
    {
        Database db;
        QVERIFY_THROWS_EXCEPTION(EngineError, db.open(QStringLiteral("tester"), false));
    }

    void refusesAFileThatIsNotASuiteDatabase()
    {
        Database db;
        QFile f(db.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        try {
            db.open(QStringLiteral("tester"), false);
            QFAIL("opened a file that is not a suite database");
        } catch (const EngineError &e) {
            QVERIFY2(e.message().contains(QLatin1String("not a suite database")), qPrintable(e.text()));
        }
    }

    void userIsUpperCased()
    {
        Database db;
        auto c = db.open(QStringLiteral("maria"));
        QCOMPARE(c->session().user, QStringLiteral("MARIA"));
        QCOMPARE(rows(*c, QStringLiteral("select user \"USER\" from dual")), QStringList{QStringLiteral("MARIA")});
    }

    void insertsAndReadsBack()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))"));
        c->execute(QStringLiteral("INSERT INTO TALQO.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Sul')"));
        auto s = c->prepare(QStringLiteral("select RAZAO_SOCIAL NOME from TALQO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")
                                    .replace(QLatin1String("TALQO_FIS"), QLatin1String("TALQO")));
        QCOMPARE(s->parameterNames(), QStringList{QStringLiteral("EMPRESA")});
        s->bind(QStringLiteral("Empresa"), Value::fromReal(1.0));
        s->execute();
        QCOMPARE(s->columnCount(), 1);
        QCOMPARE(s->columnName(0), QStringLiteral("NOME"));
        QCOMPARE(s->columnType(0), ColumnType::Text);
        QVERIFY(s->next());
        QCOMPARE(s->value(0), Value::fromText(QStringLiteral("Frigorífico Sul")));
        QVERIFY(!s->next());
    }

    // A query the engine groups in memory runs its grouping first and then the query over the
    // groups; another session's commit in between must not reach one and not the other: the
    // whole query reads the file as it was when it started.
    void groupedQueryReadsOneSnapshot()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.W (K NUMBER, X NUMBER)"));
        for (const char *values : {"1, 10", "1, 5", "2, 7"})
            c->execute(QStringLiteral("INSERT INTO TALQO.W VALUES (%1)").arg(QLatin1String(values)));
        auto other = db.open(QStringLiteral("other"), false);
        const QString sql = QStringLiteral("SELECT W.K, SUM(W.X), (SELECT SUM(V.X) FROM TALQO.W V) FROM TALQO.W W "
                                           "GROUP BY W.K ORDER BY W.K");
        QVERIFY(c->prepare(sql)->translatedText().contains(QLatin1String("ora_grouped(")));
        CommitWhenStarting hook {other.get(), QStringLiteral("INSERT INTO TALQO.W VALUES (2, 100)"), "ora_grouped("};
        sqlite3_trace_v2(c->handle(), SQLITE_TRACE_STMT, &CommitWhenStarting::onStatement, &hook);
        const QStringList read = rows(*c, sql);
        sqlite3_trace_v2(c->handle(), 0, nullptr, nullptr);
        QVERIFY(hook.done);
        QCOMPARE(read, (QStringList {QStringLiteral("1|15|22"), QStringLiteral("2|7|22")}));
        // The commit is there for the next query, and the session is back in autocommit.
        QCOMPARE(rows(*c, sql), (QStringList {QStringLiteral("1|15|122"), QStringLiteral("2|107|122")}));
        QVERIFY(sqlite3_get_autocommit(c->handle()) != 0);
    }

    // A server routine that runs a grouped query while the statement calling it writes: the
    // connection's read transaction is already open, and the query must neither start one of its
    // own nor end the writing statement's.
    void groupedQueryInsideAWritingStatement()
    {
        Database db;
        auto c = db.open();
        for (const char *sql : {"CREATE TABLE TALQO.W (K NUMBER, X NUMBER)", "CREATE TABLE TALQO.T (N NUMBER)",
                                "INSERT INTO TALQO.W VALUES (1, 10)", "INSERT INTO TALQO.W VALUES (1, 5)",
                                "INSERT INTO TALQO.W VALUES (2, 7)"})
            c->execute(QString::fromLatin1(sql));
        const QString grouped = QStringLiteral("SELECT W.K, SUM(W.X) FROM TALQO.W W GROUP BY W.K ORDER BY W.K");
        QVERIFY(c->prepare(grouped)->translatedText().contains(QLatin1String("ora_grouped(")));
        FunctionInfo info;
        info.call = [grouped](Connection &connection, const QVector<Value> &) {
            return Value::fromInteger(rows(connection, grouped).size());
        };
        info.resultType = ColumnType::Number;
        ServerObjects::addFunction(QStringLiteral("TESTE.GRUPOS"), info);
        c->execute(QStringLiteral("INSERT INTO TALQO.T (N) SELECT TESTE.GRUPOS() FROM TALQO.W"));
        QCOMPARE(rows(*c, QStringLiteral("SELECT N FROM TALQO.T")),
                 (QStringList {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}));
        QVERIFY(sqlite3_get_autocommit(c->handle()) != 0);
    }

    // Faults of the file itself: each its own code, the file named, what to do said; the store's
    // words kept after them. A code that is no fault of the file is left to the message.
    void fileFaultsSayWhatToDo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemErrno");
        QTest::addColumn<QString>("store"); // what SQLite said
        QTest::addColumn<QString>("text"); // empty: no fault of the file
        const QString f = QStringLiteral("/plant/suite.db");
        const QString says = QStringLiteral("store says");
        QTest::newRow("locked") << SQLITE_BUSY << 0 << says
                                << "ORA-00054: resource busy: " + f + " is locked by another process and stayed "
                                   "locked for 5 seconds; try again when that process has finished (store says)";
        QTest::newRow("read-only") << SQLITE_READONLY << 0 << says
                                   << "ORA-16000: database open for read-only access: " + f + " or its folder "
                                      "cannot be written; give the user write permission on both (store says)";
        QTest::newRow("moved while open") << SQLITE_READONLY_DBMOVED << 0 << says
                                          << "ORA-01116: error in opening database file: " + f + " was moved or "
                                             "deleted while open; put it back and open the database again (store says)";
        QTest::newRow("full") << SQLITE_FULL << 0 << says
                              << "ORA-01653: unable to extend " + f + ": no space left on its disk; free some space "
                                 "and try again (store says)";
        QTest::newRow("a write past the file size limit")
                << SQLITE_IOERR_WRITE << EFBIG << says
                << "ORA-01653: unable to extend " + f + ": no space left on its disk or the file size limit reached; "
                   "free some space and try again (store says)";
        QTest::newRow("another write failure") << SQLITE_IOERR_WRITE << EIO << says
                                               << "ORA-01115: IO error on " + f + ": check the disk and the file (store says)";
        QTest::newRow("damaged") << SQLITE_CORRUPT << 0 << says
                                 << "ORA-01578: data block corrupted: " + f + " is damaged or is not a database; "
                                    "restore it from a backup (store says)";
        QTest::newRow("not a database") << SQLITE_NOTADB << 0 << says
                                        << "ORA-01578: data block corrupted: " + f + " is damaged or is not a database; "
                                           "restore it from a backup (store says)";
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << ENOENT << says
                                     << "ORA-01157: cannot open " + f + " or the files beside it (-wal, -shm); check "
                                        "that it exists and that its folder can be read and written (store says)";
        QTest::newRow("a constraint is no fault of the file") << SQLITE_CONSTRAINT_UNIQUE << 0 << says << QString();
        QTest::newRow("an ordinary error neither") << SQLITE_ERROR << 0 << says << QString();
        QTest::newRow("a table this connection holds neither") << SQLITE_LOCKED << 0 << says << QString();
        QTest::newRow("a commit under the connection's own running statements neither")
                << SQLITE_BUSY << 0 << "cannot commit transaction - SQL statements in progress" << QString();
    }

    void fileFaultsSayWhatToDo()
    {
        QFETCH(int, code);
        QFETCH(int, systemErrno);
        QFETCH(QString, store);
        QFETCH(QString, text);
        const std::optional<EngineError> fault
                = SqliteErrors::fromFileFault(code, systemErrno, QStringLiteral("/plant/suite.db"), store);
        QCOMPARE(fault.has_value(), !text.isEmpty());
        if (fault)
            QCOMPARE(fault->text(), text);
    }

    // What the store reports and the engine cannot name further still reaches the user with the
    // store's own words, as the server's internal error; the engine's own functions keep their code.
    void storeMessagesBecomeServerErrors_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("a function's own error keeps its code")
                << "ORA-01722: invalid number" << "ORA-01722: invalid number";
        QTest::newRow("a missing table")
                << "no such table: TALQO.X" << "ORA-00942: table or view does not exist";
        QTest::newRow("anything else is internal, with the store's words")
                << "disk I/O error" << "ORA-00600: internal error code, arguments: [sqlite], [disk I/O error]";
        QTest::newRow("an ORA- prefix without a code is not taken for one")
                << "ORA-xx: no" << "ORA-00600: internal error code, arguments: [sqlite], [ORA-xx: no]";
    }

    void storeMessagesBecomeServerErrors()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(SqliteErrors::fromMessage(message).text(), text);
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
