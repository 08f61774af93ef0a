/*
 * Checks the text a grid footer writes for one column of a query: sums, counts, averages, extremes
 * and the ratio of two column sums, put through a display mask. The table-driven tests open a new
 * GridFixture with the SQL of their data row, find the column and compare the result with a text
 * in decimal comma and thousands point. The other tests cover a closed query, a null query, column
 * indexes out of range and a summary without a kind.
 */
#include "FooterSummary.h"
#include "GridFixture.h"

#include <QTest>

using namespace talqo::ui;
using Kind = FooterSummary::Kind;

// Lets QTest carry Kind through addColumn and QFETCH. It has to stand at global scope, before the
// first use in the class below.
Q_DECLARE_METATYPE(talqo::ui::FooterSummary::Kind)

class TestFooterSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        const QStringList all = GridFixture::allRows();
        const QStringList none = GridFixture::noRows();
        QTest::newRow("sum of weights with the weight mask, null left out")
                << all << "PESO" << Kind::Sum << "##,###,##0.000" << "2.733,875";
        QTest::newRow("sum of boxes with mask 0") << all << "QUANTIDADE" << Kind::Sum << "0" << "123";
        QTest::newRow("count of rows with a caption in the mask")
                << all << "CODIGO_PRODUTO" << Kind::Count << "Total:,0" << "Total:5";
        QTest::newRow("count counts rows whose value is null")
                << all << "PESO" << Kind::Count << "0" << "5";
        // The null weight is left out of the divisor as well: 2733,875 / 4 = 683,46875, which
        // three decimals round to 683,469. Dividing by the five rows would give 546,775.
        QTest::newRow("average over the non-null numbers")
                << all << "PESO" << Kind::Average << "0.000" << "683,469";
        QTest::newRow("minimum") << all << "PESO" << Kind::Min << "0.00" << "100,25";
        QTest::newRow("maximum") << all << "QUANTIDADE" << Kind::Max << "0" << "52";
        QTest::newRow("sum of a text column is zero") << all << "DESCRICAO_PRODUTO" << Kind::Sum << "0" << "0";
        QTest::newRow("empty result: weight sum zero") << none << "PESO" << Kind::Sum << "##,###,##0.000" << "0,000";
        QTest::newRow("empty result: count zero") << none << "CODIGO_PRODUTO" << Kind::Count << "Total:,0" << "Total:0";
        QTest::newRow("empty result: average zero") << none << "PESO" << Kind::Average << "0.0" << "0,0";
        QTest::newRow("empty format writes the plain number") << all << "PESO" << Kind::Sum << "" << "2733,875";
    }
    void summaries()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, field);
        QFETCH(Kind, kind);
        QFETCH(QString, format);
        QFETCH(QString, text);
        GridFixture fixture;
        fixture.open(sql);
        const FooterSummary summary(kind, format);
        // The field is looked up after open(), and its index, not its name, is what text()
        // receives.
        QCOMPARE(summary.text(&fixture.query, fixture.query.fieldByName(field)->index()), text);
    }

    // A yield: the sum of one column over the sum of another, whatever the column it stands under.
    void ratioOfTwoColumnSums_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("text");
        QTest::newRow("weight per box in percent: 2733,875 / 123 × 100")
                << GridFixture::allRows() << "PESO" << "QUANTIDADE" << "2.222,66";
        QTest::newRow("a denominator that adds up to nothing writes nothing")
                << GridFixture::noRows() << "PESO" << "QUANTIDADE" << "";
        // The unknown denominator sums to zero, so the result is blank, as with the empty query,
        // and not an error or a division by zero.
        QTest::newRow("a missing column counts as nothing")
                << GridFixture::allRows() << "PESO" << "NO_SUCH_COLUMN" << "";
    }
    void ratioOfTwoColumnSums()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, text);
        GridFixture fixture;
        fixture.open(sql);
        const FooterSummary summary
                = FooterSummary::ratio(numerator, denominator, 100, "##,###,##0.00");
        QCOMPARE(summary.kind(), Kind::Ratio);
        QCOMPARE(summary.text(&fixture.query, 0), text);
    }

    // Without a column to add up, a sum is still a zero written through the mask, "0,0", and not
    // an empty text. The same summary object serves before and after the query opens.
    void closedQueryOrMissingFieldGivesZero()
    {
        GridFixture fixture;
        const FooterSummary sum(Kind::Sum, "0.0");
        QCOMPARE(sum.text(&fixture.query, 3), QString("0,0"));
        QCOMPARE(sum.text(nullptr, 0), QString("0,0"));
        fixture.open();
        QCOMPARE(sum.text(&fixture.query, -1), QString("0,0"));
        QCOMPARE(sum.text(&fixture.query, 99), QString("0,0"));
    }

    void noneWritesNothing()
    {
        GridFixture fixture;
        fixture.open();
        QCOMPARE(FooterSummary().text(&fixture.query, 3), QString());
        QVERIFY(FooterSummary().isNone());
    }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFooterSummary)
#include "tst_footersummary.moc"
