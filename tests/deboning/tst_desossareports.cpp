/*
 * Prints the four deboning reports to PDF files and checks the text read back from them, so
 * grouping, totals, page breaks and number formats are tested together. A test inserts rows
 * through the fixture, opens the query over them, wires a report to that query, writes the PDF and
 * matches regular expressions against one string per page. The order counts: rows go in before the
 * query opens, and the handlers are set before printing calls them. The fixture owns the database,
 * the query and the output directory, so it has to outlive the report. The averaging rule is also
 * tested alone, without a database.
 */
#include "FormatSettings.h"
#include "PdfText.h"
#include "Query.h"
#include "ReportEntrada.h"
#include "ReportGenerator.h"
#include "ReportPdfWriter.h"
#include "ReportProducao.h"
#include "ReportReimpressao.h"
#include "ReportReprocesso.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace talqo::deboning;

// A print result set with the columns the four layouts read, written by hand so each case shows
// what it is about: rows are "data familia produto local peso caixas pecas [valor]", data 0 for
// none (the synthetic format), local 0 for none (all locations), the unit value 10.5 unless
// given.
class ResultFixture
{
public:
    ResultFixture()
    {
        // The expected texts depend on these settings: 100.5 has to print as 100,500 and 2000 as
        // 2.000,000.
        talqo::data::FormatSettings::setCurrent(talqo::data::FormatSettings::brazilian());
        db.run({"create table resultado (data date, ordena_local number, id_local_producao number,"
                " local_producao varchar2(60), codigo_familia number, descricao_familia "
                "varchar2(60),"
                " codigo_produto varchar2(20), descricao_produto varchar2(60), quantidade number,"
                " quantidade_peca number, peso number, media number, valor_unitario number,"
                " valor_total_item number, tara_gancheira number, tara_carretilha number,"
                " tara_balancim number, tara_gancheira_produto number, tara_carretilha_produto "
                "number,"
                " usuario varchar2(30), p_empresa varchar2(80), p_periodo varchar2(80))"});
        query.setDatabaseName("Data_Base");
    }

    // Turns each row text into one insert statement. The values are positional, so their order has
    // to follow the create table above, and the tares are constants: a total over two rows shows
    // 2,500 for the 1.25 one.
    void insert(const QStringList &rows)
    {
        QStringList statements;
        for (const QString &row : rows) {
            // Exactly one space may stand between fields, as a second one would give an empty
            // field and shift those after it. Seven fields are required; only the eighth has a
            // default.
            const QStringList v = row.split(' ');
            // Only the day is given; month and year are fixed to March 2025, in line with the
            // period text below.
            const QString data = v[0] == "0"
                    ? "NULL"
                    : QString("to_date('%1/03/2025','DD/MM/YYYY')").arg(v[0]);
            // The word NULL also goes into the quoted location name, so a row without a location
            // has null ids but the text 'NULL - SALA NULL'.
            const QString local = v[3] == "0" ? "NULL" : v[3];
            const double peso = v[4].toDouble();
            const double caixas = v[5].toDouble();
            // Follows the same rule averageRule checks: 250.75 kg in 10 boxes gives 25.075, and
            // without boxes the weight itself is stored, which avoids a division by zero.
            const double media = caixas > 0 ? peso / caixas : peso;
            const QString valor = v.value(7, "10.5");
            // The values go in through one arg call with nine strings, the placeholders %1 to %9.
            // %2 and %7 are used more than once: the total is computed in SQL as weight times unit
            // value, so 1000 kg at 10.5 stores 10500.
            statements << QString("insert into resultado values (%1, %2, %2, '%2 - SALA %2', %3,"
                                  " 'FAMILIA %3', '%4', 'PRODUTO %4', %5, %6, %7, %8, %9,"
                                  " %7 * %9, 1.25, 2.5, 3, 0.5, 0.75, 'OPERADOR',"
                                  " 'Empresa : 01 - FRIGORIFICO', 'Período : 01/03/2025 à "
                                  "31/03/2025')")
                                  .arg(data, local, v[1], v[2], v[5], v[6], v[4],
                                       QString::number(media, 'f', 6), valor);
        }
        db.run(statements);
    }

