// Statements on the server: values bound typed and read back typed, named parameters over $n
// positions, many rows read as they come, rows left unread, statements without rows.
#include "Currency.h"
#include "DayCount.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgTestDatabase.h"

#include <QTest>
#include <cmath>

using namespace talqo::data;
using talqo::engine::ColumnType;
using talqo::engine::Value;
using talqo::test::PgTestDatabase;

// The macros stand at global scope, outside any namespace, as Qt requires. They let both types
// travel in a QVariant, which addColumn and QFETCH need for the data tables below.
Q_DECLARE_METATYPE(talqo::engine::Value)
Q_DECLARE_METATYPE(talqo::engine::ColumnType)

namespace {

// Turns the clock time into milliseconds since midnight, so 08:15:00 becomes ((8 * 60 + 15) * 60 +
// 0) * 1000 = 29700000. With the time left out, the value is midnight of that day. A negative year
// is a year BC, as QDate counts them.
Value dateValue(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return Value::fromDate(talqo::engine::joinDayCount(QDate(y, m, d), ((h * 60 + mi) * 60 + s) * 1000 + ms));
}

// Names the kind beside the content, so a failed comparison shows when Integer 2 met Real 2.
// Seventeen significant digits are enough to tell any two different doubles apart in the message.
QString describe(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Integer: return QStringLiteral("Integer %1").arg(v.integer);
    case Value::Kind::Real: return QStringLiteral("Real %1").arg(v.real, 0, 'g', 17);
    case Value::Kind::Text: return "Text " + v.text;
    case Value::Kind::Date: return QStringLiteral("Date %1").arg(v.real, 0, 'g', 17);
    }
    return {};
}

// Runs a query on the given connection and returns the first column of its first row. A query
// without rows gives NULL, the same as a NULL in that column. The statement ends here, whether or
// not more rows were waiting.
Value valueOf(PgConnection &connection, const QString &text)
{
    auto statement = connection.prepare(text);
    statement->execute();
    return statement->next() ? statement->value(0) : Value::null();
}

} // namespace

