// Oracle's type rules and the everyday constructs, as a DBA meets them at the console: one table
// of cases per rule, each row named for the behaviour, run through the engine's connection with
// bound values where the rule is about them. Failures are checked by their ORA- code.
#include "EngineTestSupport.h"

#include "EngineError.h"
#include "ServerObjects.h"

using namespace talqo::engine;
using namespace talqo::engine::test;

using Bindings = QList<QPair<QString, Value>>;
// QTest columns of this type pass through Qt's meta-type system. The alias is needed because the
// macro takes one argument, and the comma in the template's arguments would split it in two.
Q_DECLARE_METATYPE(Bindings)

namespace {

// initTestCase runs these in order, so a table comes before its rows. Expected counts and sums
// rely on this data: ITEM 3 has NULL in all but ID and a CODIGO that is no number, GRUPO repeats
// its ID 1, and its ID_ITEM values 1, 2 and 3 match the items. LOG_BLOCO starts empty, and the
// tests that write to it leave it so.
const char *const fixture[] = {
        "CREATE TABLE TALQO.ITEM (ID NUMBER(6) PRIMARY KEY, CODIGO VARCHAR2(10), PESO "
        "NUMBER(12,3), "
        "PRECO NUMBER, SITUACAO CHAR(3), DATA DATE, QTD NUMBER(4,1))",
        "INSERT INTO TALQO.ITEM VALUES (1, '010', 0.1, 1.1, 'A', DATE '2026-12-14', 1.5)",
        "INSERT INTO TALQO.ITEM VALUES (2, '20', 0.2, 2.2, 'AB', DATE '2026-12-15', 2)",
        "INSERT INTO TALQO.ITEM VALUES (3, 'abc', NULL, NULL, NULL, NULL, NULL)",
        "CREATE TABLE TALQO.GRUPO (ID NUMBER(6), NOME VARCHAR2(20), ID_ITEM NUMBER(6))",
        "INSERT INTO TALQO.GRUPO VALUES (1, 'Cortes', 1)",
        "INSERT INTO TALQO.GRUPO VALUES (1, 'Cortes', 2)",
        "INSERT INTO TALQO.GRUPO VALUES (2, 'Ossos', 3)",
        "CREATE TABLE TALQO.LOG_BLOCO (N NUMBER)",
};

} // namespace

// Qt Test calls the private slots in declaration order after initTestCase. A slot with a _data
// twin runs once per row the twin adds. The tests share one connection and one fixture, so a test
// that changes data has to undo it before the next.
class TestOracleRules : public QObject
{
    Q_OBJECT
    Database m_db;
    // Declared after m_db, so it is destroyed first and the connection is gone before its
    // database.
    std::unique_ptr<Connection> m_c;

