#include "StatementReader.h"

#include <QTest>

using talqo::tools::StatementReader;

// Each statement is written as "line|text" ("B" before the line for a block), one per entry.
class TestStatementReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one statement") << "SELECT 1 FROM DUAL;\n"
                                       << QStringList {"1|SELECT 1 FROM DUAL"};
        QTest::newRow("several lines, blank lines between")
                << "\nSELECT a\n  FROM t;\n\n\nDELETE FROM t;\n"
                << QStringList {"2|SELECT a\n  FROM t", "6|DELETE FROM t"};
        QTest::newRow("semicolon inside a line does not end")
                << "SELECT ';' x, 1; FROM\n DUAL;\n"
                << QStringList {"1|SELECT ';' x, 1; FROM\n DUAL"};
        QTest::newRow("blanks after the semicolon") << "SELECT 1 FROM DUAL;   \n"
                                                    << QStringList {"1|SELECT 1 FROM DUAL"};
        QTest::newRow("semicolon in a string that ends a line")
                << "INSERT INTO t VALUES ('a;\nb');\n"
                << QStringList {"1|INSERT INTO t VALUES ('a;\nb')"};
        QTest::newRow("doubled quote stays in the string")
                << "SELECT 'it''s;\n' FROM DUAL;\n"
                << QStringList {"1|SELECT 'it''s;\n' FROM DUAL"};
        QTest::newRow("semicolon in a quoted name")
                << "SELECT 1 \"A;\nB\" FROM DUAL;\n"
                << QStringList {"1|SELECT 1 \"A;\nB\" FROM DUAL"};
        QTest::newRow("semicolon in a line comment")
                << "SELECT 1 -- not the end;\nFROM DUAL;\n"
                << QStringList {"1|SELECT 1 -- not the end;\nFROM DUAL"};
        QTest::newRow("line comment after the semicolon") << "SELECT 1 FROM DUAL; -- done\n"
                                                          << QStringList {"1|SELECT 1 FROM DUAL"};
        QTest::newRow("semicolon in a block comment")
                << "SELECT 1 /* a;\n b; */ FROM DUAL;\n"
                << QStringList {"1|SELECT 1 /* a;\n b; */ FROM DUAL"};
        QTest::newRow("block ends at a slash line")
                << "BEGIN\n  pkg.proc(1);\nEND;\n/\nSELECT 1 FROM DUAL;\n"
                << QStringList {"B1|BEGIN\n  pkg.proc(1);\nEND;", "5|SELECT 1 FROM DUAL"};
        QTest::newRow("one-line block") << "begin talqo.set_nls_parameters; end;\n/\n"
                                        << QStringList {"B1|begin talqo.set_nls_parameters; end;"};
        QTest::newRow("DECLARE starts a block")
                << "DECLARE\n  x NUMBER;\nBEGIN\n  NULL;\nEND;\n /  \n"
                << QStringList {"B1|DECLARE\n  x NUMBER;\nBEGIN\n  NULL;\nEND;"};
        QTest::newRow("comment before a block") << "-- set up\nBEGIN p; END;\n/\n"
                                                << QStringList {"B1|-- set up\nBEGIN p; END;"};
        QTest::newRow("BEGINNING is no block") << "BEGINNING;\n" << QStringList {"1|BEGINNING"};
        QTest::newRow("slash ends an open statement") << "SELECT 1 FROM DUAL\n/\n"
                                                      << QStringList {"1|SELECT 1 FROM DUAL"};
        QTest::newRow("slash alone runs nothing") << "/\n\n/\n" << QStringList {};
        QTest::newRow("statement left at the end")
                << "SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL"
                << QStringList {"1|SELECT 1 FROM DUAL", "2|SELECT 2 FROM DUAL"};
        QTest::newRow("block left at the end") << "BEGIN p; END;\n"
                                               << QStringList {"B1|BEGIN p; END;"};
        QTest::newRow("comments left at the end run nothing")
                << "SELECT 1 FROM DUAL;\n-- the end\n"
                << QStringList {"1|SELECT 1 FROM DUAL"};
        QTest::newRow("carriage returns dropped") << "SELECT 1\r\nFROM DUAL;\r\n"
                                                  << QStringList {"1|SELECT 1\nFROM DUAL"};
        QTest::newRow("empty input") << "" << QStringList {};
    }
    void split()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);
        QTextStream in(&input, QIODevice::ReadOnly);
        StatementReader reader(in);
        QStringList statements;
        StatementReader::Statement statement;
        while (reader.next(statement)) {
            statements.append(QStringLiteral("%1%2|%3")
                                      .arg(statement.block ? "B" : "")
                                      .arg(statement.firstLine)
                                      .arg(statement.text));
        }
        QCOMPARE(statements, expected);
    }

    void promptsForNewAndContinuedStatements()
    {
        QString input = "SELECT 1\nFROM DUAL;\n";
        QTextStream in(&input, QIODevice::ReadOnly);
        StatementReader reader(in);
        QList<bool> prompts;
        reader.setPrompt([&prompts](bool continuation) { prompts.append(continuation); });
        StatementReader::Statement statement;
        QVERIFY(reader.next(statement));
        QCOMPARE(prompts, (QList<bool> {false, true}));
    }
};

QTEST_GUILESS_MAIN(TestStatementReader)
#include "tst_statementreader.moc"
