/*
 * Fills a table of typed columns one cell at a time, one append per column and then endRow, and
 * checks what can be read back, changed or found in it. Each test builds its own ResultSet, so no
 * rows pass from one to the next. The data-driven tests take their cases from the slot with the
 * same name plus _data, which QtTest runs first. Nulls run through many of the cases, because a
 * cell must keep its place and its nullness whatever the column's type is.
 */
#include "DataError.h"
#include "ResultSet.h"

#include <QTest>

using namespace talqo::data;

// Hands the enum to QMetaType, through which QtTest stores the cells of its test tables. The macro
// specialises a template, so it stands outside any namespace and needs the full name.
Q_DECLARE_METATYPE(talqo::data::FieldType)

class TestResultSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesComeBackWithTheirTypes_data()
    {
        QTest::addColumn<FieldType>("declared");
        QTest::addColumn<QList<Variant>>("cells");
        // The type the column reports once filled. It differs from the declared one only where
        // that is Unknown and a value other than null arrives.
        QTest::addColumn<FieldType>("held");
        QTest::newRow("numbers with a null")
                << FieldType::Float
                << QList<Variant> {Variant::fromDouble(1234.5), Variant(),
                                   Variant::fromDouble(-0.001)}
                << FieldType::Float;
        // Dates are day counts with the time as a fraction: 46006.75 is 18:00 on day 46006, and
        // 2.0 is a midnight. Both parts must survive storage.
        QTest::newRow("dates with their time")
                << FieldType::DateTime
                << QList<Variant> {Variant::fromDateTime(DateTime(46006.75)), Variant(),
                                   Variant::fromDateTime(DateTime(2.0))}
                << FieldType::DateTime;
        // 2147483647 is the largest signed 32-bit value, so any narrower storage would show here.
        QTest::newRow("32-bit integers") << FieldType::Integer
                                         << QList<Variant> {Variant::fromInteger(2147483647),
                                                            Variant::fromInteger(-7), Variant()}
                                         << FieldType::Integer;
        // A text made from a null QString stands right before a real null. Each must come back
        // with the type its own Variant had, so the two may not be merged.
        QTest::newRow("texts, the empty one too")
                << FieldType::String
                << QList<Variant> {Variant::fromString("Alcatra"), Variant::fromString(QString()),
                                   Variant(), Variant::fromString("Alcatra")}
                << FieldType::String;
        // The two leading nulls are stored before any type is known. When 2.5 makes the column
        // Float, they must still read as null in rows 0 and 1, with 2.5 in row 2.
        QTest::newRow("untyped column takes its first value's type after nulls")
                << FieldType::Unknown
                << QList<Variant> {Variant(), Variant(), Variant::fromDouble(2.5),
                                   Variant::fromDouble(3)}
                << FieldType::Float;
        QTest::newRow("untyped text column")
                << FieldType::Unknown << QList<Variant> {Variant(), Variant::fromString("NENHUM")}
                << FieldType::String;
        QTest::newRow("nothing but nulls stays untyped")
                << FieldType::Unknown << QList<Variant> {Variant(), Variant()}
                << FieldType::Unknown;
    }

    void valuesComeBackWithTheirTypes()
    {
        QFETCH(FieldType, declared);
        QFETCH(QList<Variant>, cells);
        QFETCH(FieldType, held);
        ResultSet result({declared});
        for (const Variant &cell : cells) {
            result.append(0, cell);
            result.endRow();
        }
        // Rows are counted by endRow, so a row holding only a null counts too.
        QCOMPARE(result.rowCount(), cells.size());
        QCOMPARE(result.type(0), held);
        for (int r = 0; r < cells.size(); ++r) {
            QCOMPARE(result.isNull(r, 0), cells.at(r).isNull());
            QCOMPARE(result.value(r, 0), cells.at(r));
            // Variant equality already depends on the type; checking it separately points a
            // failure at the type rather than the value.
            QCOMPARE(result.value(r, 0).type(), cells.at(r).type());
        }
    }

    void repeatedTextIsHeldOnce()
    {
        ResultSet result({FieldType::String, FieldType::String});
        for (int r = 0; r < 3; ++r) {
            result.append(0, Variant::fromString(QStringLiteral("Empresa : < Todas >")));
            result.append(1, Variant::fromString(QStringLiteral("Empresa : < Todas >")));
            result.endRow();
        }
        // Comparing addresses is the point: equal strings would pass even with six separate
        // copies. The first text is kept in a variable so that its buffer stays alive and its
        // address cannot be reused while the second is read.
        const QString first = result.value(0, 0).toString();
        QCOMPARE(result.value(2, 1).toString().constData(), first.constData());
    }

    // Runs of one shared text, the same characters in another buffer, a text changed in place
    // after it was stored: each row reads back the text it was given.
    void runsOfTextKeepEachRowsText()
    {
        ResultSet result({FieldType::String});
        QString shared = QStringLiteral("Alcatra");
        // "Picanha" breaks the run, so the texts after it must be matched to one seen earlier, not
        // merely to the previous row.
        const QStringList given{shared, shared, QString(shared.constData(), shared.size()), QStringLiteral("Picanha"),
                                shared, QStringLiteral("Alcatra")};
        for (const QString &text : given) {
            result.append(0, Variant::fromString(text));
            result.endRow();
        }
        // The entries of given share this buffer too; the detach also keeps them at "Alcatra" for
        // the final comparison.
        shared[0] = u'X'; // detaches: what was stored stays
        result.append(0, Variant::fromString(shared));
        result.endRow();
        QStringList read;
        for (int r = 0; r < result.rowCount(); ++r)
            read << result.value(r, 0).toString();
        QCOMPARE(read, given + QStringList{QStringLiteral("Xlcatra")});
    }

    void rowsAreHeldColumnByColumn()
    {
        // Typed columns cost their value's size, not a tagged value per cell.
        ResultSet result({FieldType::Float, FieldType::String});
        for (int r = 0; r < 10000; ++r) {
            result.append(0, Variant::fromDouble(r));
            result.append(1, Variant::fromString(QStringLiteral("Picanha")));
            result.endRow();
        }
        // Eight bytes for the double and four for the text cell make 120,000 bytes for 10,000
        // rows. The limit is twice that, 240,000, which leaves room for spare capacity and the
        // single shared text.
        QVERIFY(result.memoryUsed() < 10000 * (8 + 4) * 2);
        // The lower bound catches a figure that leaves out the cells, such as zero.
        QVERIFY(result.memoryUsed() >= 10000 * (8 + 4));
    }

    void cellsChangeInPlace()
    {
        ResultSet result({FieldType::Float, FieldType::Unknown});
        result.append(0, Variant());
        result.append(1, Variant());
        result.endRow();
        // Writing a value over a null must also clear the null mark, and writing a null back must
        // set it again.
        result.setValue(0, 0, Variant::fromDouble(1.5));
        QCOMPARE(result.value(0, 0), Variant::fromDouble(1.5));
        result.setValue(0, 0, Variant());
        QVERIFY(result.isNull(0, 0));
        // Changing a cell settles the type of an untyped column just as appending does. The text
        // "1" makes it String; it is not read as a number.
        result.setValue(0, 1, Variant::fromString("1"));
        QCOMPARE(result.type(1), FieldType::String);
        QCOMPARE(result.value(0, 1), Variant::fromString("1"));
    }

    void aValueOfAnotherTypeIsRefused_data()
    {
        QTest::addColumn<FieldType>("declared");
        QTest::addColumn<Variant>("value");
        QTest::newRow("text into numbers") << FieldType::Float << Variant::fromString("1");
        QTest::newRow("number into dates") << FieldType::DateTime << Variant::fromDouble(1);
        // The types are compared, not the values: 1.0 would fit an integer exactly and is still
        // refused.
        QTest::newRow("double into integers") << FieldType::Integer << Variant::fromDouble(1);
        // Even an untyped column, which otherwise adopts the type of its first value, does not
        // take a Boolean.
        QTest::newRow("boolean, never held") << FieldType::Unknown << Variant::fromBoolean(true);
    }

    void aValueOfAnotherTypeIsRefused()
    {
        QFETCH(FieldType, declared);
        QFETCH(Variant, value);
        ResultSet result({declared});
        QVERIFY_THROWS_EXCEPTION(DataError, result.append(0, value));
    }

    void numbersReadDirectly()
    {
        ResultSet result({FieldType::Float, FieldType::DateTime, FieldType::String});
        result.append(0, Variant::fromDouble(2.5));
        result.append(1, Variant::fromDateTime(DateTime(46000.5)));
        result.append(2, Variant::fromString("x"));
        result.endRow();
        result.append(0, Variant());
        result.append(1, Variant());
        result.append(2, Variant());
        result.endRow();
        QCOMPARE(result.number(0, 0), 2.5);
        QCOMPARE(result.number(0, 1), 46000.5);
        // Text and null both read as 0.0, so a caller that must tell a null from a real zero has
        // to ask isNull first.
        QCOMPARE(result.number(0, 2), 0.0);
        QCOMPARE(result.number(1, 0), 0.0);
    }

    void findMatchesTypeAndValue_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Variant>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");
        QTest::newRow("number") << 0 << Variant::fromDouble(20) << 0 << 1;
        // 10 is held in rows 0 and 3; a search from row 1 passes over the first and gives 3.
        QTest::newRow("number from a later row") << 0 << Variant::fromDouble(10) << 1 << 3;
        QTest::newRow("number absent") << 0 << Variant::fromDouble(99) << 0 << -1;
        QTest::newRow("text") << 1 << Variant::fromString("Picanha") << 0 << 1;
        QTest::newRow("text is exact about case") << 1 << Variant::fromString("picanha") << 0 << -1;
        QTest::newRow("text never held") << 1 << Variant::fromString("Cupim") << 0 << -1;
        // Unlike in SQL, a null key finds a null cell, here the missing text of row 2.
        QTest::newRow("null matches null") << 1 << Variant() << 0 << 2;
        QTest::newRow("date") << 2 << Variant::fromDateTime(DateTime(46001)) << 0 << 3;
        QTest::newRow("a number never matches text") << 1 << Variant::fromDouble(10) << 0 << -1;
        // Rows 0 and 3 hold the number 10, but a date with day count 10 is of another type and
        // finds neither.
        QTest::newRow("a date never matches a number")
                << 0 << Variant::fromDateTime(DateTime(10)) << 0 << -1;
    }

    void findMatchesTypeAndValue()
    {
        QFETCH(int, column);
        QFETCH(Variant, key);
        QFETCH(int, from);
        QFETCH(int, row);
        ResultSet result({FieldType::Float, FieldType::String, FieldType::DateTime});
        // The row numbers expected above are positions in this table, so adding or moving a row
        // changes them. A nullptr text becomes a null cell.
        const struct
        {
            double codigo;
            const char *descricao;
            double data;
        } rows[] = {{10, "Alcatra", 46000},
                    {20, "Picanha", 46000},
                    {30, nullptr, 46000},
                    {10, "Alcatra", 46001}};
        for (const auto &r : rows) {
            result.append(0, Variant::fromDouble(r.codigo));
            result.append(1,
                          r.descricao ? Variant::fromString(QString::fromUtf8(r.descricao))
                                      : Variant());
            result.append(2, Variant::fromDateTime(DateTime(r.data)));
            result.endRow();
        }
        QCOMPARE(result.find(column, key, from), row);
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The generated moc code is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestResultSet)
#include "tst_resultset.moc"