    // Must run before the first row() of a table. The order and types of these columns are those
    // that row() streams and that check() fetches by name.
    void addColumns()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Bindings>("bindings");
        QTest::addColumn<QStringList>("expected");
    }
    // An expected string stands for one result row, with its columns joined by '|', NULL written
    // as NULL and a date as D: and its day number. The SQL is read as UTF-8 because some cases
    // hold accented letters.
    static void row(const char *name, const char *sql, const QStringList &expected,
                    const Bindings &b = {})
    {
        QTest::newRow(name) << QString::fromUtf8(sql) << b << expected;
    }
    // Shared body of the table-driven slots that expect rows. Cases that expect an error go
    // through errors() instead, since here an error fails the row.
    void check()
    {
        QFETCH(QString, sql);
        QFETCH(Bindings, bindings);
        QFETCH(QStringList, expected);
        try {
            // Kept inside the try so that an EngineError fails only this row, with the engine's
            // text, instead of escaping the slot and ending the run.
            QCOMPARE(rows(*m_c, sql, bindings), expected);
        } catch (const EngineError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Opened once for the whole class; the slots below use m_c without checking it.
        m_c = m_db.open();
        for (const char *s : fixture)
            m_c->execute(QString::fromUtf8(s));
    }

    void conversion_data()
    {
        addColumns();
        // ID < 3 keeps the text 'abc' of item 3 away from the conversion, which would otherwise
        // end in ORA-01722, as the first case of errors_data shows. '010' reads as 10 and '20' as
        // 20, so only item 1 matches.
        row("text column equals a number as a number",
            "SELECT ID FROM TALQO.ITEM WHERE ID < 3 AND CODIGO = 10", {"1"});
        row("number equals a text literal", "SELECT ID FROM TALQO.ITEM WHERE ID = '2'", {"2"});
        row("year text equals a number",
            "SELECT COUNT(*) FROM DUAL WHERE TO_CHAR(DATE '2026-12-15', 'YYYY') = 2026", {"1"});
        // The range tells the two readings apart: as a number 10 lies between 9 and 11, while as
        // text '010' sorts before '9' and no row would match.
        row("text between numbers",
            "SELECT ID FROM TALQO.ITEM WHERE ID < 3 AND CODIGO BETWEEN 9 AND 11", {"1"});
        row("text in a list of numbers",
            "SELECT ID FROM TALQO.ITEM WHERE ID < 3 AND CODIGO IN (10, 30)", {"1"});
        // This case and the next differ only in which side is text. Here the search 10 is a
        // number, so '010' becomes 10 and matches; below, the search '010' is text, so 10 becomes
        // '10' and does not.
        row("decode matches as the first search's type",
            "SELECT DECODE('010', 10, 'sim', 'nao') FROM DUAL", {"sim"});
        row("decode compares numbers as text when the search is text",
            "SELECT DECODE(10, '010', 'sim', 'nao') FROM DUAL", {"nao"});
        row("text plus a number", "SELECT '10' + 1, ' 2.5' * 2 FROM DUAL", {"11|5"});
        // TO_CHAR without a format writes the date in the session's format, and the comparison
        // reads it back by the same one, so the case holds without spelling that format out.
        row("date column equals a text in the session format",
            "SELECT ID FROM TALQO.ITEM WHERE DATA = TO_CHAR(DATE '2026-12-15')", {"2"});
        // The binding is named T for :t: names are given without the colon and in upper case.
        row("number compared with a bound text", "SELECT ID FROM TALQO.ITEM WHERE ID = :t", {"2"},
            {{"T", Value::fromText(QStringLiteral("2"))}});
        row("text column compared with a bound number",
            "SELECT ID FROM TALQO.ITEM WHERE ID < 3 AND CODIGO = :n", {"1"},
            {{"N", Value::fromInteger(10)}});
        row("like on a number reads its text", "SELECT ID FROM TALQO.ITEM WHERE PRECO LIKE '2%'",
            {"2"});
        // SITUACAO is CHAR(3), so 'AB' is stored with one trailing blank. The shorter literal is
        // padded before comparing; a plain text comparison would find no row.
        row("char column compares blank-padded", "SELECT ID FROM TALQO.ITEM WHERE SITUACAO = 'AB'",
            {"2"});
        row("char column is stored blank-padded",
            "SELECT '[' || SITUACAO || ']' FROM TALQO.ITEM WHERE ID = 1", {"[A  ]"});
    }
    void conversion() { check(); }

    void arithmetic_data()
    {
        addColumns();
        // In binary doubles 0.1 + 0.2 is 0.30000000000000004 and differs from 0.3, so a count of 1
        // proves decimal arithmetic. The comparison is made in SQL because a printed sum could
        // hide such a difference.
        row("literals add exactly", "SELECT COUNT(*) FROM DUAL WHERE 0.1 + 0.2 = 0.3", {"1"});
        row("literals multiply exactly", "SELECT COUNT(*) FROM DUAL WHERE 1.1 * 3 = 3.3", {"1"});
        // PESO is declared with three places. Only item 1 gives 0.3; item 2 gives 0.4, and the
        // NULL of item 3 makes the condition NULL, which drops the row.
        row("columns of known places add exactly",
            "SELECT SUM(PESO) FROM TALQO.ITEM WHERE PESO + 0.2 = 0.3", {"0.1"});
        row("columns without places add exactly", "SELECT PRECO + 2.2 FROM TALQO.ITEM WHERE ID = 1",
            {"3.3"});
        row("chains round once and exactly", "SELECT 1.1 + 2.2 - 3.3 + 0.1 * 3 FROM DUAL", {"0.3"});
        row("whole numbers stay whole", "SELECT 7 * 6 - 2, 2 - 5 FROM DUAL", {"40|-3"});
        row("division is exact", "SELECT 1 / 4, 10 / 5, 10 / 4 FROM DUAL", {"0.25|2|2.5"});
        // NUMBER keeps 20 base-100 digits: 40 significant digits when the first pair is full.
        row("a third keeps forty digits", "SELECT TO_CHAR(1 / 3) FROM DUAL",
            {".3333333333333333333333333333333333333333"});
        // The pairs are counted from the decimal point. The 3 before the point takes a whole pair
        // for one digit, which leaves 19 pairs, or 38 digits, after it: 39 in all.
        row("a quotient above one keeps thirty-nine digits", "SELECT TO_CHAR(10 / 3) FROM DUAL",
            {"3.33333333333333333333333333333333333333"});
        row("the last digit of a quotient is rounded", "SELECT TO_CHAR(2 / 3) FROM DUAL",
            {".6666666666666666666666666666666666666667"});
        row("a third times three is forty nines", "SELECT TO_CHAR(1 / 3 * 3) FROM DUAL",
            {".9999999999999999999999999999999999999999"});
        // At forty places 1/7 is rounded up, ending in 1429, and seven times that is 1 plus 3 in
        // the fortieth place. The 1 before the point takes a pair, so only 38 places remain and
        // the excess is rounded away.
        row("a seventh times seven rounds to one", "SELECT TO_CHAR(1 / 7 * 7) FROM DUAL", {"1"});
        // Dividing 10^40 by 19 leaves 6, so the quotient is cut at forty places and nineteen times
        // it falls 6 short in the last place. The product is below one, needs no pair before the
        // point and keeps that error.
        row("a nineteenth times nineteen misses one by the last digit",
            "SELECT TO_CHAR(1 / 19 * 19 - 1) FROM DUAL",
            {"-.0000000000000000000000000000000000000006"});
        // The stored third is slightly small, so its inverse is 3 plus about 3 in the fortieth
        // place, beyond the 38 places left once the 3 has taken its pair.
        row("dividing by a forty-digit quotient", "SELECT TO_CHAR(1 / (1 / 3)) FROM DUAL", {"3"});
        row("forty-digit quotients subtracted", "SELECT TO_CHAR(2 / 3 - 1 / 3) FROM DUAL",
            {".3333333333333333333333333333333333333334"});
        row("forty-digit quotients multiplied", "SELECT TO_CHAR((1 / 3) * (1 / 3)) FROM DUAL",
            {".1111111111111111111111111111111111111111"});
        // 100 takes two pairs, 1 and 00, which leaves 18 pairs or 36 places for the fraction: 39
        // significant digits.
        row("a quotient plus a hundred keeps thirty-nine digits",
            "SELECT TO_CHAR(1 / 3 + 100) FROM DUAL", {"100.333333333333333333333333333333333333"});
        row("a third times three is no longer one", "SELECT COUNT(*) FROM DUAL WHERE 1 / 3 * 3 = 1",
            {"0"});
        // Both need decimal division. In doubles 0.3 / 0.1 falls just under 3, and 10.7 / 4 falls
        // just under 2.675 and would round to 2.67 instead of 2.68.
        row("decimal operands divide exactly", "SELECT 0.3 / 0.1, ROUND(10.7 / 4, 2) FROM DUAL",
            {"3|2.68"});
        row("a column divided keeps forty digits",
            "SELECT TO_CHAR(PRECO / 3) FROM TALQO.ITEM WHERE ID = 1",
            {".3666666666666666666666666666666666666667"});
        row("a quotient concatenated keeps its digits", "SELECT 'x' || 1 / 3 FROM DUAL",
            {"x.3333333333333333333333333333333333333333"});
        // Without TO_CHAR the value reaches the client as a double, and its text here has fifteen
        // digits. The forty-digit cases above turn the quotient into text inside the SQL for that
        // reason.
        row("a quotient in the select list is the nearest double", "SELECT 1 / 3 FROM DUAL",
            {"0.333333333333333"});
        row("a quotient cast to places rounds exactly",
            "SELECT CAST(2 / 3 AS NUMBER(5, 4)) FROM DUAL", {"0.6667"});
        row("bound numbers add exactly", "SELECT :a + :b FROM DUAL", {"0.3"},
            {{"A", Value::fromReal(0.1)}, {"B", Value::fromReal(0.2)}});
        row("date plus days", "SELECT DATA + 1.5 - DATA FROM TALQO.ITEM WHERE ID = 1", {"1.5"});
        row("NULL in arithmetic is NULL", "SELECT PESO + 1 FROM TALQO.ITEM WHERE ID = 3", {"NULL"});
    }
    void arithmetic() { check(); }

    // A number divided by one is exactly what it is multiplied by one: the same kind of value,
    // the same double to the last bit, the same errors near the limits of NUMBER.
    void dividingByOne_data()
    {
        // This table has its own single column because the expected result is not a constant: the
        // slot compares three forms of the same calculation with one another.
        QTest::addColumn<double>("x");
        QTest::newRow("decimal weight") << 10.05;
        QTest::newRow("whole weight kept as a double") << 12.0;
        QTest::newRow("negative") << -3.25;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        // The sum is computed in C++ and is the double 0.30000000000000004, which fifteen digits
        // would show as 0.3.
        QTest::newRow("seventeen digits") << 0.1 + 0.2;
        QTest::newRow("whole past 64 bits") << 1e19;
        QTest::newRow("whole, just below 2^53") << 9007199254740991.0;
        // Doubles of this size are 128 apart, so 999999999999999900 is enough to name this one. A
        // division that went through that shorter decimal and kept it as a whole number would give
        // another value than the multiplication.
        QTest::newRow("whole, past 2^53: its shortest decimal") << 999999999999999872.0;
        QTest::newRow("tiny") << 1e-120;
        // For this row and the next, either a value or an error would pass: what is required is
        // that the three forms agree on it.
        QTest::newRow("below NUMBER's smallest") << 1e-140;
        QTest::newRow("above NUMBER's largest") << 1e130;
    }
    void dividingByOne()
    {
        QFETCH(double, x);
        // Turns whatever happens into one string, be it a value with its kind, an error code or no
        // row, so that two failures compare as easily as two results. It prepares and binds anew
        // on each call, so nothing is carried from one form to the next.
        const auto outcome = [this, x](const char *sql) {
            try {
                auto s = m_c->prepare(QString::fromLatin1(sql));
                s->bind(QStringLiteral("X"), Value::fromReal(x));
                s->execute();
                if (!s->next())
                    return QStringLiteral("no row");
                const Value v = s->value(0);
                // The kind is part of the text, so a whole 12 and a real 12 count as different.
                // Seventeen significant digits are enough to tell any two finite doubles apart.
                return v.kind == Value::Kind::Integer ? QStringLiteral("integer %1").arg(v.integer)
                                                      : QStringLiteral("%1 %2").arg(int(v.kind)).arg(v.real, 0, 'g', 17);
            } catch (const EngineError &e) {
                return QStringLiteral("ORA-%1").arg(e.code());
            }
        };
        const QString divided = outcome("SELECT :X / 1 FROM DUAL");
        // The literal 1.0 is tried as well as 1, so that a divisor written with decimals has to
        // give the same kind and value.
        QCOMPARE(outcome("SELECT :X / 1.0 FROM DUAL"), divided);
        QCOMPARE(outcome("SELECT :X * 1 FROM DUAL"), divided);
    }

    void conditionalTypes_data()
    {
        addColumns();
        // Here 9 wins because both are compared as text, where '9' sorts after '10'; as numbers
        // the answer would be 10. The next case is its mirror: as text the least of 10 and '9'
        // would be '10'.
        row("greatest takes the first argument's type", "SELECT GREATEST('10', 9) FROM DUAL",
            {"9"});
        row("least of numbers converts text", "SELECT LEAST(10, '9') FROM DUAL", {"9"});
        row("nvl of a number with text is a number",
            "SELECT NVL(PESO, '5') + 1 FROM TALQO.ITEM WHERE ID = 3", {"6"});
        row("nvl of text with a number is text",
            "SELECT NVL(CODIGO, 5) || 'x' FROM TALQO.ITEM WHERE ID = 1", {"010x"});
        // PESO is NULL, so the third argument '2' is returned, converted to the type of the
        // second, the number 1; adding 1 gives 3.
        row("nvl2 takes the second argument's type",
            "SELECT NVL2(PESO, 1, '2') + 1 FROM TALQO.ITEM WHERE ID = 3", {"3"});
        row("decode converts results to the first result's type",
            "SELECT DECODE(ID, 1, 'um', 2) FROM TALQO.ITEM WHERE ID < 3 ORDER BY ID", {"um", "2"});
        // Appending '!' shows that the result is text. Item 1 gives NULL, which joins as nothing
        // and leaves '!', and item 2 gives '2!'.
        row("decode with a NULL first result is text",
            "SELECT DECODE(ID, 1, NULL, 2) || '!' FROM TALQO.ITEM WHERE ID < 3 ORDER BY ID",
            {"!", "2!"});
        // DECODE treats two NULLs as equal, unlike the = operator. Only item 3 has no PESO, so
        // only the last row says 'nulo'.
        row("decode matches NULL with NULL",
            "SELECT DECODE(PESO, NULL, 'nulo', 'valor') FROM TALQO.ITEM ORDER BY ID",
            {"valor", "valor", "nulo"});
        row("decode reads its subject once",
            "SELECT DECODE((SELECT MAX(ID) FROM TALQO.ITEM), 3, 'tres', NULL, 'nulo') FROM DUAL",
            {"tres"});
        row("coalesce of numbers", "SELECT COALESCE(PESO, PRECO, 0) FROM TALQO.ITEM ORDER BY ID",
            {"0.1", "0.2", "0"});
        row("case with a text operand compared to numbers",
            "SELECT CASE CODIGO WHEN 10 THEN 'dez' ELSE 'outro' END FROM TALQO.ITEM WHERE ID = 1",
            {"dez"});
    }
    void conditionalTypes() { check(); }

    void boundTypes_data()
    {
        addColumns();
        // The whole part counts days and the fraction is the time of day, so .5 is noon. TRUNC
        // therefore gives 46371, and one day later is 46372.5.
        const Value day = Value::fromDate(46371.5); // 15/12/2026 12:00
        row("to_char of a bound date", "SELECT TO_CHAR(:d, 'DD/MM/YYYY HH24:MI') FROM DUAL",
            {"15/12/2026 12:00"}, {{"D", day}});
        row("to_char of a bound date without a format", "SELECT TO_CHAR(:d) FROM DUAL",
            {"15-DEC-26"}, {{"D", day}});
        row("trunc of a bound date", "SELECT TRUNC(:d) FROM DUAL", {"D:46371"}, {{"D", day}});
        row("bound date plus a day", "SELECT :d + 1 FROM DUAL", {"D:46372.5"}, {{"D", day}});
        row("bound date concatenated", "SELECT 'x' || :d FROM DUAL", {"x15-DEC-26"}, {{"D", day}});
        row("bound date against a date column", "SELECT ID FROM TALQO.ITEM WHERE DATA = TRUNC(:d)",
            {"2"}, {{"D", day}});
        row("bound number stays a number", "SELECT :n || '' FROM DUAL", {"2.5"},
            {{"N", Value::fromReal(2.5)}});
        // The SQL is the same as in the unformatted date case above, now with an integer bound. A
        // statement whose types were fixed by its first run would write 7 as a date.
        row("bound kinds change between runs", "SELECT TO_CHAR(:d) FROM DUAL", {"7"},
            {{"D", Value::fromInteger(7)}});
    }
    void boundTypes() { check(); }

    void constructs_data()
    {
        addColumns();
        row("with names a query",
            "WITH G AS (SELECT ID, NOME FROM TALQO.GRUPO) SELECT COUNT(*) FROM G WHERE NOME = "
            "'Cortes'",
            {"2"});
        row("with column names and two queries",
            "WITH A (N) AS (SELECT ID FROM TALQO.ITEM), B AS (SELECT N FROM A WHERE N > 1) SELECT "
            "SUM(N) FROM B",
            {"5"});
        row("cast to number",
            "SELECT CAST('12.5' AS NUMBER) + 1, CAST(2.567 AS NUMBER(4,2)) FROM DUAL",
            {"13.5|2.57"});
        // The first column is itself '12|', so the row shows two bars: one from the value and one
        // between the columns.
        row("cast to varchar2 and char",
            "SELECT CAST(12 AS VARCHAR2(5)) || '|', '[' || CAST('a' AS CHAR(3)) || ']' FROM DUAL",
            {"12||[a  ]"});
        row("cast to date", "SELECT CAST(TO_DATE('15/12/2026', 'DD/MM/YYYY') AS DATE) FROM DUAL",
            {"D:46371"});
        row("extract year month day",
            "SELECT EXTRACT(YEAR FROM DATA), EXTRACT(MONTH FROM DATA), EXTRACT(DAY FROM DATA) "
            "FROM TALQO.ITEM WHERE ID = 2",
            {"2026|12|15"});
        row("trim leading trailing both",
            "SELECT TRIM(LEADING '0' FROM '0010'), TRIM(TRAILING 'x' FROM 'axx'), TRIM(BOTH '-' "
            "FROM '-a-'), "
            "TRIM('0' FROM '00100'), '[' || TRIM('  b  ') || ']' FROM DUAL",
            {"10|a|a|1|[b]"});
        row("concat of two", "SELECT CONCAT('a', 1), CONCAT(NULL, 'b') FROM DUAL", {"a1|b"});
        row("texts with accents, negative whole numbers and NULLs joined",
            "SELECT 'Ação' || -12 || NULL || ' - ' || 'Músculo', NULL || NULL, '' || 7 FROM DUAL",
            {"Ação-12 - Músculo|NULL|7"});
        row("initcap with accented letters", "SELECT INITCAP('ÉRICA DA silva-ÂNGELO') FROM DUAL",
            {"Érica Da Silva-Ângelo"});
        // '-' becomes '+', while '_' and 'c' have no partner in the shorter list and are removed,
        // which leaves 'a+b'.
        row("translate replaces and removes", "SELECT TRANSLATE('a-b_c', '-_c', '+') FROM DUAL",
            {"a+b"});
        row("regexp_like filters",
            "SELECT ID FROM TALQO.ITEM WHERE REGEXP_LIKE(CODIGO, '^[0-9]+$') ORDER BY ID",
            {"1", "2"});
        row("regexp_like ignoring case",
            "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('ABC', '^abc$', 'i')", {"1"});
        // The second call starts at position 1 and replaces only occurrence 2, so '1' stays and
        // '22' is wrapped. The doubled backslash is C++ escaping; the engine receives a single
        // one.
        row("regexp_replace every match and one",
            "SELECT REGEXP_REPLACE('a1b22c', '[0-9]+', '#'), "
            "REGEXP_REPLACE('a1b22c', '([0-9]+)', '<\\1>', 1, 2) FROM DUAL",
            {"a#b#c|a1b<22>c"});
        // The first call takes the second run of digits, 22. The second takes the first match,
        // 'k=1', and returns its group 2, which is 1.
        row("regexp_substr occurrence and group",
            "SELECT REGEXP_SUBSTR('k=1;v=22', '[0-9]+', 1, 2), "
            "REGEXP_SUBSTR('k=1;v=22', '(\\w)=(\\d+)', 1, 1, NULL, 2) FROM DUAL",
            {"22|1"});
        row("listagg within group",
            "SELECT ID, LISTAGG(ID_ITEM, ',') WITHIN GROUP (ORDER BY ID_ITEM DESC) FROM "
            "TALQO.GRUPO "
            "GROUP BY ID ORDER BY ID",
            {"1|2,1", "2|3"});
        row("groups ordered by an aggregate, an alias and a position",
            "SELECT NOME, COUNT(*) N FROM TALQO.GRUPO GROUP BY NOME ORDER BY COUNT(*) DESC, N, 1",
            {"Cortes|2", "Ossos|1"});
        row("groups ordered by an expression of what is grouped",
            "SELECT NOME FROM TALQO.GRUPO GROUP BY NOME ORDER BY LOWER(NOME) DESC",
            {"Ossos", "Cortes"});
        // GRUPO has a column ID too, but the alias must win. Sorting by the column would be
        // ORA-00979, as in errors_data, since it is not grouped; sorting by NOME descending puts
        // Ossos first.
        row("groups ordered by an alias that is also a column's name",
            "SELECT NOME ID, COUNT(*) FROM TALQO.GRUPO GROUP BY NOME ORDER BY ID DESC",
            {"Ossos|1", "Cortes|2"});
        // 14 December 2026 is a Monday and the result must be strictly later, so both dates lead
        // to Monday the 21st, day 46377. The second call also checks a short name in lower case.
        row("next_day",
            "SELECT NEXT_DAY(DATE '2026-12-15', 'MONDAY'), NEXT_DAY(DATE '2026-12-14', 'mon') FROM "
            "DUAL",
            {"D:46377|D:46377"});
        row("any of a list", "SELECT ID FROM TALQO.ITEM WHERE ID > ANY (1, 2) ORDER BY ID",
            {"2", "3"});
        row("all of a query",
            "SELECT ID FROM TALQO.ITEM WHERE ID >= ALL (SELECT ID_ITEM FROM TALQO.GRUPO)", {"3"});
        row("some of a query",
            "SELECT ID FROM TALQO.ITEM WHERE ID = SOME (SELECT ID_ITEM FROM TALQO.GRUPO WHERE ID = "
            "1) ORDER BY ID",
            {"1", "2"});
        row("all of no rows is true",
            "SELECT COUNT(*) FROM TALQO.ITEM WHERE ID > ALL (SELECT ID FROM TALQO.GRUPO WHERE 1 = "
            "0)",
            {"3"});
        row("join using",
            "SELECT NOME, CODIGO FROM TALQO.GRUPO G JOIN (SELECT ID ID_ITEM, CODIGO FROM "
            "TALQO.ITEM) I "
            "USING (ID_ITEM) ORDER BY ID_ITEM",
            {"Cortes|010", "Cortes|20", "Ossos|abc"});
        // The subquery exposes only ID_ITEM, so that is the one shared name. Joining ITEM directly
        // would match on ID, which both tables have.
        row("natural join",
            "SELECT COUNT(*) FROM TALQO.GRUPO NATURAL JOIN (SELECT ID ID_ITEM FROM TALQO.ITEM)",
            {"3"});
        row("star of a using join lists the column once",
            "SELECT * FROM (SELECT 1 K, 'a' A FROM DUAL) X JOIN (SELECT 1 K, 'b' B FROM DUAL) Y "
            "USING (K)",
            {"1|a|b"});
        row("for update", "SELECT ID FROM TALQO.ITEM WHERE ID = 1 FOR UPDATE", {"1"});
    }
    void constructs() { check(); }

    // ANY and ALL over a subquery are three-valued: a comparison with a NULL among the rows makes
    // the whole NULL where no other row decides it, and NOT of NULL is NULL again, so such a row
    // is in neither the condition nor its negation. QTD holds 1.5, 2 and NULL.
    void quantifiedOverNulls_data()
    {
        addColumns();
        // The CASE asks for the condition, then for its negation, and what answers neither is
        // NULL. For ID 3, 3 > 1.5 and 3 > 2 hold but 3 > NULL is unknown, so the whole is NULL;
        // IDs 1 and 2 are not greater than 2, which settles it as false.
        row("all: false where a row is greater, else null; never true",
            "SELECT ID, CASE WHEN ID > ALL (SELECT QTD FROM TALQO.ITEM) THEN 'TRUE' WHEN NOT (ID > "
            "ALL (SELECT QTD FROM TALQO.ITEM)) THEN 'FALSE' ELSE 'NULL' END FROM TALQO.ITEM ORDER "
            "BY ID",
            {"1|FALSE", "2|FALSE", "3|NULL"});
        row("any: true where a row is equal, else null; never false",
            "SELECT ID, CASE WHEN ID = ANY (SELECT QTD FROM TALQO.ITEM) THEN 'TRUE' WHEN NOT (ID = "
            "ANY (SELECT QTD FROM TALQO.ITEM)) THEN 'FALSE' ELSE 'NULL' END FROM TALQO.ITEM ORDER "
            "BY ID",
            {"1|NULL", "2|TRUE", "3|NULL"});
        row("not all keeps only the rows it is false for",
            "SELECT ID FROM TALQO.ITEM WHERE NOT (ID > ALL (SELECT QTD FROM TALQO.ITEM)) ORDER BY ID",
            {"1", "2"});
        row("not any of only nulls keeps nothing",
            "SELECT COUNT(*) FROM TALQO.ITEM WHERE NOT (ID < ANY (SELECT NULL FROM DUAL))", {"0"});
        // Item 3 has no QTD. Compared with existing rows the NULL gives NULL, but ALL over an
        // empty set is true before the operand matters.
        row("a null operand: null over rows, true over none",
            "SELECT CASE WHEN NOT (QTD = ANY (SELECT ID FROM TALQO.ITEM)) THEN 'FALSE' WHEN QTD = "
            "ANY (SELECT ID FROM TALQO.ITEM) THEN 'TRUE' ELSE 'NULL' END, CASE WHEN QTD > ALL "
            "(SELECT ID FROM TALQO.ITEM WHERE 1 = 0) THEN 'TRUE' ELSE 'NOT TRUE' END FROM "
            "TALQO.ITEM WHERE ID = 3",
            {"NULL|TRUE"});
        // The subquery gives 2 and NULL. IDs 1 and 3 differ from 2, so SOME is true and NOT drops
        // them; ID 2 equals 2 and meets a NULL, so NOT of NULL drops it too.
        row("some is any",
            "SELECT COUNT(*) FROM TALQO.ITEM WHERE NOT (ID <> SOME (SELECT QTD FROM TALQO.ITEM "
            "WHERE QTD IS NULL OR QTD = 2))",
            {"0"});
    }
    void quantifiedOverNulls() { check(); }

    void errors_data()
    {
        // Codes are plain positive numbers, without the prefix or leading zeros: 1722 stands for
        // ORA-01722.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("text that is no number in a comparison")
                << QStringLiteral("SELECT ID FROM TALQO.ITEM WHERE CODIGO = 10") << 1722;
        QTest::newRow("text that is no number in arithmetic")
                << QStringLiteral("SELECT 'abc' + 1 FROM DUAL") << 1722;
        QTest::newRow("scalar subquery of two rows")
                << QStringLiteral("SELECT (SELECT ID FROM TALQO.ITEM WHERE ID < 3) FROM DUAL")
                << 1427;
        // NUMBER(4,1) keeps one of its four digits for the decimal place, so 999.9 is the largest
        // value and 1000 does not fit.
        QTest::newRow("number too large for its precision")
                << QStringLiteral("INSERT INTO TALQO.ITEM (ID, QTD) VALUES (9, 1000)") << 1438;
        QTest::newRow("division by zero") << QStringLiteral("SELECT 1 / 0 FROM DUAL") << 1476;
        // Decimal places that no NUMBER can hold (an infinite double to the store): the server
        // refuses the number before ROUND or TRUNC sees it.
        QTest::newRow("decimal places overflowing in arithmetic")
                << QStringLiteral("SELECT ROUND(2.5, 1E300 * 1E300) FROM DUAL") << 1426;
        QTest::newRow("decimal places as a literal beyond the range")
                << QStringLiteral("SELECT ROUND(2.5, 1E400) FROM DUAL") << 1426;
        QTest::newRow("decimal places read from text beyond the range")
                << QStringLiteral("SELECT TRUNC(2.5, TO_NUMBER('1E400')) FROM DUAL") << 1426;
        QTest::newRow("division of a decimal by zero")
                << QStringLiteral("SELECT PRECO / (ID - 1) FROM TALQO.ITEM WHERE ID = 1") << 1476;
        QTest::newRow("cast beyond the precision")
                << QStringLiteral("SELECT CAST(12345 AS NUMBER(3)) FROM DUAL") << 1438;
        QTest::newRow("column neither grouped nor aggregated")
                << QStringLiteral("SELECT ID, COUNT(*) FROM TALQO.GRUPO GROUP BY NOME") << 979;
        QTest::newRow("aggregate beside a plain column")
                << QStringLiteral("SELECT NOME, MAX(ID) FROM TALQO.GRUPO") << 979;
        QTest::newRow("groups ordered by a column neither grouped nor aggregated")
                << QStringLiteral(
                           "SELECT NOME, COUNT(*) FROM TALQO.GRUPO GROUP BY NOME ORDER BY ID")
                << 979;
        QTest::newRow("an aggregate ordered by a plain column")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO.GRUPO ORDER BY NOME") << 979;
        QTest::newRow("groups ordered by an expression of a column not grouped")
                << QStringLiteral("SELECT NOME FROM TALQO.GRUPO GROUP BY NOME ORDER BY ID + 1")
                << 979;
        // Unquoted names are folded to upper case, so the column is ID, and the quoted lower-case
        // name finds nothing.
        QTest::newRow("quoted name of another case")
                << QStringLiteral("SELECT \"id\" FROM TALQO.ITEM") << 904;
        QTest::newRow("concatenation past 4000 bytes")
                << QStringLiteral("SELECT LPAD('x', 4000) || 'y' FROM DUAL") << 1489;
        // 'ç' takes two bytes in UTF-8, so 2000 of them fill 4000 bytes. One more letter makes
        // 4001 bytes but only 2001 characters, which a limit counted in characters would let
        // through.
        QTest::newRow("concatenation past 4000 bytes, not characters")
                << QStringLiteral("SELECT RPAD('ç', 2000, 'ç') || 'a' FROM DUAL") << 1489;
        QTest::newRow("case branches of two types")
                << QStringLiteral("SELECT CASE WHEN ID = 1 THEN 1 ELSE 'a' END FROM TALQO.ITEM")
                << 932;
        QTest::newRow("number compared with a date")
                << QStringLiteral("SELECT ID FROM TALQO.ITEM WHERE DATA = 1") << 932;
        QTest::newRow("cast text too long")
                << QStringLiteral("SELECT CAST('abcdef' AS VARCHAR2(3)) FROM DUAL") << 25137;
        QTest::newRow("trim set of two characters")
                << QStringLiteral("SELECT TRIM('ab' FROM 'abc') FROM DUAL") << 30001;
        QTest::newRow("extract an hour of a date")
                << QStringLiteral("SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL") << 30076;
        QTest::newRow("next_day of no weekday")
                << QStringLiteral("SELECT NEXT_DAY(SYSDATE, 'FOO') FROM DUAL") << 1846;
        QTest::newRow("regular expression unbalanced")
                << QStringLiteral("SELECT REGEXP_SUBSTR('a', '(a') FROM DUAL") << 12725;
        QTest::newRow("qualified using column") << QStringLiteral(
                "SELECT G.ID_ITEM FROM TALQO.GRUPO G JOIN TALQO.GRUPO H USING (ID_ITEM)")
                                                << 25154;
        // GRUPO has three rows of 3000 bytes to join, so the limit is passed at the second.
        QTest::newRow("listagg past 4000 bytes") << QStringLiteral(
                "SELECT LISTAGG(LPAD('x', 3000)) WITHIN GROUP (ORDER BY ID) FROM TALQO.GRUPO")
                                                 << 1489;
    }

    // Runs the query through rows() as the other tables do, so the reading of the result lies
    // inside the try as well. The code alone decides; the engine's text is shown only when it is
    // not the expected one.
    void errors()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        try {
            rows(*m_c, sql);
            QFAIL("no error");
        } catch (const EngineError &e) {
            QVERIFY2(e.code() == code, qPrintable(e.text()));
        }
    }

    // LPAD to a hundred million characters is a VARCHAR2 of 4000, not gigabytes.
    void paddingStopsAtTheTextLimit()
    {
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT LENGTH(LPAD('x', 100000000)) FROM DUAL")),
                 QStringList {"4000"});
    }

    // A block whose procedure fails leaves nothing of what it changed before, as one statement.
    void blockIsAtomic()
    {
        // The procedure has to be registered before the block runs. It ignores its arguments and
        // throws, standing in for server code that raises an application error of its own.
        ServerObjects::addProcedure(QStringLiteral("TALQO.FALHA"),
                                    [](Connection &, const QVector<Value> &) {
                                        throw EngineError(20001, QStringLiteral("falhou"));
                                    });
        try {
            // The insert comes first and succeeds, so there is something to undo when the
            // procedure throws.
            m_c->execute(QStringLiteral(
                    "BEGIN INSERT INTO TALQO.LOG_BLOCO VALUES (1); TALQO.FALHA; END;"));
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), 20001);
        }
        // Counted on the connection that ran the block, which would see its own uncommitted row.
        // Zero therefore means that the insert was undone, not merely hidden from another session.
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO.LOG_BLOCO")),
                 QStringList {"0"});
    }

    // FOR UPDATE holds the write lock until the transaction ends: another session's NOWAIT fails
    // meanwhile, and succeeds once COMMIT or ROLLBACK has ended it; what the transaction wrote is
    // then kept or undone, as the other session sees.
    void forUpdateHoldsTheWriteLock_data()
    {
        // The statement that ends the transaction is data, so one body covers keeping and undoing.
        // The count is a string because it is compared with the text that rows() gives.
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("written"); // rows of the transaction's write the other sees
        QTest::newRow("commit") << "COMMIT" << "1";
        QTest::newRow("commit work") << "COMMIT WORK" << "1";
        QTest::newRow("rollback") << "ROLLBACK" << "0";
    }
    void forUpdateHoldsTheWriteLock()
    {
        QFETCH(QString, end);
        QFETCH(QString, written);
        const QString lockNowait = QStringLiteral("SELECT ID FROM TALQO.ITEM FOR UPDATE NOWAIT");
        const QString countWritten
                = QStringLiteral("SELECT COUNT(*) FROM TALQO.LOG_BLOCO WHERE N = 77");
        // The conflict needs a second session on the same database, since a session is not blocked
        // by its own lock.
        auto other = m_db.open(QStringLiteral("outro"), false);
        m_c->execute(QStringLiteral("SELECT ID FROM TALQO.ITEM FOR UPDATE"));
        m_c->execute(QStringLiteral("INSERT INTO TALQO.LOG_BLOCO VALUES (77)"));
        try {
            // NOWAIT makes the conflict an immediate ORA-00054 instead of a wait that this single
            // thread could never end, because the holder's COMMIT comes later in the same
            // function.
            other->prepare(lockNowait)->execute();
            QFAIL("locked twice");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), 54);
        }
        m_c->execute(end);
        try {
            // The same statement must now succeed, which passes the lock to the other session
            // until its COMMIT at the end.
            other->prepare(lockNowait)->execute();
        } catch (const EngineError &e) {
            QFAIL(qPrintable(QStringLiteral("still locked after %1: %2").arg(end, e.text())));
        }
        QCOMPARE(rows(*other, countWritten), QStringList {written});
        // Removes the row that a commit kept, so the next case counts from none; after a rollback
        // it deletes nothing. The COMMIT that follows also gives up the lock taken above, which
        // m_c needs when the next case starts.
        other->execute(QStringLiteral("DELETE TALQO.LOG_BLOCO WHERE N = 77"));
        other->execute(QStringLiteral("COMMIT"));
    }
};

// Builds a main() around QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestOracleRules)
#include "tst_oraclerules.moc"
