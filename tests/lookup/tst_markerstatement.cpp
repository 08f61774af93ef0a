/*
 * Checks the statement editing that relies on two marker lines, one opening the filter section and
 * one opening the ordering section. A caller's statement is wrapped once, and later searches and
 * title clicks replace just the lines of their own section, so a condition survives a new ordering
 * and an ordering survives a new search. The splice functions change the line list in place. Most
 * tests compare such lists; the last one runs orderQuery on a FakeQuery to see what a failing open
 * leaves behind.
 */
#include "FakeQuery.h"
#include "MarkerStatement.h"

#include <QGuiApplication>
#include <QTest>

using namespace talqo::lookup;

namespace {
const QString W = MarkerStatement::FilterMarker;
const QString O = MarkerStatement::OrderMarker;
} // namespace

class TestMarkerStatement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wrap_data()
    {
        // The enum travels as an int and is cast back in wrap(), so it need not be registered with
        // Qt's meta-type system.
        QTest::addColumn<int>("wrapping");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("lines");
        // The line break inside the caller's text doesn't split it: the statement stays a single
        // entry of the list.
        const QString caller = "select cd_familia \"Código\",\r\n nm_familia \"Família\" from familia";
        QTest::newRow("plain, no ordering")
                << int(MarkerStatement::Wrapping::Plain) << QString()
                << QStringList{"SELECT * FROM (", caller, ")", W, O};
        QTest::newRow("plain with initial ordering, trimmed and quoted")
                << int(MarkerStatement::Wrapping::Plain) << "  Família "
                << QStringList{"SELECT * FROM (", caller, ")", W, O, "ORDER BY \"Família\""};
        // An ordering is passed here as well, and the report form leaves it out.
        QTest::newRow("report wrap has no ordering line")
                << int(MarkerStatement::Wrapping::Report) << "Família"
                << QStringList{"SELECT T.*  FROM (", caller, ") T ", W, O};
    }
    void wrap()
    {
        QFETCH(int, wrapping);
        QFETCH(QString, order);
        QFETCH(QStringList, lines);
        const QString caller = "select cd_familia \"Código\",\r\n nm_familia \"Família\" from familia";
        QCOMPARE(MarkerStatement::wrap(caller, MarkerStatement::Wrapping(wrapping), order), lines);
    }

    void locateMarker_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("index");
        QTest::newRow("absent") << QStringList{"select 1 from dual"} << -1;
        QTest::newRow("marker anywhere in a line") << QStringList{"a", "x " + W + " y"} << 1;
        // The last marker wins because the caller's statement comes first and may contain the same
        // text; the wrapper's own markers stand behind it.
        QTest::newRow("last of several counts") << QStringList{W, "b", W, "c"} << 2;
        QTest::newRow("case matters") << QStringList{"/* clausula where */"} << -1;
    }
    void locateMarker()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, index);
        QCOMPARE(MarkerStatement::locateMarker(lines, W), index);
    }

    void spliceFilter_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QString c = "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR";
        QTest::newRow("first search in a wrapped statement")
                << QStringList{"SELECT * FROM (", "s", ")", W, O}
                << QStringList{"SELECT * FROM (", "s", ")", W, c, O};
        QTest::newRow("a new search replaces the old condition, keeps the ordering")
                << QStringList{"SELECT * FROM (", "s", ")", W, "WHERE old", O, "ORDER BY \"X\""}
                << QStringList{"SELECT * FROM (", "s", ")", W, c, O, "ORDER BY \"X\""};
        QTest::newRow("marker text inside the caller's statement is not the splice point")
                << QStringList{"SELECT * FROM (", "select 1 " + W + " " + O + " from dual", ")", W, O}
                << QStringList{"SELECT * FROM (", "select 1 " + W + " " + O + " from dual", ")", W, c, O};
        QTest::newRow("no ordering marker: the filter section runs to the end")
                << QStringList{"s", W, "WHERE old"} << QStringList{"s", W, c};
        // The missing filter marker is added along with the condition, so the next search finds
        // its section.
        QTest::newRow("no filter marker: it goes above the ordering section")
                << QStringList{"s", O, "ORDER BY \"X\""} << QStringList{"s", W, c, O, "ORDER BY \"X\""};
        QTest::newRow("no marker at all: appended") << QStringList{"s"} << QStringList{"s", W, c};
    }
    void spliceFilter()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // The list is edited in place, so "before" holds the result from here on.
        MarkerStatement::spliceFilter(before, "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR");
        QCOMPARE(before, after);
    }

    void spliceOrder_data()
    {
        // Selects the function under test: true runs spliceTitleOrder, false runs spliceOrder.
        QTest::addColumn<bool>("titleRule");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("title click after a search keeps the condition")
                << false << "Nome" << QStringList{"s", W, "WHERE c", O}
                << QStringList{"s", W, "WHERE c", O, "ORDER BY \"Nome\""};
        // Marker ordering has no direction to alternate, unlike KeywordOrdering, so a repeated
        // click changes nothing.
        QTest::newRow("same title twice gives the same statement")
                << false << "Nome" << QStringList{"s", W, O, "ORDER BY \"Nome\""}
                << QStringList{"s", W, O, "ORDER BY \"Nome\""};
        QTest::newRow("another title replaces the ordering")
                << false << "Número da OP" << QStringList{"s", W, O, "ORDER BY \"Nome\""}
                << QStringList{"s", W, O, "ORDER BY \"Número da OP\""};
        QTest::newRow("inner double quote is doubled")
                << false << "a\"b" << QStringList{"s", W, O} << QStringList{"s", W, O, "ORDER BY \"a\"\"b\""};
        // The line behind the ordering goes as well, since the ordering section reaches to the end
        // of the statement.
        QTest::newRow("query window: everything from the last ordering marker is replaced")
                << true << "Nome" << QStringList{"s", W, O, "ORDER BY \"X\"", "-- behind"}
                << QStringList{"s", W, O, "ORDER BY \"Nome\""};
        // This rule adds both markers, which leaves a place for a later filter; the dialog rule in
        // the next row adds only the ordering marker.
        QTest::newRow("query window: no ordering marker gains filter marker, marker, ordering")
                << true << "Nome" << QStringList{"select * from t", "where a = :a"}
                << QStringList{"select * from t", "where a = :a", W, O, "ORDER BY \"Nome\""};
        QTest::newRow("dialog rule without marker appends without losing lines")
                << false << "Nome" << QStringList{"s"} << QStringList{"s", O, "ORDER BY \"Nome\""};
    }
    void spliceOrder()
    {
        QFETCH(bool, titleRule);
        QFETCH(QString, field);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        if (titleRule)
            MarkerStatement::spliceTitleOrder(before, field);
        else
            MarkerStatement::spliceOrder(before, field);
        QCOMPARE(before, after);
    }

    void orderQueryRestoresCursorWhenOpenFails()
    {
        FakeQuery query;
        query.setSql({"s", W, O});
        query.failMarker = "ORDER BY \"Bad\"";
        // The query's own exception comes through unchanged, whereas AlternaOrdemTitulo shows a
        // message and throws Abort.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MarkerStatement::orderQuery(query, "Bad"));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The statement keeps its new ordering lines.
        QCOMPARE(query.sql(), (QStringList{"s", W, O, "ORDER BY \"Bad\""}));
        // The failure marker is still set. This open succeeds because the new ordering replaces
        // the "Bad" line, so the refused text is no longer in the statement.
        MarkerStatement::orderQuery(query, "Good");
        QVERIFY(query.isOpen);
    }
};

QTEST_MAIN(TestMarkerStatement)
#include "tst_markerstatement.moc"
