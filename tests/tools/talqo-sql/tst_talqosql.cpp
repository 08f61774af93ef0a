#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built talqo-sql on temporary databases, statements on standard input.
class TestTalqoSql : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        QString out;
        QString err;
        int exitCode = -1;
    };

    QTemporaryDir m_dir;
    int m_databases = 0;

    Run run(const QStringList &arguments, const QString &input)
    {
        QProcess process;
        process.start(QStringLiteral(TALQO_SQL_BINARY), arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input.toUtf8());
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            process.kill();
        return {QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()),
                process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
    }

    // A new empty suite database for each row.
    QString newDatabase()
    {
        const QString file = m_dir.filePath(QStringLiteral("suite%1.db").arg(++m_databases));
        const Run created = run({"--db", file, "--create"}, QString());
        if (created.exitCode != 0)
            qWarning() << "cannot create a database:" << created.err;
        return file;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void statements_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("exitCode");
        const QStringList csv {"--csv"};
        QTest::newRow("CSV: header, row, empty line") << csv << "SELECT 1 AS a, 'x' b FROM DUAL;\n"
                                                      << "A,B\n1,x\n\n"
                                                      << "" << 0;
        QTest::newRow("CSV: numbers as the server writes them")
                << csv << "SELECT 2 n, 3.5 m, -0.25 l, 0.1 + 0.2 s, 7 / 2 q FROM DUAL;\n"
                << "N,M,L,S,Q\n2,3.5,-0.25,0.3,3.5\n\n"
                << "" << 0;
        QTest::newRow("CSV: NULL and '' are empty fields")
                << csv << "SELECT NULL a, '' b, 'x' c FROM DUAL;\n"
                << "A,B,C\n,,x\n\n"
                << "" << 0;
        QTest::newRow("CSV: dates")
                << csv
                << "SELECT TO_DATE('05/03/2026 14:07:09','DD/MM/YYYY HH24:MI:SS') d FROM DUAL;\n"
                << "D\n2026-03-05 14:07:09\n\n"
                << "" << 0;
        QTest::newRow("CSV: quoting of blanks, commas and quotes")
                << csv << "SELECT TO_CHAR(5,'00') a, 'a,b' b, 'say \"hi\"' c FROM DUAL;\n"
                << "A,B,C\n\" 05\",\"a,b\",\"say \"\"hi\"\"\"\n\n"
                << "" << 0;
        QTest::newRow("CSV: a quoted alias keeps its case")
                << csv << "SELECT SYSDATE - SYSDATE \"Zero\" FROM DUAL;\n"
                << "Zero\n0\n\n"
                << "" << 0;
        QTest::newRow("statements that are not queries print nothing")
                << csv
                << "CREATE TABLE t (n NUMBER, s VARCHAR2(10));\n"
                   "INSERT INTO t VALUES (2, 'b');\n"
                   "INSERT INTO t VALUES (1, 'a');\n"
                   "SELECT n, s FROM t ORDER BY n;\n"
                << "N,S\n1,a\n2,b\n\n"
                << "" << 0;
        QTest::newRow("a block ends at a slash line")
                << csv
                << "CREATE TABLE t (n NUMBER);\n"
                   "BEGIN\n  INSERT INTO t VALUES (1);\n  INSERT INTO t VALUES (2);\nEND;\n/\n"
                   "SELECT COUNT(*) c FROM t;\n"
                << "C\n2\n\n"
                << "" << 0;
        QTest::newRow("USER is the --user")
                << QStringList {"--csv", "--user", "talqo_test"} << "SELECT USER u FROM DUAL;\n"
                << "U\nTALQO_TEST\n\n"
                << "" << 0;
        QTest::newRow("the first failure ends the run")
                << csv
                << "SELECT 1 a FROM DUAL;\nSELECT * FROM no_such_table;\nSELECT 2 b FROM DUAL;\n"
                << "A\n1\n\n"
                << "ORA-00942: table or view does not exist" << 1;
        QTest::newRow("a query failing at its first row writes no header")
                << csv << "SELECT 1 / 0 x FROM DUAL;\n"
                << ""
                << "ORA-01476: divisor is equal to zero" << 1;
        QTest::newRow("CSV: a quotient keeps the server's digits")
                << csv << "SELECT TO_CHAR(1 / 3) t, 1 / 7 * 7 s, 10 / 4 q FROM DUAL;\n"
                << "T,S,Q\n.3333333333333333333333333333333333333333,1,2.5\n\n"
                << "" << 0;
        QTest::newRow("CSV: a sum of 5000 terms")
                << csv
                << QStringLiteral("SELECT 0%1 s FROM DUAL;\n")
                           .arg(QStringLiteral(" + 1").repeated(5000))
                << "S\n5000\n\n"
                << "" << 0;
        QTest::newRow("CSV: a union of 600 queries")
                << csv
                << QStringLiteral("SELECT COUNT(*) c FROM (SELECT 1 n FROM DUAL%1);\n")
                           .arg(QStringLiteral(" UNION ALL SELECT 1 n FROM DUAL").repeated(599))
                << "C\n600\n\n"
                << "" << 0;
        QTest::newRow("an IN list of 1001 expressions fails")
                << csv
                << QStringLiteral("SELECT 1 a FROM DUAL WHERE 1 IN (0%1);\n")
                           .arg(QStringLiteral(", 1").repeated(1000))
                << ""
                << "ORA-01795: maximum number of expressions in a list is 1000" << 1;
        QTest::newRow("ordering groups by a column not grouped fails")
                << csv
                << "CREATE TABLE t (n NUMBER, s VARCHAR2(10));\nSELECT s, COUNT(*) c FROM t GROUP "
                   "BY s ORDER BY n;\n"
                << ""
                << "ORA-00979: not a GROUP BY expression" << 1;
        QTest::newRow("CSV: day names in the session's date language")
                << csv
                << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE';\n"
                   "SELECT TO_CHAR(DATE '2026-12-15', 'fmDay') d, "
                   "TO_CHAR(NEXT_DAY(DATE '2026-12-15', 'SEXTA-FEIRA'), 'DD/MM/YYYY') n FROM "
                   "DUAL;\n"
                << "D,N\nTerça-Feira,18/12/2026\n\n"
                << "" << 0;
        QTest::newRow("table for people") << QStringList {} << "SELECT 1 a, 'x' b FROM DUAL;\n"
                                          << "A  B\n-  -\n1  x\n\n1 row selected.\n\n"
                                          << "" << 0;
        QTest::newRow("no statements") << csv << "\n-- nothing\n"
                                       << ""
                                       << "" << 0;
    }
    void statements()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, input);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, exitCode);
        const Run result = run(QStringList {"--db", newDatabase()} + options, input);
        // The server's message may go on with where in the statement it failed.
        if (err.isEmpty())
            QCOMPARE(result.err, err);
        else
            QVERIFY2(result.err.startsWith(err) && result.err.count(u'\n') == 1,
                     qPrintable(result.err));
        QCOMPARE(result.out, out);
        QCOMPARE(result.exitCode, exitCode);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown option") << QStringList {"--db", "x.db", "--bogus"} << "bogus";
        QTest::newRow("no database") << QStringList {"--csv"} << "--db FILE is required";
        QTest::newRow("stray argument")
                << QStringList {"--db", "x.db", "extra"} << "unexpected argument: extra";
        QTest::newRow("--db without a file") << QStringList {"--db"} << "db";
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const Run result = run(arguments, QString());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(problem), qPrintable(result.err));
        QVERIFY2(result.err.contains("Usage: talqo-sql --db FILE"), qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }

    void missingDatabaseIsNotCreated()
    {
        const QString file = m_dir.filePath(QStringLiteral("missing.db"));
        const Run result = run({"--db", file}, "SELECT 1 FROM DUAL;\n");
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("does not exist"), qPrintable(result.err));
        QVERIFY(!QFile::exists(file));
    }

    void createKeepsWhatItWrites()
    {
        const QString file = m_dir.filePath(QStringLiteral("kept.db"));
        Run result = run({"--db", file, "--create"},
                         "CREATE TABLE kept (n NUMBER);\nINSERT INTO kept VALUES (42);\n");
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        result = run({"--db", file, "--csv"}, "SELECT n FROM kept;\n");
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString("N\n42\n\n"));
    }

    void createRefusesAnExistingDatabase()
    {
        const QString file = newDatabase();
        const Run result = run({"--db", file, "--create"}, QString());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("already exists"), qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(TestTalqoSql)
#include "tst_talqosql.moc"
