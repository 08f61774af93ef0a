// One tab's search on a small plant: the seven parameters bound by name to every occurrence, the
// key table rewritten from the selection, both result sets re-opened, the cursor put back on the
// previous product and printing possible only with rows.

#include "DesossaTestDatabase.h"
#include "DataError.h"
#include "EngineError.h"
#include "Field.h"
#include "FormatSettings.h"
#include "Query.h"
#include "SearchParameters.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"
#include "TabSearch.h"

#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {
// Every parameter in two letter cases, as the window's statements write them.
QStringList productsStatement(const QString &extraColumn = QString())
{
    // Each optional filter has the form DECODE(:X,0,column,:x): with 0 the column is compared with
    // itself and the row passes, otherwise with the parameter. Where nvl wraps both sides, a row
    // whose column is NULL also passes at 0, since NULL = NULL is not true in SQL. FORMATO 'A'
    // adds the order date to the grouping, giving a row per product and date; any other value
    // leaves DATA NULL, so ORDER BY 3, 1 sorts by product alone. extraColumn must bring its own
    // leading comma and lands after DATA, so the positions in ORDER BY still hold.
    return {"SELECT R.CODIGO_PRODUTO, SUM(P.PESO) PESO, DECODE(:FORMATO,'A',O.DATA,NULL) DATA"
                    + extraColumn,
            "  FROM TALQO_PEC.PESAGEM_DESOSSA P, TALQO_PCP.ORDEM_PRODUCAO O, TALQO_VEN.PRODUTO R,",
            "       TALQO_PCP.TABELA_PCP T, TALQO_PCP.FAMILIA F",
            " WHERE P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO",
            "   AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
            "   AND O.ID_TABELA_PCP = T.ID_TABELA_PCP AND F.ID_FAMILIA = T.ID_FAMILIA",
            "   AND O.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:codigo_empresa)",
            "   AND P.DATA_MOVIMENTO BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:data_final)+0.9999",
            "   AND nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, "
            "nvl(P.Id_Local_Producao,0), :ID_LOCAL_PRODUCAO)",
            "   AND nvl(T.ID_LINHA_PRODUCAO,0) = "
            "DECODE(:id_linha_producao,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)",
            "   AND nvl(F.CODIGO_FAMILIA,0) = "
            "DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:codigo_familia)",
            " GROUP BY R.CODIGO_PRODUTO, DECODE(:formato,'A',O.DATA,NULL)",
            " ORDER BY 3, 1"};
}

// Collects one column as the user would read it, with display format and decimal separator
// applied. Rows are addressed by index, counted from 0, so callers can check the cursor position
// afterwards.
QStringList column(data::Query &query, const QString &name)
{
    QStringList values;
    for (int row = 0; row < query.recordCount(); ++row)
        values << query.displayText(row, query.fieldByName(name)->index());
    return values;
}

TFiltroDesossa period(const QDate &first, const QDate &last)
{
    TFiltroDesossa filtro;
    filtro.DATA_INICIAL = first;
    filtro.DATA_FINAL = last;
    return filtro;
}

// Stands in for the key table by logging what the search does to it, in order: "clear" for each
// emptying and the value's text for each insertion. One list for both callbacks is what lets a
// test see that the clearing comes before the insertions.
struct RecordedKeyTable
{
    QStringList calls;
    // Both callbacks capture this, so the recorder must stay in place and outlive the search that
    // uses them.
    TabSearch::KeyTable keyTable()
    {
        return {[this] { calls << QStringLiteral("clear"); },
                [this](const data::Variant &value) { calls << value.toString(); }};
    }
};
} // namespace

