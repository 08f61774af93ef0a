#include "DayCount.h"
#include "ResultWriter.h"

#include <QTest>

using talqo::engine::Value;
using talqo::tools::ResultWriter;

namespace {
using Rows = QList<QVector<Value>>;

QString write(ResultWriter::Format format, const QStringList &columns, const Rows &rows)
{
    QString out;
    QTextStream stream(&out);
    ResultWriter writer(stream, format);
    writer.begin(columns);
    for (const auto &row : rows)
        writer.addRow(row);
    writer.end();
    return out;
}
} // namespace

Q_DECLARE_METATYPE(Rows)

class TestResultWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csv_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("header, rows, empty line")
                << QStringList {"A", "B"}
                << Rows {{Value::fromInteger(1), Value::fromText("x")},
                         {Value::fromInteger(2), Value::fromText("y")}}
                << "A,B\n1,x\n2,y\n\n";
        QTest::newRow("no rows: header only") << QStringList {"A"} << Rows {} << "A\n\n";
        QTest::newRow("NULL is an empty field")
                << QStringList {"A", "B", "C"}
                << Rows {{Value::null(), Value::fromInteger(0), Value::null()}} << "A,B,C\n,0,\n\n";
        QTest::newRow("numbers as the server writes them, with a leading zero")
                << QStringList {"N"}
                << Rows {{Value::fromReal(2.0)},
                         {Value::fromReal(3.5)},
                         {Value::fromReal(-0.25)},
                         {Value::fromReal(0.1 + 0.2)}}
                << "N\n2\n3.5\n-0.25\n0.3\n\n";
        QTest::newRow("dates") << QStringList {"D"}
                               << Rows {{Value::fromDate(talqo::engine::toDayCount(
                                          QDateTime(QDate(2026, 3, 5), QTime(8, 0, 1))))}}
                               << "D\n2026-03-05 08:00:01\n\n";
        QTest::newRow("quoting") << QStringList {"T", "U"}
                                 << Rows {{Value::fromText(" 05"), Value::fromText("a,\"b\"")}}
                                 << "T,U\n\" 05\",\"a,\"\"b\"\"\"\n\n";
        QTest::newRow("column name with a comma quoted")
                << QStringList {"A,B"} << Rows {{Value::fromInteger(1)}} << "\"A,B\"\n1\n\n";
    }
    void csv()
    {
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QFETCH(QString, expected);
        QCOMPARE(write(ResultWriter::Format::Csv, columns, rows), expected);
    }

    void table_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers right, text left, row count")
                << QStringList {"CODIGO", "NOME"}
                << Rows {{Value::fromInteger(1), Value::fromText("Frigorífico Talqo")},
                         {Value::fromInteger(12), Value::null()}}
                << "CODIGO  NOME\n"
                   "------  -----------------\n"
                   "     1  Frigorífico Talqo\n"
                   "    12\n"
                   "\n"
                   "2 rows selected.\n\n";
        QTest::newRow("one row") << QStringList {"X"} << Rows {{Value::fromReal(0.5)}}
                                 << "  X\n---\n0.5\n\n1 row selected.\n\n";
        QTest::newRow("no rows") << QStringList {"X"} << Rows {} << "no rows selected\n\n";
        QTest::newRow("line breaks flattened")
                << QStringList {"T"} << Rows {{Value::fromText("a\nb")}}
                << "T\n---\na b\n\n1 row selected.\n\n";
    }
    void table()
    {
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QFETCH(QString, expected);
        QCOMPARE(write(ResultWriter::Format::Table, columns, rows), expected);
    }
};

QTEST_GUILESS_MAIN(TestResultWriter)
#include "tst_resultwriter.moc"