    void open(int idLocal)
    {
        query.close();
        // The condition holds for an id of zero or more, so the parameter does not filter: a test
        // gets back all the rows it inserted. The sort is what puts rows of one day, location and
        // family next to each other, as the group totals need.
        query.setSql({"select * from resultado where nvl(:ID_LOCAL_PRODUCAO, 0) >= 0",
                      " order by data, ordena_local, codigo_familia, codigo_produto"});
        query.paramByName("ID_LOCAL_PRODUCAO").setAsInteger(idLocal);
        query.open();
    }

    // What the query window's handlers do, with fixed texts.
    void wire(DesossaReport &report, bool analitico)
    {
        report.setQuery(&query);
        report.setFixedPrintDate(QDate(2025, 4, 2));
        // The handlers run later, while the report prints, and hold references to the report and
        // to this fixture. Tests declare the fixture first, so it is destroyed after the report.
        report.setBeforePrint([&report, analitico](talqo::report::Report &) {
            report.fillRunTimeTexts("TESTE", "DESOSSA 01", "<Todas>", analitico);
        });
        // Visibility is decided each time the band is about to print, from the query as it then
        // stands.
        report.localHeader().setBeforePrint([this](talqo::report::ReportBand &band) {
            band.setVisible(DesossaReport::oneLocationChosen(query));
        });
    }

    // The file takes its name from report.name(), which headerAndFooter relies on to find the PDF
    // again. A failed write gives an empty list, so the page count check in the calling test
    // fails.
    QStringList pdfPagesOf(DesossaReport &report)
    {
        const QString file = dir.filePath(report.name() + ".pdf");
        talqo::report::ReportGenerator generator(report);
        talqo::report::ReportPdfWriter writer;
        if (!writer.write(generator, file))
            return {};
        return pdfPages(file);
    }

    // Members are destroyed from the last to the first: the query goes before the database, and
    // the directory goes last, removing the PDFs in it.
    QTemporaryDir dir;
    TestDatabase db;
    talqo::data::Query query;
};