// Most tests share one connection and leave nothing behind in its database. The tests that create
// tables or open a transaction make their own PgTestDatabase for each data row, so no row sees the
// changes of another.
class tst_PgStatement : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row. The requirement
    // therefore stands ahead of the tests' use of m_connection, which stays null when initTestCase
    // finds no cluster.
    void init() { TALQO_REQUIRE_PG_SERVER(); }

    void initTestCase()
    {
        // With no cluster configured both pointers stay null and setup still counts as passed.
        if (PgTestDatabase::clusterConnInfo().isEmpty())
            return;
        // The database has to exist first, because the connection is opened with its connection
        // info.
        m_db = std::make_unique<PgTestDatabase>();
        m_connection = std::make_unique<PgConnection>(m_db->connInfo());
    }
    void cleanupTestCase()
    {
        // The connection goes before the database it was opened on. Both resets do nothing if
        // initTestCase returned early.
        m_connection.reset();
        m_db.reset();
    }

    // What the server received (its type and its reading of the text) and what comes back.
    void typedBindingRoundTrip_data()
    {
        QTest::addColumn<Value>("bound");
        QTest::addColumn<uint>("declared"); // the type the statement's writer gives, 0 for none
        QTest::addColumn<QString>("received");
        QTest::addColumn<Value>("back");
        const auto integer = [](qint64 v) { return Value::fromInteger(v); };
        const auto real = [](double v) { return Value::fromReal(v); };
        // The declared type comes last here so that it can default to 0, but it is streamed
        // second, in the order of the columns above.
        const auto row = [](const char *tag, const Value &bound, const QString &received, const Value &back,
                            uint declared = 0) {
            QTest::newRow(tag) << bound << declared << received << back;
        };
        // A bound date is expected to reach the server as a timestamp without time zone, the name
        // pg_typeof prints, so the prefix is added in one place.
        const auto date = [&](const char *tag, const Value &bound, const QString &received, const Value &back) {
            row(tag, bound, "timestamp without time zone " + received, back);
        };
        row("integer", integer(42), "bigint 42", integer(42));
        row("largest integer", integer(std::numeric_limits<qint64>::max()), "bigint 9223372036854775807",
            integer(std::numeric_limits<qint64>::max()));
        row("smallest integer", integer(std::numeric_limits<qint64>::min()), "bigint -9223372036854775808",
            integer(std::numeric_limits<qint64>::min()));
        // The declared type overrides the bigint of the first row: the server sees numeric. The
        // value still returns as an Integer, because a whole numeric that fits 64 bits is read
        // that way.
        row("integer where the writer says numeric", integer(42), "numeric 42", integer(42), 1700);
        // The sum is not the double nearest to 0.3, so all 17 digits must be sent for the same
        // double to come back.
        row("0.1 + 0.2", real(0.1 + 0.2), "numeric 0.30000000000000004", real(0.1 + 0.2));
        row("0.1", real(0.1), "numeric 0.1", real(0.1));
        row("negative", real(-1234.5), "numeric -1234.5", real(-1234.5));
        // The kind is not kept here: Real 2.0 goes out as numeric 2 and comes back as Integer 2.
        row("whole number as real", real(2.0), "numeric 2", integer(2));
        // This one is whole too, but it exceeds 9223372036854775807, so it has to stay a Real.
        row("beyond 64-bit integers", real(1e20), "numeric 100000000000000000000", real(1e20));
        // The largest double is written out in full, without an exponent: 17 digits followed by
        // 292 zeros, 309 digits in all.
        row("huge", real(1.7976931348623157e308), "numeric 17976931348623157" + QString(292, '0'),
            real(1.7976931348623157e308));
        // The smallest positive double needs 323 zeros after the point before its single digit.
        row("tiny", real(5e-324), "numeric 0." + QString(323, '0') + "5", real(5e-324));
        row("small", real(1.25e-10), "numeric 0.000000000125", real(1.25e-10));
        // The scaled integer counts ten-thousandths, so 123456789012 stands for 12345678.9012.
        row("currency keeps four decimals", real(Currency::fromScaled(123456789012).toDouble()),
            "numeric 12345678.9012", real(12345678.9012));
        row("text", Value::fromText("Ação, pé"), "text Ação, pé", Value::fromText("Ação, pé"), 25);
        row("text with quotes", Value::fromText("O'Brien\"; DROP TABLE x --"), "text O'Brien\"; DROP TABLE x --",
            Value::fromText("O'Brien\"; DROP TABLE x --"), 25);
        // Empty text is sent as NULL. The second column of the query is then NULL as well, since
        // || with a NULL operand gives NULL, and the test writes that as \"NULL\".
        row("empty text is NULL", Value::fromText(""), "NULL", Value::null(), 25);
        row("NULL", Value::null(), "NULL", Value::null(), 25);
        date("date and time", dateValue(2026, 12, 17, 8, 15, 0), "2026-12-17 08:15:00", dateValue(2026, 12, 17, 8, 15, 0));
        date("a second before midnight", dateValue(2026, 12, 31, 23, 59, 59), "2026-12-31 23:59:59",
             dateValue(2026, 12, 31, 23, 59, 59));
        date("day zero", Value::fromDate(0), "1899-12-30 00:00:00", Value::fromDate(0));
        // Before day zero the clock time must still run forward from midnight: 06:00 on the 29th,
        // not 06:00 counted back from the 30th.
        date("before day zero", dateValue(1899, 12, 29, 6, 0, 0), "1899-12-29 06:00:00", dateValue(1899, 12, 29, 6, 0, 0));
        date("1500", dateValue(1500, 6, 15, 10, 20, 30), "1500-06-15 10:20:30", dateValue(1500, 6, 15, 10, 20, 30));
        date("year 1", dateValue(1, 1, 1), "0001-01-01 00:00:00", dateValue(1, 1, 1));
        // QDate has no year 0, so its year -44 is 44 BC, the year the server prints.
        date("before year 1", dateValue(-44, 3, 15, 12, 0, 0), "0044-03-15 12:00:00 BC", dateValue(-44, 3, 15, 12, 0, 0));
        date("2100, not a leap year", dateValue(2100, 3, 1, 12, 0, 1), "2100-03-01 12:00:01", dateValue(2100, 3, 1, 12, 0, 1));
        date("9999", dateValue(9999, 12, 31, 23, 59, 59), "9999-12-31 23:59:59", dateValue(9999, 12, 31, 23, 59, 59));
        // Binding rounds to whole seconds: 400 ms are dropped here, while the 600 ms of the next
        // row carry 23:59:59 over midnight into January 3.
        date("fraction rounded down to the second", dateValue(2026, 1, 2, 8, 15, 0, 400), "2026-01-02 08:15:00",
             dateValue(2026, 1, 2, 8, 15, 0));
        date("fraction rounded up into the next day", dateValue(2026, 1, 2, 23, 59, 59, 600), "2026-01-03 00:00:00",
             dateValue(2026, 1, 3));
        // 8.25 / 24 is 0.34375 of a day, which is 08:15 when added to a day count at midnight.
        date("time from arithmetic on day counts",
             Value::fromDate(talqo::engine::joinDayCount(QDate(2026, 3, 3)) + 8.25 / 24), "2026-03-03 08:15:00",
             dateValue(2026, 3, 3, 8, 15, 0));
    }
    void typedBindingRoundTrip()
    {
        QFETCH(Value, bound);
        QFETCH(uint, declared);
        QFETCH(QString, received);
        QFETCH(Value, back);
        // The name V holds position 1 once, although $1 stands three times in the text. The second
        // column lets the server itself say which type and value arrived, so an error made alike
        // in sending and reading would still show.
        auto statement = m_connection->prepare("SELECT $1, pg_typeof($1)::text || ' ' || $1::text",
                                               {{"V", {1}, declared}});
        // The parameter was declared as \"V\"; binding \"v\" must find it, as names ignore case.
        statement->bind("v", bound);
        statement->execute();
        QVERIFY(statement->next());
        const Value got = statement->value(0);
        QVERIFY2(got == back, qPrintable(describe(got) + " instead of " + describe(back)));
        const Value text = statement->value(1);
        QCOMPARE(text.isNull() ? "NULL" : text.text, received);
        QVERIFY(!statement->next());
    }

    // The text is bound with no declared type, so the server takes the type from the expression
    // around $1. Were it fixed as text, \"$1 + 1::numeric\" would fail, as PostgreSQL has no
    // operator adding text and numeric.
    void textBindsWhereverItStands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<Value>("expected");
        QTest::newRow("into a number") << "12.5" << "$1 + 1::numeric" << Value::fromReal(13.5);
        QTest::newRow("into an integer") << "7" << "$1 * 2" << Value::fromInteger(14);
        // This row depends on the session reading dates day first; month first, 31 would be no
        // valid month. The timestamp below reads the same in either order and tests the time part.
        QTest::newRow("into a date, day first") << "31/12/2026" << "$1::date" << dateValue(2026, 12, 31);
        QTest::newRow("into a timestamp") << "03/03/2025 08:15:00" << "$1::timestamp"
                                          << dateValue(2025, 3, 3, 8, 15, 0);
    }
    void textBindsWhereverItStands()
    {
        QFETCH(QString, text);
        QFETCH(QString, expression);
        QFETCH(Value, expected);
        auto statement = m_connection->prepare("SELECT " + expression, {{"X", {1}}});
        statement->bind("X", Value::fromText(text));
        statement->execute();
        QVERIFY(statement->next());
        QVERIFY2(statement->value(0) == expected, qPrintable(describe(statement->value(0))));
    }

    // Pairs a server expression with the value and the column type it must be read as. The column
    // type follows the server type, even where the value is NULL.
    void columnsTypedByTheirServerType_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<Value>("value");
        QTest::addColumn<ColumnType>("type");
        // The parentheses matter: :: binds tighter than the minus sign, so without them 32768
        // would be cast first and overflow int2.
        QTest::newRow("smallint") << "(-32768)::int2" << Value::fromInteger(-32768) << ColumnType::Number;
        QTest::newRow("integer") << "2147483647::int4" << Value::fromInteger(2147483647) << ColumnType::Number;
        QTest::newRow("bigint") << "(-9223372036854775807)::int8" << Value::fromInteger(-9223372036854775807)
                                << ColumnType::Number;
        QTest::newRow("numeric with decimals") << "12.50::numeric(10,2)" << Value::fromReal(12.5) << ColumnType::Number;
        QTest::newRow("whole numeric") << "1234::numeric" << Value::fromInteger(1234) << ColumnType::Number;
        // The value decides between Integer and Real, not the declared scale: 100.000 is Integer
        // 100, while 12.50 above is Real 12.5.
        QTest::newRow("whole numeric of a scale") << "100.000::numeric(10,3)" << Value::fromInteger(100) << ColumnType::Number;
        QTest::newRow("negative whole numeric of a scale") << "(-7.00)::numeric(5,2)" << Value::fromInteger(-7) << ColumnType::Number;
        // Too large for 64 bits, so it is read as the nearest double and loses its last digits.
        QTest::newRow("numeric beyond 64 bits") << "123456789012345678901234::numeric"
                                                << Value::fromReal(123456789012345678901234.0) << ColumnType::Number;
        QTest::newRow("numeric from a division") << "1::numeric / 3" << Value::fromReal(1.0 / 3) << ColumnType::Number;
        // A float4 is read from its short decimal form. Widening its bits to a double would give
        // about 0.10000000149 instead of 0.1.
        QTest::newRow("real") << "0.1::float4" << Value::fromReal(0.1) << ColumnType::Number;
        QTest::newRow("double") << "0.1::float8 + 0.2::float8" << Value::fromReal(0.1 + 0.2) << ColumnType::Number;
        QTest::newRow("infinity") << "'-Infinity'::float8" << Value::fromReal(-INFINITY) << ColumnType::Number;
        QTest::newRow("boolean") << "true" << Value::fromInteger(1) << ColumnType::Number;
        QTest::newRow("text") << "'ação'::text" << Value::fromText("ação") << ColumnType::Text;
        QTest::newRow("varchar") << "'x'::varchar(10)" << Value::fromText("x") << ColumnType::Text;
        QTest::newRow("char keeps its blanks") << "'ab'::char(4)" << Value::fromText("ab  ") << ColumnType::Text;
        QTest::newRow("empty text is NULL") << "''::text" << Value::null() << ColumnType::Text;
        QTest::newRow("NULL number") << "NULL::numeric" << Value::null() << ColumnType::Number;
        QTest::newRow("date") << "date '2026-12-17'" << dateValue(2026, 12, 17) << ColumnType::Date;
        // Reading keeps the fraction, here 250 ms, although binding a date rounds it to the
        // second.
        QTest::newRow("timestamp with milliseconds") << "timestamp '1500-06-15 10:20:30.25'"
                                                     << dateValue(1500, 6, 15, 10, 20, 30, 250) << ColumnType::Date;
        QTest::newRow("timestamp before year 1") << "timestamp '0044-03-15 12:00:00 BC'"
                                                 << dateValue(-44, 3, 15, 12) << ColumnType::Date;
        QTest::newRow("timestamp with time zone, as the session's wall clock")
                << "timestamptz '2026-12-17 11:15:00+00'"
                << Value::null() << ColumnType::Date; // value compared below against the server's own reading
        QTest::newRow("other types as text") << "ARRAY[1, 2]" << Value::fromText("{1,2}") << ColumnType::Text;
    }
    void columnsTypedByTheirServerType()
    {
        QFETCH(QString, expression);
        QFETCH(Value, value);
        QFETCH(ColumnType, type);
        // The wall clock depends on the session's time zone, so no fixed value can be written in
        // the table. The server is asked on the same connection, and so in the same zone, to spell
        // it out.
        if (QTest::currentDataTag() == QLatin1String("timestamp with time zone, as the session's wall clock")) {
            const QString wallClock = valueOf(*m_connection, "SELECT to_char(timestamptz '2026-12-17 11:15:00+00', "
                                                             "'YYYY-MM-DD HH24:MI:SS')").text;
            const QDateTime expected = QDateTime::fromString(wallClock, "yyyy-MM-dd HH:mm:ss");
            value = Value::fromDate(talqo::engine::toDayCount(expected));
        }
        auto statement = m_connection->prepare("SELECT " + expression);
        statement->execute();
        // The column count and type are checked before the first next(), so they must be known
        // once execute() returns.
        QCOMPARE(statement->columnCount(), 1);
        QCOMPARE(statement->columnType(0), type);
        QVERIFY(statement->next());
        QVERIFY2(statement->value(0) == value, qPrintable(describe(statement->value(0)) + " instead of " + describe(value)));
    }

    void columnNames()
    {
        // The server folds the unquoted n to lower case and keeps quoted names as written. A
        // column with no alias gets PostgreSQL's own name, ?column?.
        auto statement = m_connection->prepare("SELECT 1 AS n, 2 AS \"Quoted Name\", 3 AS \"UPPER\", 4");
        statement->execute();
        QCOMPARE(statement->columnCount(), 4);
        QCOMPARE(statement->columnName(0), "n");
        QCOMPARE(statement->columnName(1), "Quoted Name");
        QCOMPARE(statement->columnName(2), "UPPER");
        QCOMPARE(statement->columnName(3), "?column?");
    }

    void sameNamedParameters()
    {
        // One name may fill several positions: Amount is both $1 and $3, so 5 and 7 give 5 + 7 =
        // 12 and 5 * 10 = 50. Names are kept in upper case without the leading colon, and bind()
        // accepts them in any case, with or without it.
        auto statement = m_connection->prepare("SELECT $1::int + $2::int, $3::int * 10, $4::text",
                                               {{"Amount", {1, 3}}, {":b", {2}}, {"c", {4}}});
        QCOMPARE(statement->parameterNames(), QStringList({"AMOUNT", "B", "C"}));
        statement->bind("amount", Value::fromInteger(5));
        statement->bind(":B", Value::fromInteger(7));
        statement->bind("C", Value::fromText("x"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0), Value::fromInteger(12));
        QCOMPARE(statement->value(1), Value::fromInteger(50));
        // A new value for the name reaches every place it stands; the others keep theirs.
        statement->bind("AMOUNT", Value::fromInteger(6));
        // The statement runs again although next() never reported the end of the first result.
        // Only AMOUNT changed, so 6 + 7 = 13 and 6 * 10 = 60.
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0), Value::fromInteger(13));
        QCOMPARE(statement->value(1), Value::fromInteger(60));
        QCOMPARE(statement->value(2), Value::fromText("x"));

        try {
            statement->bind("D", Value::fromInteger(1));
            QFAIL("unknown name bound");
        } catch (const talqo::engine::EngineError &e) {
            QCOMPARE(e.code(), talqo::engine::ErrorCode::IllegalVariableName);
        }
        // Clearing drops the values of all names. Binding amount alone leaves B and C without one,
        // and execute() must refuse and name B in its message.
        statement->clearBindings();
        statement->bind("amount", Value::fromInteger(1));
        try {
            statement->execute();
            QFAIL("executed without all values");
        } catch (const talqo::engine::EngineError &e) {
            QCOMPARE(e.code(), talqo::engine::ErrorCode::NotAllVariablesBound);
            QVERIFY2(e.message().contains("B"), qPrintable(e.text()));
        }
    }

    // The positions of all parameters together must be 1 to n with no gap and no repeat, each name
    // must have at least one, and names that differ only in case count as the same.
    void parameterPositionsMustFitTheText_data()
    {
        QTest::addColumn<QList<PgParameter>>("parameters");
        QTest::newRow("a position left out") << QList<PgParameter>{{"A", {1, 3}}};
        QTest::newRow("a position twice") << QList<PgParameter>{{"A", {1}}, {"B", {1, 2}}};
        QTest::newRow("a name twice") << QList<PgParameter>{{"A", {1}}, {"a", {2}}};
        QTest::newRow("position zero") << QList<PgParameter>{{"A", {0, 1}}};
        // B covers position 1 correctly, so the empty list of A is the only thing wrong.
        QTest::newRow("no position") << QList<PgParameter>{{"A", {}}, {"B", {1}}};
    }
    void parameterPositionsMustFitTheText()
    {
        QFETCH(QList<PgParameter>, parameters);
        // Only prepare() is called, so a bad list must be refused there, before anything is bound
        // or executed.
        QVERIFY_THROWS_EXCEPTION(talqo::engine::EngineError, m_connection->prepare("SELECT 1", parameters));
    }

    void manyRowsReadAsTheyCome()
    {
        constexpr int rows = 250000;
        auto statement = m_connection->prepare(
                "SELECT n, n * 0.5, 'row ' || n, timestamp '2000-01-01' + n * interval '1 second' "
                "FROM generate_series(1, $1) n",
                {{"ROWS", {1}}});
        statement->bind("ROWS", Value::fromInteger(rows));
        statement->execute();
        QCOMPARE(statement->columnCount(), 4);
        const double day2000 = talqo::engine::joinDayCount(QDate(2000, 1, 1));
        qint64 n = 0;
        while (statement->next()) {
            ++n;
            // The number is checked in each row, so a lost, repeated or misplaced row is noticed
            // where it happens. The other columns are compared only for the two rows at either
            // end.
            if (statement->value(0) != Value::fromInteger(n))
                QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(n).arg(describe(statement->value(0)))));
            if (n == 1 || n == 2 || n == rows - 1 || n == rows) {
                // Compared as a double because the kind alternates: n * 0.5 is whole for an even n
                // and comes as an Integer, and is a Real for an odd one.
                QCOMPARE(statement->value(1).toDouble(), n * 0.5);
                QCOMPARE(statement->value(2), Value::fromText(QStringLiteral("row %1").arg(n)));
                // Whole days and the seconds left over are split before joining. For n = 250000
                // that is 2 days and 77200 seconds, 2000-01-03 21:26:40.
                QCOMPARE(statement->value(3), Value::fromDate(talqo::engine::joinDayCount(
                                                      QDate(2000, 1, 1).addDays(n / 86400), int(n % 86400) * 1000)));
                QVERIFY(statement->value(3).real > day2000);
            }
        }
        QCOMPARE(n, rows);
        // For a query, rowsAffected() gives the number of rows read, checked here after the last
        // one.
        QCOMPARE(statement->rowsAffected(), rows);
        QVERIFY(!statement->next());
    }

    // Three rows are read from each result, leaving 2 or 999997 unread. Each way of leaving them
    // must keep the connection usable.
    void rowsLeftUnread_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("then");
        for (int rows : {5, 1000000}) {
            const QByteArray size = rows == 5 ? "few rows" : "a million rows";
            QTest::newRow(size + ", another statement") << rows << "another";
            QTest::newRow(size + ", statement dropped") << rows << "dropped";
            QTest::newRow(size + ", executed again") << rows << "again";
            QTest::newRow(size + ", inside a transaction") << rows << "transaction";
        }
    }
    void rowsLeftUnread()
    {
        QFETCH(int, rows);
        QFETCH(QString, then);
        PgTestDatabase db;
        PgConnection connection(db.connInfo());
        connection.execute("CREATE TABLE t (n int)");
        if (then == "transaction") {
            connection.execute("BEGIN");
            connection.execute("INSERT INTO t VALUES (1)");
        }
        auto statement = connection.prepare(QStringLiteral("SELECT n FROM generate_series(1, %1) n").arg(rows));
        statement->execute();
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(statement->next());
            QCOMPARE(statement->value(0), Value::fromInteger(i));
        }
        if (then == "dropped") {
            statement.reset();
        } else if (then == "again") {
            // Executing again gives up the unread rows and starts over, so the next value is 1 and
            // not 4.
            statement->execute();
            QVERIFY(statement->next());
            QCOMPARE(statement->value(0), Value::fromInteger(1));
            QVERIFY(statement->next());
            QCOMPARE(statement->value(0), Value::fromInteger(2));
        }
        // This runs on the same connection while the earlier result may still have rows waiting;
        // in the \"again\" case they belong to the second execution.
        QCOMPARE(valueOf(connection, "SELECT 42"), Value::fromInteger(42));
        // Once another statement has run, the older one reports its end instead of failing. A
        // dropped statement is null and cannot be asked.
        if (statement && then != "again")
            QVERIFY(!statement->next()); // its rows are gone
        if (then == "transaction") {
            connection.execute("INSERT INTO t VALUES (2)");
            connection.execute("COMMIT");
            // The db object knows nothing of this connection, so it sees only what was committed.
            // The sum 1 + 2 = 3 shows that giving up the rows did not undo the first insert.
            QCOMPARE(db.value("SELECT sum(n) FROM t"), "3");
        }
    }

    // The division fails at n = 50000, in the middle of the result. Since execute() stands outside
    // the try block, the error has to come out of next().
    void errorAfterSomeRows()
    {
        auto statement = m_connection->prepare("SELECT 10 / (50000 - n) FROM generate_series(1, 100000) n");
        statement->execute();
        int read = 0;
        try {
            while (statement->next())
                ++read;
            QFAIL("no error");
        } catch (const PgError &e) {
            QCOMPARE(e.code(), 1476);
        }
        // At most 49999 rows come before the failing one. The exact number is left open, as rows
        // already computed need not have been handed out when the error arrives.
        QVERIFY(read < 50000);
        // After the error the statement counts as finished: next() returns false and does not
        // throw again, and the connection takes the next query.
        QVERIFY(!statement->next());
        QCOMPARE(valueOf(*m_connection, "SELECT 7"), Value::fromInteger(7));
    }

    // Each case starts from a table w holding 1 to 10. The update of n > 6 therefore touches 7, 8,
    // 9 and 10, and the delete of n <= 3 leaves 7 rows.
    void statementsWithoutRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("query");
        QTest::addColumn<qint64>("rowsAffected");
        QTest::addColumn<QString>("count"); // rows of the table afterwards
        QTest::newRow("insert") << "INSERT INTO w SELECT n FROM generate_series(11, 13) n" << false << qint64(3) << "13";
        QTest::newRow("update") << "UPDATE w SET n = n + 100 WHERE n > 6" << false << qint64(4) << "10";
        QTest::newRow("delete") << "DELETE FROM w WHERE n <= 3" << false << qint64(3) << "7";
        QTest::newRow("update of nothing") << "UPDATE w SET n = 0 WHERE n < 0" << false << qint64(0) << "10";
        QTest::newRow("DDL") << "CREATE INDEX w_n ON w (n)" << false << qint64(0) << "10";
        // The block adds a row, so the table holds 11, but the server reports no row count for DO
        // and rowsAffected() stays 0.
        QTest::newRow("block") << "DO $$BEGIN INSERT INTO w VALUES (99); END$$" << false << qint64(0) << "11";
        // RETURNING hands back a row, yet the statement does not count as a query, because it
        // changes data.
        QTest::newRow("insert returning") << "INSERT INTO w VALUES (50) RETURNING n" << false << qint64(1) << "11";
        // A leading comment, blanks and a parenthesis must not hide the SELECT; WITH in the next
        // row counts as a query too.
        QTest::newRow("query after a comment") << "-- rows\n  (SELECT n FROM w)" << true << qint64(10) << "10";
        QTest::newRow("query with WITH") << "WITH x AS (SELECT n FROM w) SELECT n FROM x" << true << qint64(10) << "10";
    }
    void statementsWithoutRows()
    {
        QFETCH(QString, text);
        QFETCH(bool, query);
        QFETCH(qint64, rowsAffected);
        QFETCH(QString, count);
        PgTestDatabase db;
        db.exec("CREATE TABLE w (n int); INSERT INTO w SELECT generate_series(1, 10)");
        PgConnection connection(db.connInfo());
        auto statement = connection.prepare(text);
        // Checked before execute(), so the answer must come from preparing the statement and not
        // from its result.
        QCOMPARE(statement->isQuery(), query);
        statement->execute();
        // Reads to the end so that a query's row count is complete. Statements that return no rows
        // leave the loop at once.
        while (statement->next()) {
        }
        QCOMPARE(statement->rowsAffected(), rowsAffected);
        QCOMPARE(db.value("SELECT count(*) FROM w"), count);
    }

private:
    // Declared before the connection so that it is destroyed after it, as members go in reverse
    // order. This keeps the order of cleanupTestCase even if that never runs.
    std::unique_ptr<PgTestDatabase> m_db;
    std::unique_ptr<PgConnection> m_connection;
};

// The tests need no window system, so a plain QCoreApplication is enough. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PgStatement)
#include "tst_pgstatement.moc"
