// The filter lists of the deboning query window and the company's production-locations setting,
// on a small plant.

#include "DesossaLookupStatements.h"
#include "DesossaTestDatabase.h"
#include "Field.h"
#include "ProducaoPorLocal.h"
#include "Query.h"
#include "SuiteDatabase.h"

#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {
// Opens the query and joins the first two columns of each row, key and shown text, so that one
// comparison checks both the content and the order of a list. The query stays open, so the caller
// can still read its fields afterwards.
QStringList rowsOf(data::Query &query)
{
    query.open();
    QStringList rows;
    for (int row = 0; row < query.recordCount(); ++row)
        rows << query.value(row, 0).toString() + QLatin1Char('|') + query.value(row, 1).toString();
    return rows;
}
} // namespace

// A test that runs a query itself declares the database first and the query after it. Locals are
// destroyed in reverse order, so the query goes before the database it reads.
class TestLookupLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { suitedb::registerServerObjects(); }

    void companiesAreThePermittedOnesAndAll()
    {
        DesossaTestDatabase db;
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(DesossaLookupStatements::empresa());
        // Ordered by the shown text: the code's sign position (a blank) sorts before "<".
        QCOMPARE(rowsOf(query),
                 (QStringList {"1| 01 - BOI DOURADO", "2| 02 - FRIGOSUL", "4| 04 - QUATRO",
                               "5| 05 - CINCO", "0|< Todas >"}));
        QCOMPARE(query.fieldByName("CODIGO_EMPRESA")->name(), QStringLiteral("CODIGO_EMPRESA"));
        QVERIFY(query.findField("RAZAO_SOCIAL"));
    }

    void linesAreTheUsersDeboningLines_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every company: assigned deboning lines of granted companies")
                << "TESTE" << 0.0 << QStringList {"0|<Todas>", "1|DESOSSA 01", "3|DESOSSA SUL"};
        QTest::newRow("one company") << "TESTE" << 1.0 << QStringList {"0|<Todas>", "1|DESOSSA 01"};
        QTest::newRow("a company the user is not granted, though assigned its line")
                << "TESTE" << 3.0 << QStringList {"0|<Todas>"};
        QTest::newRow("a user without deboning lines")
                << "SEMLINHA" << 0.0 << QStringList {"0|<Todas>"};
    }
    void linesAreTheUsersDeboningLines()
    {
        QFETCH(QString, user);
        QFETCH(double, empresa);
        QFETCH(QStringList, rows);
        DesossaTestDatabase db(DesossaTestDatabase::plant(), user);
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(DesossaLookupStatements::linha());
        // The company is the statement's one parameter; the user is known from the connection
        // opened above.
        QCOMPARE(query.paramCount(), 1);
        query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
        QCOMPARE(rowsOf(query), rows);
    }

    // The row for all locations comes first here because its id, 0, is the lowest; in the company
    // list the same kind of row sorts last.
    void locationsAreEveryLocationByIdAndAll()
    {
        DesossaTestDatabase db;
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(DesossaLookupStatements::localProducao());
        QCOMPARE(rowsOf(query), (QStringList {"0|<0> < Todos >", "1|1 - SALA A", "2|2 - SALA B"}));
    }

    void familyLookupStatementRuns()
    {
        DesossaTestDatabase db;
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql({DesossaLookupStatements::familia()});
        query.open();
        QCOMPARE(query.fieldCount(), 4);
        QCOMPARE(query.field(0)->name(), QStringLiteral("Código"));
        QCOMPARE(query.field(3)->name(), QStringLiteral("ATIVO"));
        QCOMPARE(query.recordCount(), 2);
    }

    // Only a setting of 1 answers true. A null setting, another value, a missing settings row,
    // company 0 and a null company must all answer false.
    void productionByLocation_data()
    {
        QTest::addColumn<data::Variant>("empresa");
        QTest::addColumn<bool>("usa");
        QTest::newRow("setting 1") << data::Variant::fromDouble(1) << true;
        QTest::newRow("setting null") << data::Variant::fromDouble(2) << false;
        QTest::newRow("setting 2") << data::Variant::fromDouble(4) << false;
        QTest::newRow("no settings row") << data::Variant::fromDouble(5) << false;
        QTest::newRow("all companies") << data::Variant::fromDouble(0) << false;
        QTest::newRow("no company chosen") << data::Variant() << false;
        // The company may arrive as an integer or as a double; both must find the settings of
        // company 1.
        QTest::newRow("an integer key") << data::Variant::fromInteger(1) << true;
    }
    void productionByLocation()
    {
        QFETCH(data::Variant, empresa);
        QFETCH(bool, usa);
        // Not named again, but needed: it provides the connection through which usa reads the
        // setting.
        DesossaTestDatabase db;
        QCOMPARE(ProducaoPorLocal::usa(empresa), usa);
    }

    // Company 1 answers true when the query can run, so false here can only come from the failed
    // query.
    void productionByLocationFailureAnswersFalse()
    {
        DesossaTestDatabase db;
        // No connection object of that name: the query cannot run, nothing escapes.
        QVERIFY(!ProducaoPorLocal::usa(data::Variant::fromDouble(1), QStringLiteral("Nenhum")));
    }
};

QTEST_GUILESS_MAIN(TestLookupLists)
#include "tst_lookuplists.moc"