// Maps the class name held in a test row to a new report owned by the caller. A name that matches
// none of the three tests, a misspelt one included, gives the reprint report.
std::unique_ptr<DesossaReport> makeReport(const QString &name)
{
    if (name == "ReportEntrada")
        return std::make_unique<ReportEntrada>();
    if (name == "ReportProducao")
        return std::make_unique<ReportProducao>();
    if (name == "ReportReprocesso")
        return std::make_unique<ReportReprocesso>();
    return std::make_unique<ReportReimpressao>();
}

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and its
// partner then runs once for each row, reading the columns by name with QFETCH; names and types
// must agree between the two.
class TestDesossaReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerAndFooter_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("title");
        QTest::newRow("entry") << "ReportEntrada"
                               << "Entrada da Desossa";
        QTest::newRow("production") << "ReportProducao"
                                    << "Produção da Desossa";
        QTest::newRow("reprocessing") << "ReportReprocesso"
                                      << "Reprocesso da Desossa";
        QTest::newRow("reprint") << "ReportReimpressao"
                                 << "Reimpressão da Desossa";
    }
    void headerAndFooter()
    {
        QFETCH(QString, report);
        QFETCH(QString, title);
        ResultFixture fixture;
        fixture.insert({"3 10 1001 0 100.5 4 8"});
        fixture.open(0);
        auto layout = makeReport(report);
        fixture.wire(*layout, true);
        const QStringList pages = fixture.pdfPagesOf(*layout);
        // QCOMPARE leaves the test function on failure, so pages[0] is not reached when the list
        // is empty.
        QCOMPARE(pages.size(), 1);
        const QString page = pages[0];
        QVERIFY2(page.contains(title), qPrintable(page));
        QVERIFY(page.contains("Empresa : 01 - FRIGORIFICO"));
        QVERIFY(page.contains("Período : 01/03/2025 à 31/03/2025"));
        QVERIFY(page.contains("Linha de Produção: DESOSSA 01"));
        QVERIFY(page.contains("Família: <Todas>"));
        QVERIFY(page.contains(
                QRegularExpression("Talqo - Sistemas Corporativos - RB\\s+Usuário: TESTE\\s+"
                                   "Emissão:\\s+02/04/2025\\s+Pag.:\\s+1")));
        QVERIFY(page.contains(QRegularExpression("Data:\\s+03/03/2025")));
        QVERIFY(page.contains("PRODUTO 1001"));
        QVERIFY(page.contains("100,500"));
        // All locations: no location header.
        QVERIFY(!page.contains("Local Produção:"));
        // The paper is A4.
        QProcess info;
        // Needs the pdfinfo program on the path; if it can't be started, waitForFinished returns
        // false and the test fails. A4 is 210 x 297 mm, which is 595 x 842 points when rounded.
        info.start("pdfinfo", {fixture.dir.filePath(report + ".pdf")});
        QVERIFY(info.waitForFinished());
        const QString pageSize = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(pageSize.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")),
                 qPrintable(pageSize));
    }

    void entryTotalsAndAverages()
    {
        ResultFixture fixture;
        // Family 10: 2 rows, 1.234,5 + 765,5 kg in 4 + 0 boxes; family 20: no boxes at all.
        fixture.insert(
                {"3 10 1001 0 1234.5 4 0", "3 10 1002 0 765.5 0 0", "3 20 2001 0 80.25 0 0"});
        fixture.open(0);
        ReportEntrada report;
        // The rows carry a date, so the missing date bars checked at the end come from the
        // synthetic flag and not from empty dates.
        fixture.wire(report, false);
        const QStringList pages = fixture.pdfPagesOf(report);
        QCOMPARE(pages.size(), 1);
        const QString page = pages[0];
        // The headings with their tare captions.
        QVERIFY(page.contains(QRegularExpression("Tara Pesagem\\s+Tara Produto")));
        QVERIFY(page.contains(QRegularExpression(
                "Produto\\s+Descrição\\s+Quantidade\\s+Peso\\s+R\\$\\s+Média"
                "\\s+Gancheira\\s+Carretilha\\s+Balancim\\s+Gancheira\\s+Carretilha\\s+Usuário")));
        // Family totals: boxes, weight, the unit value averaged by weight, the average
        // (2.000 kg / 4 boxes), then tares.
        QVERIFY2(page.contains(
                         QRegularExpression("Total Família\\s+4\\s+2.000,000\\s+10,50\\s+500,000"
                                            "\\s+2,500\\s+5,000\\s+6,000\\s+1,000\\s+1,500")),
                 qPrintable(page));
        // A family without boxes shows its weight total as average.
        QVERIFY(page.contains(
                QRegularExpression("Total Família\\s+0\\s+80,250\\s+10,50\\s+80,250")));
        // Overall: 2.080,25 kg over 4 boxes.
        QVERIFY(page.contains(
                QRegularExpression("Total Geral\\s+4\\s+2.080,250\\s+10,50\\s+520,063")));
        // Synthetic format: no date bars.
        QVERIFY(!page.contains("Data:"));
        // Families follow one another on the page.
        QVERIFY(page.contains("FAMILIA 10") && page.contains("FAMILIA 20"));
    }

    // The unit value is a price per kilogram: a total shows the price of all its kilograms, the
    // sum of value × weight over the sum of weight, and nothing where there is no weight.
    void entryUnitValueTotalsAreAveragedByWeight_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("analitico");
        QTest::addColumn<QStringList>("totals");
        // By weight: (10 × 100 + 20 × 300) / 400 = 17,50. The last number is the kilograms per
        // box, 400 / 4.
        QTest::newRow("a heavier row weighs more (not 30,00 summed, nor 15,00 plain)")
                << QStringList {"3 10 1001 0 100 1 0 10", "3 10 1002 0 300 3 0 20"} << false
                << QStringList {"Total Família\\s+4\\s+400,000\\s+17,50\\s+100,000",
                                "Total Geral\\s+4\\s+400,000\\s+17,50\\s+100,000"};
        QTest::newRow("each family its own rows, the overall total every row")
                << QStringList {"3 10 1001 0 100 1 0 10", "3 20 2001 0 300 3 0 20"} << false
                << QStringList {"Total Família\\s+1\\s+100,000\\s+10,00\\s+100,000",
                                "Total Família\\s+3\\s+300,000\\s+20,00\\s+100,000",
                                "Total Geral\\s+4\\s+400,000\\s+17,50\\s+100,000"};
        // The pattern goes straight from the weight 0,000 to the average 0,000 (0 kg over 2 boxes)
        // and the first tare 1,250, so any price printed between them, even a zero, breaks the
        // match.
        QTest::newRow("no weight: the price total stays blank")
                << QStringList {"3 10 1001 0 0 2 0 12"} << false
                << QStringList {"Total Família\\s+2\\s+0,000\\s+0,000\\s+1,250",
                                "Total Geral\\s+2\\s+0,000\\s+0,000\\s+1,250"};
        // The date footer has no caption: its line starts with the day's boxes.
        QTest::newRow("a day's total covers that day's rows")
                << QStringList {"3 10 1001 0 100 1 0 10", "4 10 1001 0 100 1 0 30",
                                "4 10 1002 0 300 1 0 10"}
                << true
                << QStringList {"\\n\\s*1\\s+100,000\\s+10,00\\s+100,000",
                                "\\n\\s*2\\s+400,000\\s+15,00\\s+200,000",
                                "Total Geral\\s+3\\s+500,000\\s+14,00\\s+166,667"};
    }
    void entryUnitValueTotalsAreAveragedByWeight()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, analitico);
        QFETCH(QStringList, totals);
        ResultFixture fixture;
        fixture.insert(rows);
        fixture.open(0);
        ReportEntrada report;
        fixture.wire(report, analitico);
        const QStringList pages = fixture.pdfPagesOf(report);
        QCOMPARE(pages.size(), 1);
        // Each pattern is searched on its own, so the order of the totals on the page is not
        // checked. A failure shows the pattern and the whole page text.
        for (const QString &total : totals)
            QVERIFY2(pages[0].contains(QRegularExpression(total)),
                     qPrintable(total + "\n" + pages[0]));
    }

    // Three groups give three pages: family 10 and family 20 on day 3, then family 20 again on day
    // 4. The same family on a new day therefore starts a page too.
    void productionStartsEveryFamilyOnANewPage()
    {
        ResultFixture fixture;
        fixture.insert(
                {"3 10 1001 1 1000 40 80", "3 20 2001 1 500 10 20", "4 20 2001 1 600 12 24"});
        fixture.open(1);
        ReportProducao report;
        fixture.wire(report, true);
        const QStringList pages = fixture.pdfPagesOf(report);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("FAMILIA 10") && !pages[0].contains("FAMILIA 20"));
        QVERIFY(pages[1].contains("FAMILIA 20"));
        QVERIFY(pages[2].contains("FAMILIA 20") && pages[2].contains("04/03/2025"));
        // One location searched: its header prints at each location break (a new day starts
        // the location again), not on every page.
        const QRegularExpression localHeader("Local Produção:\\s+1 - SALA 1");
        QVERIFY(pages[0].contains(localHeader));
        QVERIFY(!pages[1].contains(localHeader));
        QVERIFY(pages[2].contains(localHeader));
        // Family 10: 40 boxes, 80 pieces, 1.000 kg, 25 kg a box, 10.500,00 of value.
        QVERIFY(pages[0].contains(QRegularExpression(
                "Total Família\\s+40\\s+80\\s+1.000,000\\s+25,000\\s+10.500,00")));
        // The day's totals on the date footer, and the report's at the end.
        QVERIFY(pages[1].contains(
                QRegularExpression("\\n\\s+50\\s+100\\s+1.500,000\\s+30,000\\s+15.750,00")));
        // The overall total shares the last page with family 20. Its average is recomputed from
        // the sums, 2.100 kg / 62 boxes = 33,871, and not taken from the group averages.
        QVERIFY(pages[2].contains(QRegularExpression(
                "Total Geral\\s+62\\s+124\\s+2.100,000\\s+33,871\\s+22.050,00")));
        QVERIFY(pages[2].contains("Pag.:") && pages[2].contains(QRegularExpression("Pag.:\\s+3")));
    }

    // One family of more rows than an A4 page holds: its rows run on over the pages in order,
    // each once, every page keeps its page header and numbered footer, and the family's total
    // comes once, after its last row, over all of them.
    void oneFamilyOverSeveralPages()
    {
        ResultFixture fixture;
        QStringList rows;
        // The product code is a text column and the query sorts by it, so the codes 1000 to 1089
        // all have four digits. With 999 among them, text order would put it after 1000 and the
        // sequence compared below would differ.
        for (int i = 0; i < 90; ++i)
            rows << QStringLiteral("3 10 %1 1 10 1 2").arg(1000 + i);
        fixture.insert(rows);
        fixture.open(1);
        ReportProducao report;
        fixture.wire(report, true);
        const QStringList pages = fixture.pdfPagesOf(report);
        // The exact number of pages is left open; at least two are needed for the run-on to be
        // tested at all.
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        QStringList products;
        // The match is case-sensitive, so the column heading "Produto" is not collected. The
        // capital form comes from the description, once per row, which lets the list reveal lost,
        // repeated or misplaced rows.
        const QRegularExpression product("PRODUTO (\\d+)");
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains("Produção da Desossa"), qPrintable(pages[i]));
            // Without the multiline option, $ matches only at the end of the page text, so the
            // page number has to be the last thing on the page.
            QVERIFY2(pages[i].contains(QRegularExpression(
                             QStringLiteral("Pag.:\\s+%1\\s*$").arg(i + 1))),
                     qPrintable(pages[i]));
            for (auto match = product.globalMatch(pages[i]); match.hasNext();)
                products << match.next().captured(1);
            // The family's total only after its last row.
            QCOMPARE(pages[i].contains("Total Família"), i == pages.size() - 1);
        }
        QStringList expected;
        for (int i = 0; i < 90; ++i)
            expected << QString::number(1000 + i);
        QCOMPARE(products, expected);
        // 90 boxes, 180 pieces, 900 kg, 10 kg a box, 90 × 10 kg at 10,50.
        QVERIFY2(pages.last().contains(QRegularExpression(
                         "Total Família\\s+90\\s+180\\s+900,000\\s+10,000\\s+9.450,00")),
                 qPrintable(pages.last()));
    }

    void reprocessingAndReprintTotals_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("reprocessing") << "ReportReprocesso";
        QTest::newRow("reprint") << "ReportReimpressao";
    }
    void reprocessingAndReprintTotals()
    {
        QFETCH(QString, report);
        ResultFixture fixture;
        // Day 0 and location 0 store nulls, the form these rows take in the synthetic format. The
        // sums are 10 + 2 boxes, 250.75 + 49.25 kg and 30 + 5 pieces.
        fixture.insert({"0 10 1001 0 250.75 10 30", "0 20 2001 0 49.25 2 5"});
        fixture.open(0);
        auto layout = makeReport(report);
        fixture.wire(*layout, false);
        const QStringList pages = fixture.pdfPagesOf(*layout);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QRegularExpression(
                "Produto\\s+Descrição\\s+Quantidade\\s+Peso\\s+Média\\s+Peças")));
        // MEDIA comes from the rows; the summary sums boxes, weight and pieces.
        QVERIFY(pages[0].contains(
                QRegularExpression("1001\\s+PRODUTO 1001\\s+10\\s+250,750\\s+25,075\\s+30")));
        // The pieces follow the weight directly, so this also checks that the total line prints no
        // average.
        QVERIFY(pages[0].contains(QRegularExpression("Total\\s+12\\s+300,000\\s+35")));
        QVERIFY(!pages[0].contains("Data:"));
    }

    void averageRule_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("boxes");
        QTest::addColumn<double>("average");
        QTest::newRow("weight over boxes") << 100.0 << 8.0 << 12.5;
        QTest::newRow("no boxes: the weight itself") << 80.25 << 0.0 << 80.25;
        // A negative count is treated like zero: 7 kg over -2 boxes gives 7, not -3.5.
        QTest::newRow("boxes below zero: the weight itself") << 7.0 << -2.0 << 7.0;
    }
    void averageRule()
    {
        QFETCH(double, weight);
        QFETCH(double, boxes);
        QFETCH(double, average);
        // The rule is a static function, so no report or fixture is needed. QCOMPARE compares
        // doubles with a small relative tolerance.
        QCOMPARE(DesossaReport::average(weight, boxes), average);
    }
};

// Generates the main function that runs the slots. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDesossaReports)
#include "tst_desossareports.moc"