// Qt Test calls the private slots by itself, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test that opens a query first builds its own DesossaTestDatabase, so
// a weighing written by one test goes into that test's fixture.
class TestTabSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests. The Brazilian format is set for the whole process, and the
    // expected weights such as "121,5" depend on its decimal comma.
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void filtersReachEveryOccurrence_data()
    {
        // The column types must be exactly those fetched with QFETCH below: the location is an
        // int, while company, line and family are double.
        QTest::addColumn<double>("empresa");
        QTest::addColumn<int>("local");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("familia");
        QTest::addColumn<QStringList>("products");
        QTest::newRow("all filters 0")
                << 0.0 << 0 << 0.0 << 0.0 << QStringList {"1001", "2002", "3003"};
        QTest::newRow("company 2") << 2.0 << 0 << 0.0 << 0.0 << QStringList {"2002"};
        QTest::newRow("location 2 of every company")
                << 0.0 << 2 << 0.0 << 0.0 << QStringList {"2002", "3003"};
        // Location 2 alone finds 2002 and 3003, and 2002 belongs to company 2, so only 3003 may
        // remain. This row shows that the filters narrow each other instead of replacing one
        // another.
        QTest::newRow("company 1 and location 2") << 1.0 << 2 << 0.0 << 0.0 << QStringList {"3003"};
        QTest::newRow("line 3") << 0.0 << 0 << 3.0 << 0.0 << QStringList {"2002"};
        QTest::newRow("family 10") << 0.0 << 0 << 0.0 << 10.0 << QStringList {"1001", "3003"};
        // No match is an ordinary empty result: the query still opens, and the list of products is
        // empty.
        QTest::newRow("a family nobody has finds nothing")
                << 0.0 << 0 << 0.0 << 99.0 << QStringList {};
    }
    void filtersReachEveryOccurrence()
    {
        QFETCH(double, empresa);
        QFETCH(int, local);
        QFETCH(double, linha);
        QFETCH(double, familia);
        QFETCH(QStringList, products);
        // Declared before the query, hence destroyed after it.
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(productsStatement());
        TFiltroDesossa filtro = period(QDate(2025, 3, 1), QDate(2025, 3, 31));
        filtro.CODIGO_EMPRESA = empresa;
        filtro.ID_LOCAL_PRODUCAO = local;
        filtro.ID_LINHA_PRODUCAO = linha;
        filtro.CODIGO_FAMILIA = familia;
        // Binding comes after setSql, because the parameters are those of the statement, and
        // before open, which needs their values.
        SearchParameters::bind(query, filtro);
        // The statement holds twelve occurrences, five names twice and the two dates once. They
        // count as seven only if :CODIGO_EMPRESA and :codigo_empresa are the same parameter.
        QCOMPARE(query.paramCount(), 7);
        query.open();
        QCOMPARE(column(query, QStringLiteral("CODIGO_PRODUTO")), products);
    }

    void parametersTakeTheirTypes()
    {
        // No database is built here: binding only needs the statement's text, and the query is
        // never opened.
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(productsStatement());
        TFiltroDesossa filtro = period(QDate(2025, 3, 1), QDate(2025, 3, 2));
        filtro.FORMATO = QStringLiteral("A");
        filtro.ID_LOCAL_PRODUCAO = 2;
        SearchParameters::bind(query, filtro);
        // Company, line and family were left at their defaults, and must still arrive with their
        // type rather than as an untyped value.
        QCOMPARE(query.paramByName("CODIGO_EMPRESA").value().type(), data::VariantType::Double);
        QCOMPARE(query.paramByName("DATA_INICIAL").value().type(), data::VariantType::DateTime);
        QCOMPARE(query.paramByName("DATA_INICIAL").value().toDateTime().date(), QDate(2025, 3, 1));
        QCOMPARE(query.paramByName("ID_LOCAL_PRODUCAO").value().type(), data::VariantType::Integer);
        QCOMPARE(query.paramByName("ID_LINHA_PRODUCAO").value().type(), data::VariantType::Double);
        QCOMPARE(query.paramByName("CODIGO_FAMILIA").value().type(), data::VariantType::Double);
        QCOMPARE(query.paramByName("FORMATO").value(), data::Variant::fromString("A"));
    }

    void aStatementWithoutOneOfTheNamesIsRefused()
    {
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        // Six of the seven names are missing, so the message expected below also pins down which
        // of them is asked for first.
        query.setSql({"SELECT 1 X FROM DUAL WHERE :codigo_empresa = 0"});
        try {
            SearchParameters::bind(query, period(QDate(2025, 3, 1), QDate(2025, 3, 1)));
            QFAIL("bound a statement without :data_inicial");
        } catch (const data::DataError &e) {
            // The first name the statement lacks is named.
            QCOMPARE(e.message(), QStringLiteral("Parameter 'data_inicial' not found"));
        }
    }

    void cursorReturnsToThePreviousProduct_data()
    {
        // selected is the previous selection handed to the search, keyTable the log expected from
        // the recorder, and current the product on which both cursors must end.
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("keyTable");
        QTest::addColumn<QString>("current");
        QTest::newRow("nothing selected: first row")
                << QStringList {} << QStringList {"clear"} << "1001";
        QTest::newRow("a product still there becomes current")
                << QStringList {"3003"} << QStringList {"clear", "3003"} << "3003";
        // The product is written to the key table even though the new result has no row for it;
        // only the cursor falls back.
        QTest::newRow("a product no longer there: first row")
                << QStringList {"9999"} << QStringList {"clear", "9999"} << "1001";
        // 2002 comes before 3003 in the result but after it in the selection, so this row tells
        // the last selected product apart from the last one in row order.
        QTest::newRow("several selected: the last one counts")
                << QStringList {"3003", "2002"} << QStringList {"clear", "3003", "2002"} << "2002";
    }
    void cursorReturnsToThePreviousProduct()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, keyTable);
        QFETCH(QString, current);
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        print.setSql(productsStatement());
        QList<data::Variant> values;
        for (const QString &product : selected)
            values << data::Variant::fromString(product);
        RecordedKeyTable recorded;
        // The search holds plain pointers to the two queries, which stay owned by the test and
        // must live as long as the search is used.
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        // True means the result has rows, which holds here even when the selected product is gone.
        QVERIFY(search.run(period(QDate(2025, 3, 1), QDate(2025, 3, 31)), values,
                           recorded.keyTable()));
        QCOMPARE(recorded.calls, keyTable);
        QCOMPARE(screen.fieldByName("CODIGO_PRODUTO")->asString(), current);
        // The print result set has a cursor of its own, and it must be placed as well.
        QCOMPARE(print.fieldByName("CODIGO_PRODUTO")->asString(), current);
    }

    void aProductIsComparedWholeAndWithItsCase()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(productsStatement());
        SearchParameters::bind(query, period(QDate(2025, 3, 1), QDate(2025, 3, 31)));
        query.open();
        query.last();
        TabSearch::putCursorOn(query, QStringLiteral("300"));
        QCOMPARE(query.recNo(), 3); // a prefix does not match: the cursor stays
        // Starting again from the first row makes the move to row 2 visible. recNo counts from 1,
        // so 2002, second of the three products, is record 2.
        query.first();
        TabSearch::putCursorOn(query, QStringLiteral("2002"));
        QCOMPARE(query.recNo(), 2);
    }

    void aResultWithoutProductColumnKeepsTheFirstRow()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        // Two rows without CODIGO_PRODUTO: the missing column has to be treated like a product
        // that is not found.
        query.setSql({"SELECT 1 X FROM DUAL UNION ALL SELECT 2 X FROM DUAL"});
        query.open();
        TabSearch::putCursorOn(query, QStringLiteral("1001")); // no error escapes
        QCOMPARE(query.recNo(), 1);
    }

    void printingNeedsRows_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<bool>("printable");
        QTest::newRow("a day with weighings") << QDate(2025, 3, 3) << true;
        QTest::newRow("a day without weighings") << QDate(2025, 3, 5) << false;
    }
    void printingNeedsRows()
    {
        QFETCH(QDate, first);
        QFETCH(bool, printable);
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        print.setSql(productsStatement());
        RecordedKeyTable recorded;
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        // The same date serves as both ends, so the period is a single day. The empty braces are
        // an empty selection.
        QCOMPARE(search.run(period(first, first), {}, recorded.keyTable()), printable);
        // A search without rows still leaves both result sets open, just empty; only the return
        // value says that there is nothing to print.
        QVERIFY(screen.isActive());
        QVERIFY(print.isActive());
        QCOMPARE(print.recordCount(), screen.recordCount());
    }

    // One run of the statement per search: the print twin takes the screen's rows (a weighing
    // written between the two opens is not in it) yet keeps its own formats, after-open event and
    // cursor.
    void printTwinTakesTheScreensRows()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        print.setSql(productsStatement());
        // Runs inside the search, right after the screen opens, and adds 100 to product 1001. If
        // the print twin ran the statement itself, it would show 221,500 instead of the 121,500
        // expected below.
        screen.setAfterOpen([&](data::Query &) {
            db.fixture().connection().execute(QStringLiteral(
                    "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, "
                    "DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) VALUES (72, 1, "
                    "TO_DATE('04/03/2025 11:00:00','DD/MM/YYYY HH24:MI:SS'), 1, 'OPERADOR', 100)"));
        });
        int printOpened = 0;
        // The twin's own handler must fire even though its rows come from the screen, since this
        // is where its three-decimal format is set.
        print.setAfterOpen([&](data::Query &opened) {
            ++printOpened;
            opened.fieldByName("PESO")->setDisplayFormat("#,0.000;-#,0.000");
        });
        RecordedKeyTable recorded;
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        QVERIFY(search.run(period(QDate(2025, 3, 1), QDate(2025, 3, 31)),
                           {data::Variant::fromString("2002")}, recorded.keyTable()));
        QCOMPARE(printOpened, 1);
        QCOMPARE(column(print, "CODIGO_PRODUTO"), column(screen, "CODIGO_PRODUTO"));
        // Same weights, two formats: 121.5 reads "121,5" on the screen and "121,500" in print.
        QCOMPARE(column(screen, "PESO"), (QStringList {"121,5", "40", "12,5"}));
        QCOMPARE(column(print, "PESO"), (QStringList {"121,500", "40,000", "12,500"}));
        QCOMPARE(print.fieldByName("CODIGO_PRODUTO")->asString(), QStringLiteral("2002"));
        // Moving the screen must not drag the twin along: it stays on 2002, record 2, because only
        // the rows are shared.
        screen.first();
        QCOMPARE(print.recNo(), 2);

        // The next search runs again and sees the weighing written meanwhile, in both.
        screen.setAfterOpen(nullptr);
        // With the handler removed, this run adds no second weighing, so the total is 121.5 + 100
        // = 221.5.
        search.run(period(QDate(2025, 3, 1), QDate(2025, 3, 31)), {}, recorded.keyTable());
        QCOMPARE(column(screen, "PESO").first(), QStringLiteral("221,5"));
        QCOMPARE(column(print, "PESO").first(), QStringLiteral("221,500"));
        // The twin's handler stayed in place and fires once per search.
        QCOMPARE(printOpened, 2);
    }

    void theChosenStatementGoesToBothResultSets()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        print.setSql(productsStatement());
        RecordedKeyTable recorded;
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        const TFiltroDesossa filtro = period(QDate(2025, 3, 1), QDate(2025, 3, 31));
        // No statement has been chosen yet, so each query runs the SQL it already has.
        search.run(filtro, {}, recorded.keyTable());
        QVERIFY(!screen.findField("EXTRA"));

        // The extra column is a constant, so it needs no place in GROUP BY and changes no rows;
        // its presence shows which statement ran.
        search.statement = productsStatement(", 'x' EXTRA");
        search.run(filtro, {}, recorded.keyTable());
        QCOMPARE(screen.sql(), *search.statement);
        QCOMPARE(print.sql(), *search.statement);
        QVERIFY(screen.findField("EXTRA"));
        QVERIFY(print.findField("EXTRA"));
    }

    void withoutPrintTwinOnlyTheScreenOpens()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        RecordedKeyTable recorded;
        TabSearch search;
        // The print pointer is left unset, and the search has to do without it.
        search.screen = &screen;
        QVERIFY(search.run(period(QDate(2025, 3, 4), QDate(2025, 3, 4)),
                           {data::Variant::fromString("3003")}, recorded.keyTable()));
        QCOMPARE(screen.fieldByName("CODIGO_PRODUTO")->asString(), QStringLiteral("3003"));
    }

    void aRefusedStatementStopsTheSearch()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        // The unknown column makes the engine refuse the statement. Only the screen gets it: the
        // print SQL is valid, so finding print closed afterwards shows that the search stopped
        // before opening it.
        const QStringList bad = productsStatement(", NO_SUCH_COLUMN");
        screen.setSql(bad);
        print.setSql(productsStatement());
        RecordedKeyTable recorded;
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        try {
            // The selection is empty, so the first "clear" in the log is the whole rewriting of
            // the key table and the second can only come from the failure.
            search.run(period(QDate(2025, 3, 1), QDate(2025, 3, 31)), {}, recorded.keyTable());
            QFAIL("the screen's statement ran");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.code() == engine::ErrorCode::InvalidIdentifier, qPrintable(e.text()));
            QVERIFY2(e.message().contains("NO_SUCH_COLUMN"), qPrintable(e.text()));
        }
        QVERIFY(!screen.isActive());
        QVERIFY(!print.isActive());
        // The key table was rewritten before the statement, and emptied once it failed.
        QCOMPARE(recorded.calls, (QStringList {"clear", "clear"}));
    }

    void aFailedSearchLeavesTheResultSetsAsTheyWere()
    {
        DesossaTestDatabase db(DesossaTestDatabase::weighings());
        data::Query screen, print;
        screen.setDatabaseName(QStringLiteral("Data_Base"));
        print.setDatabaseName(QStringLiteral("Data_Base"));
        screen.setSql(productsStatement());
        print.setSql(productsStatement());
        RecordedKeyTable recorded;
        TabSearch search;
        search.screen = &screen;
        search.print = &print;
        // A first search that succeeds gives the state to be kept: open result sets, their SQL,
        // rows, cursor and parameters.
        QVERIFY(search.run(period(QDate(2025, 3, 3), QDate(2025, 3, 4)), {}, recorded.keyTable()));
        // The cursor is placed by hand and its product remembered, so the checks cover the user's
        // position and not only the rows.
        screen.moveTo(1);
        const QString current = screen.fieldByName("CODIGO_PRODUTO")->asString();
        const int rows = screen.recordCount();

        // The next search's statement fails: nothing of it reaches the result sets.
        search.statement = productsStatement(", NO_SUCH_COLUMN");
        // This search differs from the first in both statement and period, so anything left over
        // from it would show up in the checks below.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError,
                                 search.run(period(QDate(2025, 3, 1), QDate(2025, 3, 31)), {},
                                            recorded.keyTable()));
        QVERIFY(screen.isActive());
        QVERIFY(print.isActive());
        QCOMPARE(screen.sql(), productsStatement());
        QCOMPARE(print.sql(), productsStatement());
        QCOMPARE(screen.recordCount(), rows);
        QCOMPARE(print.recordCount(), rows);
        QCOMPARE(screen.currentRow(), 1);
        QCOMPARE(screen.fieldByName("CODIGO_PRODUTO")->asString(), current);
        // The failed search asked for 1 March; finding 3 March shows that the parameter values,
        // too, are those of the search still displayed.
        QCOMPARE(screen.paramByName("DATA_INICIAL").value().toDateTime().date(), QDate(2025, 3, 3));
    }
};

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTabSearch)
#include "tst_tabsearch.moc"
