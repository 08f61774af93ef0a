// The grid's way out: display formats turned into workbook formats, the workbook read back (types,
// formats, formulas, bands, outline), CSV quoting and decimal marks, Ctrl+C's two formats, and
// what a failed export leaves behind.

#include "Application.h"
#include "DataGridView.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridExportActions.h"
#include "GridExporter.h"
#include "GridFixture.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "LongWorkPanel.h"
#include "SpreadsheetFormat.h"
#include "XlsxReadBack.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::ui;

namespace {

// Data, Produto, Descrição, Peso (sum, "##,###,##0.000"), Quantidade (sum, "0"), with the
// product columns under a band "Produto" and the weighing columns under "Pesagem".
struct ProductGrid
{
    // Opens the fixture before the grid is bound to its source. The grid is given the address of
    // fixture.source, so the fixture must outlive it; the tests declare the fixture first, and
    // locals are destroyed in reverse order.
    explicit ProductGrid(GridFixture &fixture, bool bands = true)
    {
        fixture.open();
        grid.setDataSource(&fixture.source);
        // The date column's band has no caption, so it leaves no merged cell in the band row and
        // no prefix in a CSV caption. With bands false the three pointers stay null, the columns
        // stand without a band, and a sheet has one row less above its captions.
        GridBand *first = bands ? grid.addBand() : nullptr;
        GridBand *product = bands ? grid.addBand(QStringLiteral("Produto")) : nullptr;
        GridBand *weighing = bands ? grid.addBand(QStringLiteral("Pesagem")) : nullptr;
        date = grid.addColumn("cData", "Data", "DATA", 80, first);
        grid.addColumn("cProduto", "Produto", "CODIGO_PRODUTO", 60, product);
        grid.addColumn("cDescricao", "Descrição", "DESCRICAO_PRODUTO", 120, product);
        // The mask belongs to the footer alone. The cells take their format from the field, which
        // is why a quantity cell reads back as General while its footer reads back as "0".
        grid.addColumn("cPeso", "Peso", "PESO", 90, weighing)
                ->setFooterSummary(FooterSummary::Kind::Sum, "##,###,##0.000");
        grid.addColumn("cQuantidade", "Quantidade", "QUANTIDADE", 70, weighing)
                ->setFooterSummary(FooterSummary::Kind::Sum, "0");
    }
    // Makes the date the first grouping level. In a workbook the column then leaves the sheet and
    // heads the groups, so Produto moves from column A+1 to A and Peso from D to C; a CSV keeps
    // the date as its first field.
    void groupByDate()
    {
        date->setGroupIndex(0);
        grid.expandAll();
    }

    DataGridView grid;
    GridColumn *date = nullptr;
};

// Options that put six rows above the data of a banded grid: the title in row 1, two heading lines
// in rows 2 and 3, a blank row 4, bands in row 5 and captions in row 6. Tests that read row 7 as
// the first record rely on this count, so another heading line would shift their cell addresses.
GridExportOptions headed(bool constantMemory = true)
{
    GridExportOptions options;
    options.title = QStringLiteral("Produção");
    options.heading = {QStringLiteral("Empresa : 01 - Frigorífico"),
                       QStringLiteral("Período : 14/12/2026 à 16/12/2026")};
    options.sheetName = QStringLiteral("Produção");
    options.subtotalLabel = QStringLiteral("Subtotal");
    options.constantMemory = constantMemory;
    return options;
}

// Exports into memory, so the tests can compare exact bytes, byte order mark and line ends
// included. The buffer has to be open for writing before the exporter gets it.
QByteArray csvOf(const DataGridView &grid, const data::FormatSettings &settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GridExporter(grid).writeCsv(buffer, settings);
    return buffer.data();
}

// Swaps both marks, not just the decimal one, so that the point does not serve as decimal and
// thousands mark at once. The CSV test uses this to see the field separator change from semicolon
// to comma.
data::FormatSettings pointDecimal()
{
    data::FormatSettings settings = data::FormatSettings::brazilian();
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u',';
    return settings;
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private slots:
    void numberFormatFromDisplayFormat_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped weight") << "##,###,##0.000" << "#,##0.000";
        // Shows two rules at once: a comma anywhere among the digits turns into the workbook's
        // "#,##0" grouping, and the minus sign of the negative section is written as a quoted
        // literal.
        QTest::newRow("report mask with a negative section") << "#,0.000;-#,0.000"
                                                             << "#,##0.000;\"-\"#,##0.000";
        QTest::newRow("whole number") << "0" << "0";
        QTest::newRow("grouped whole number") << "##,###,##0" << "#,##0";
        QTest::newRow("money") << "##,###,##0.00" << "#,##0.00";
        QTest::newRow("optional decimals") << "0.0##" << "0.0##";
        QTest::newRow("no integer digit") << "#.00" << "#.00";
        // The comma follows the literal directly, yet it still means grouping: the text is quoted
        // and the lone 0 grows to "#,##0".
        QTest::newRow("literal before the number") << "Total:,0" << "\"Total:\"#,##0";
        QTest::newRow("quoted literal after") << "0.0 'kg'" << "0.0\" kg\"";
        // An empty middle section cannot stay empty in the result, since a workbook would then
        // show nothing for negative numbers; it repeats the first section. An empty section at the
        // end, as in the next row, is dropped together with its semicolon.
        QTest::newRow("empty negative section takes the first") << "0.00;;\"zero\""
                                                                << "0.00;0.00;\"zero\"";
        QTest::newRow("empty last section dropped") << "0.0;" << "0.0";
        QTest::newRow("no mask is General") << "" << "";
    }
    void numberFormatFromDisplayFormat()
    {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(SpreadsheetFormat::numberFormat(mask), expected);
    }

    // Runs the same checks for both ways of building the workbook, so the two must yield the same
    // cells, formats, formulas and cached values.
    void workbookHoldsTypesFormatsBandsAndFooterFormulas_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("constant memory") << true;
        QTest::newRow("in memory") << false;
    }
    void workbookHoldsTypesFormatsBandsAndFooterFormulas()
    {
        QFETCH(bool, constantMemory);
        GridFixture fixture;
        ProductGrid grid(fixture);
        QTemporaryDir dir;
        const QString file = dir.filePath("producao.xlsx");
        // The writer's work is finished when this call returns, so the file can be read back at
        // once. The temporary folder is declared before the reader and removes the file when the
        // test ends.
        GridExporter(grid.grid, headed(constantMemory)).writeXlsx(file);

        const XlsxReadBack book(file);
        QVERIFY(book.ok);
        QCOMPARE(book.sheetName, QString("Produção"));
        QCOMPARE(book.text("A1"), QString("Produção"));
        QVERIFY(book.cell("A1").bold);
        QCOMPARE(book.text("A2"), QString("Empresa : 01 - Frigorífico"));
        QCOMPARE(book.text("A3"), QString("Período : 14/12/2026 à 16/12/2026"));
        // Row 4 blank; bands on row 5, merged over their columns; captions on row 6.
        QCOMPARE(book.merged, QStringList({"B5:C5", "D5:E5"}));
        QCOMPARE(book.text("B5"), QString("Produto"));
        QCOMPARE(book.text("D5"), QString("Pesagem"));
        QCOMPARE(book.text("C6"), QString("Descrição"));
        QVERIFY(book.cell("C6").bold);
        QCOMPARE(book.frozenAt, QString("A7"));
        // The filter spans the captions in row 6 and the five records in rows 7 to 11. The footer
        // in row 12 stays outside, so that filtering does not hide or sort the totals.
        QCOMPARE(book.autoFilter, QString("A6:E11"));

        // 15/12/2026 is day 46371 of the workbook's calendar.
        QCOMPARE(book.cell("A7").type, QString("n"));
        // The date is stored as a number and becomes a date through its format alone: 1 January
        // 2026 is day 46023, and 15 December comes 348 days later, giving 46371.
        QCOMPARE(book.cell("A7").value, QString("46371"));
        QCOMPARE(book.cell("A7").numberFormat, QString("dd/mm/yyyy"));
        QCOMPARE(book.cell("B7").type, QString("s"));
        QCOMPARE(book.text("B7"), QString("P10"));
        QCOMPARE(book.cell("D7").type, QString("n"));
        // The stored number is the plain value with a point, whatever the display mask; the
        // grouping and the three decimals are left to the number format.
        QCOMPARE(book.cell("D7").value, QString("1234.5"));
        QCOMPARE(book.cell("D7").numberFormat, QString("#,##0.000"));
        QCOMPARE(book.cell("E7").value, QString("52"));
        QCOMPARE(book.cell("E7").numberFormat, QString("General"));
        QVERIFY(!book.cells.contains("D10")); // Maminha's weight is null: no cell
        QCOMPARE(book.text("C11"), QString("Cupim"));

        // The footer is a live formula over the records, with its result stored beside it: 1234.5
        // + 987.125 + 412 + 100.25 = 2733.875. The stored value lets a reader that does not
        // recalculate show the total. Function 9 is the sum, and SUBTOTAL leaves out rows hidden
        // by a filter, so the total follows the filter in row 6.
        QCOMPARE(book.cell("D12").formula, QString("SUBTOTAL(9,D7:D11)"));
        QCOMPARE(book.cell("D12").value, QString("2733.875"));
        QCOMPARE(book.cell("D12").numberFormat, QString("#,##0.000"));
        QCOMPARE(book.cell("E12").formula, QString("SUBTOTAL(9,E7:E11)"));
        QCOMPARE(book.cell("E12").value, QString("123"));
        QCOMPARE(book.cell("E12").numberFormat, QString("0"));
        // Without grouping no row may carry an outline level.
        QVERIFY(book.outlineLevel.isEmpty());
    }

    // Grouped without bands or headings, the sheet has captions in row 1, then for each day a
    // header row, its records and a subtotal: rows 2 to 4, 5 to 8 and 9 to 12, with the grand
    // total in row 13. Days come in ascending order although the query returns them mixed.
    void dayGroupsBecomeOutlineLevelsWithSubtotals()
    {
        GridFixture fixture;
        ProductGrid grid(fixture, false);
        grid.groupByDate();
        QTemporaryDir dir;
        const QString file = dir.filePath("dias.xlsx");
        GridExportOptions options;
        options.subtotalLabel = QStringLiteral("Subtotal");
        GridExporter(grid.grid, options).writeXlsx(file);

        const XlsxReadBack book(file);
        QVERIFY(book.ok);
        QCOMPARE(book.text("A1"), QString("Produto")); // the date column heads the groups instead
        QCOMPARE(book.text("A2"), QString("Data : 14/12/2026"));
        QCOMPARE(book.text("B3"), QString("Cupim"));
        QCOMPARE(book.text("A4"), QString("Subtotal Data : 14/12/2026"));
        QCOMPARE(book.cell("C4").formula, QString("SUBTOTAL(9,C3:C3)"));
        QCOMPARE(book.cell("C4").value, QString("100.25"));
        QCOMPARE(book.text("A5"), QString("Data : 15/12/2026"));
        // The subtotal covers just the records of its own day, not the header row 5: 1234.5 + 412
        // = 1646.5 kg, and 52 + 18 = 70 boxes in the next column.
        QCOMPARE(book.cell("C8").formula, QString("SUBTOTAL(9,C6:C7)"));
        QCOMPARE(book.cell("C8").value, QString("1646.5"));
        QCOMPARE(book.cell("D8").formula, QString("SUBTOTAL(9,D6:D7)"));
        QCOMPARE(book.cell("D8").value, QString("70"));
        QCOMPARE(book.text("B11"), QString("Maminha"));
        QCOMPARE(book.cell("C12").formula, QString("SUBTOTAL(9,C10:C11)"));
        // The grand total skips the subtotals: SUBTOTAL ignores SUBTOTAL cells in its range.
        QCOMPARE(book.cell("C13").formula, QString("SUBTOTAL(9,C2:C12)"));
        QCOMPARE(book.cell("C13").value, QString("2733.875"));
        // Maps sheet row to level. Just the five records are listed, so folding a day in the
        // workbook leaves its header and its subtotal in view.
        const QHash<int, int> levels {{3, 1}, {6, 1}, {7, 1}, {10, 1}, {11, 1}};
        QCOMPARE(book.outlineLevel, levels);
        // Here the filter range runs down to the last subtotal in row 12, leaving out the grand
        // total in row 13.
        QCOMPARE(book.autoFilter, QString("A1:D12"));
    }

    // A ratio footer divides the subtotals of its two columns, in the groups and in the footer.
    void ratioFooterDividesTheSubtotalsOfItsColumns()
    {
        GridFixture fixture;
        ProductGrid grid(fixture, false);
        // The column displays QUANTIDADE, but its footer names its own two fields, so what the
        // column shows has no part in the result. With the date gone from the sheet it lands in
        // column E, after Peso in C and Quantidade in D.
        grid.grid.addColumn("cPorCaixa", "Peso por caixa %", "QUANTIDADE", 70)
                ->setFooterSummary(FooterSummary::ratio("PESO", "QUANTIDADE", 100, "0.00"));
        grid.groupByDate();
        QTemporaryDir dir;
        const QString file = dir.filePath("razao.xlsx");
        GridExporter(grid.grid, GridExportOptions()).writeXlsx(file);

        const XlsxReadBack book(file);
        QVERIFY(book.ok);
        // The ratio is taken from the sums, not from the records: 1646.5 / 70 * 100 =
        // 2352.142857142857. The IF writes an empty text when the denominator sums to zero, for
        // instance once a filter hides its rows, where a bare division would show an error.
        QCOMPARE(book.cell("E8").formula, QString("IF(SUBTOTAL(9,D6:D7)=0,\"\",SUBTOTAL(9,C6:C7)/SUBTOTAL(9,D6:D7)*100)"));
        QCOMPARE(book.cell("E8").value, QString("2352.142857142857")); // 1646,5 kg in 70 boxes
        QCOMPARE(book.cell("E13").formula, QString("IF(SUBTOTAL(9,D2:D12)=0,\"\",SUBTOTAL(9,C2:C12)/SUBTOTAL(9,D2:D12)*100)"));
        QCOMPARE(book.cell("E13").numberFormat, QString("0.00"));
    }

    void datesKeepTheirTimeAndFormulaLikeTextsStayTexts_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("constant memory") << true;
        QTest::newRow("in memory") << false;
    }
    void datesKeepTheirTimeAndFormulaLikeTextsStayTexts()
    {
        QFETCH(bool, constantMemory);
        GridFixture fixture;
        // A union takes its column names from the first select, so the aliases stand there alone.
        // One record has a time of day and three are at midnight, which puts both cases into the
        // same column.
        fixture.open({"select to_date('15/12/2026 08:30:00', 'DD/MM/YYYY HH24:MI:SS') quando,",
                      "       '=1+1' texto from dual",
                      "union all select to_date('16/12/2026', 'DD/MM/YYYY'), '+55 67' from dual",
                      "union all select to_date('16/12/2026', 'DD/MM/YYYY'), '-Osso' from dual",
                      "union all select to_date('16/12/2026', 'DD/MM/YYYY'), '@SUM(A1)' from dual"});
        DataGridView grid;
        grid.setDataSource(&fixture.source);
        grid.addColumn("cQuando", "Quando", "QUANDO");
        grid.addColumn("cTexto", "Texto", "TEXTO");
        QTemporaryDir dir;
        const QString file = dir.filePath("textos.xlsx");
        GridExportOptions options;
        options.constantMemory = constantMemory;
        GridExporter(grid, options).writeXlsx(file);

        const XlsxReadBack book(file);
        QVERIFY(book.ok);
        // 15/12/2026 08:30, in the 16 significant digits a workbook keeps: 08:30:00 to a
        // millionth of a second.
        QCOMPARE(book.cell("A2").value, QString("46371.35416666666"));
        // The format is chosen for the single cell and not for the whole column: the record at
        // 08:30 shows its time, while the next one, at midnight, shows the date alone.
        QCOMPARE(book.cell("A2").numberFormat, QString("dd/mm/yyyy hh:mm:ss"));
        QCOMPARE(book.cell("A3").numberFormat, QString("dd/mm/yyyy"));
        const QStringList texts {"=1+1", "+55 67", "-Osso", "@SUM(A1)"};
        // Row 1 holds the caption, so text i stands in row i + 2: "-Osso", at index 2, is read
        // from B4. Type "s" together with an empty formula shows that the text was stored
        // unchanged as a string, without the apostrophe a CSV would put before it.
        for (int i = 0; i < texts.size(); ++i) {
            const XlsxReadBack::Cell cell = book.cell(QStringLiteral("B%1").arg(i + 2));
            QCOMPARE(cell.type, QString("s"));
            QCOMPARE(cell.value, texts.at(i));
            QVERIFY(cell.formula.isEmpty());
        }
    }

    void csvSeparatorsFollowTheDecimalMark_data()
    {
        QTest::addColumn<bool>("brazilian");
        QTest::addColumn<QByteArray>("expected");
        // The byte order mark stands in a literal of its own because a hex escape takes in every
        // hex digit that follows: the "Da" of "Data" would otherwise be read as part of the last
        // escape. The weights show no mask (412, not 412,000), the null weight is an empty field
        // between two separators, and no footer line follows the records.
        QTest::newRow("pt-BR: semicolons and decimal comma")
                << true
                << QByteArray("\xEF\xBB\xBF"
                              "Data;Produto;Descrição;Peso;Quantidade\r\n"
                              "15/12/2026;P10;Alcatra;1234,5;52\r\n"
                              "16/12/2026;P10;Alcatra;987,125;41\r\n"
                              "15/12/2026;P20;Picanha;412;18\r\n"
                              "16/12/2026;P30;Maminha;;9\r\n"
                              "14/12/2026;P40;Cupim;100,25;3\r\n");
        QTest::newRow("decimal point: commas")
                << false
                << QByteArray("\xEF\xBB\xBF"
                              "Data,Produto,Descrição,Peso,Quantidade\r\n"
                              "15/12/2026,P10,Alcatra,1234.5,52\r\n"
                              "16/12/2026,P10,Alcatra,987.125,41\r\n"
                              "15/12/2026,P20,Picanha,412,18\r\n"
                              "16/12/2026,P30,Maminha,,9\r\n"
                              "14/12/2026,P40,Cupim,100.25,3\r\n");
    }
    void csvSeparatorsFollowTheDecimalMark()
    {
        QFETCH(bool, brazilian);
        QFETCH(QByteArray, expected);
        GridFixture fixture;
        ProductGrid grid(fixture, false);
        QCOMPARE(csvOf(grid.grid, brazilian ? data::FormatSettings::brazilian() : pointDecimal()),
                 expected);
    }

    // Records follow the grouped order, by ascending day, and the group rows and subtotals have no
    // line of their own. A CSV has a single caption line, so the band's caption goes before the
    // column's with a space between; the date, under the band without a caption, stays "Data".
    void csvPutsGroupingColumnsFirstAndBandsBeforeCaptions()
    {
        GridFixture fixture;
        ProductGrid grid(fixture);
        grid.groupByDate();
        const QByteArray csv = csvOf(grid.grid, data::FormatSettings::brazilian());
        QCOMPARE(csv,
                 QByteArray("\xEF\xBB\xBF"
                            "Data;Produto Produto;Produto Descrição;Pesagem Peso;Pesagem Quantidade\r\n"
                            "14/12/2026;P40;Cupim;100,25;3\r\n"
                            "15/12/2026;P10;Alcatra;1234,5;52\r\n"
                            "15/12/2026;P20;Picanha;412;18\r\n"
                            "16/12/2026;P10;Alcatra;987,125;41\r\n"
                            "16/12/2026;P30;Maminha;;9\r\n"));
    }

    void csvQuotesAndGuardsTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << "Alcatra" << QByteArray("Alcatra");
        QTest::newRow("separator") << "Osso; sebo" << QByteArray("\"Osso; sebo\"");
        QTest::newRow("quote doubled") << "Corte \"A\"" << QByteArray("\"Corte \"\"A\"\"\"");
        // Quoting depends on the separator in use: under the semicolon a comma is ordinary text,
        // so this field stays bare.
        QTest::newRow("comma needs no quotes under ;") << "1,5 kg" << QByteArray("1,5 kg");
        // A spreadsheet that opens a CSV takes a field starting with =, +, - or @ for a formula. A
        // leading apostrophe keeps it a text.
        QTest::newRow("formula") << "=1+1" << QByteArray("'=1+1");
        QTest::newRow("plus") << "+55 67" << QByteArray("'+55 67");
        QTest::newRow("minus") << "-Osso" << QByteArray("'-Osso");
        QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        // The apostrophe is added first and the quotes go around the result, so it ends up inside
        // them: =A1;B1 becomes '=A1;B1 and is then quoted because of its semicolon.
        QTest::newRow("formula with separator") << "=A1;B1" << QByteArray("\"'=A1;B1\"");
    }
    void csvQuotesAndGuardsTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        GridFixture fixture;
        QString literal = text;
        // Doubles apostrophes so that a text holding one would still form a valid SQL literal.
        literal.replace('\'', "''");
        fixture.open({QStringLiteral("select '%1' texto, 1 n from dual").arg(literal)});
        DataGridView grid;
        grid.setDataSource(&fixture.source);
        grid.addColumn("cTexto", "Texto", "TEXTO");
        // A second, numeric column gives the text a separator to be parted from, and shows that
        // numbers stay free of quotes.
        grid.addColumn("cN", "N", "N");
        QCOMPARE(csvOf(grid, data::FormatSettings::brazilian()),
                 QByteArray("\xEF\xBB\xBFTexto;N\r\n") + field + ";1\r\n");
    }

    // Copies two records that are not adjacent. Both formats carry the displayed text, so the
    // weight reads 1.234,500 here where the CSV has 1234,5. In the HTML numbers are aligned to the
    // right, and the cell of the null weight is empty and has no alignment.
    void copyPutsRowsWithTitlesAsTextAndHtml()
    {
        GridFixture fixture;
        ProductGrid grid(fixture, false);
        grid.grid.setMultiSelect(true);
        grid.grid.show();
        QItemSelectionModel *selection = grid.grid.treeView()->selectionModel();
        // The first call drops whatever was selected and the second adds to it; with
        // ClearAndSelect in both, just row 3 would be copied.
        selection->select(grid.grid.indexOfRow(0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->select(grid.grid.indexOfRow(3), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Cleared first, so that text left by an earlier copy cannot make the checks below pass.
        QApplication::clipboard()->clear();
        QTest::keyClick(grid.grid.treeView(), Qt::Key_C, Qt::ControlModifier);

        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), QString("Data\tProduto\tDescrição\tPeso\tQuantidade\n"
                                         "15/12/2026\tP10\tAlcatra\t1.234,500\t52\n"
                                         "16/12/2026\tP30\tMaminha\t\t9\n"));
        QCOMPARE(copied->html(),
                 QString("<table border=\"1\" cellspacing=\"0\">"
                         "<tr><th>Data</th><th>Produto</th><th>Descrição</th><th>Peso</th>"
                         "<th>Quantidade</th></tr>"
                         "<tr><td>15/12/2026</td><td>P10</td><td>Alcatra</td>"
                         "<td align=\"right\">1.234,500</td><td align=\"right\">52</td></tr>"
                         "<tr><td>16/12/2026</td><td>P30</td><td>Maminha</td><td></td>"
                         "<td align=\"right\">9</td></tr></table>"));
    }

    void copyOfAGroupRowIsItsText()
    {
        GridFixture fixture;
        ProductGrid grid(fixture, false);
        grid.groupByDate();
        grid.grid.show();
        // The second top-level row of the grouping model is the group of 15/12/2026, as the days
        // are in ascending order.
        const QModelIndex group = grid.grid.groupingModel()->index(1, 0);
        grid.grid.treeView()->selectionModel()->setCurrentIndex(
                group, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A group row is not a record, so it does not count as a selected row; the copy has to
        // take its text from the current row instead, and writes no caption line.
        QVERIFY(grid.grid.selectedRows().isEmpty());
        QApplication::clipboard()->clear();
        QTest::keyClick(grid.grid.treeView(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("Data : 15/12/2026\n"));
    }

    void unwritablePathLeavesNothingAndSaysWhy_data()
    {
        QTest::addColumn<bool>("xlsx");
        QTest::newRow("workbook") << true;
        QTest::newRow("csv") << false;
    }
    void unwritablePathLeavesNothingAndSaysWhy()
    {
        QFETCH(bool, xlsx);
        GridFixture fixture;
        ProductGrid grid(fixture);
        QTemporaryDir dir;
        // A folder that is a file: no user, root included, can write under it.
        QFile blocker(dir.filePath("pasta"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = dir.filePath(xlsx ? "pasta/producao.xlsx" : "pasta/producao.csv");

        Application app;
        QStringList messages;
        // Collects what the action reports, so the test can count the messages and read their
        // wording.
        app.setExceptionHandler([&](const std::exception &error) { messages << error.what(); });
        GridExportActions::Texts texts;
        texts.cannotWrite = QStringLiteral("Não foi possível gravar %1: %2");
        texts.tooManyRows = QStringLiteral("%1 linhas; a planilha comporta %2");
        GridExportActions actions(&grid.grid, texts, [] { return GridExportActions::Request(); });
        // Replaces the file dialog with a fixed answer; a real dialog would wait for a user. The
        // call returns the chooser that was in place, to be put back afterwards.
        const auto previous = GridExportActions::setFileChooser(
                [&](QWidget *, const QString &, const QString &) { return path; });
        (xlsx ? actions.excelAction() : actions.csvAction())->trigger();
        // Put back before the first check: a failing QCOMPARE returns from the method, and the
        // static chooser would then keep a reference to the local path.
        GridExportActions::setFileChooser(previous);

        QCOMPARE(messages.size(), 1);
        // Compares just the start of the message, because the reason after the colon comes from
        // the system and varies with platform and language. The path is expected with the
        // platform's own separators.
        QVERIFY2(messages.first().startsWith(QStringLiteral("Não foi possível gravar %1: ")
                                                     .arg(QDir::toNativeSeparators(path))),
                 qPrintable(messages.first()));
        // Lists hidden entries too, so that a temporary file left behind would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"pasta"}));
    }

    void tooManyRowsWritesNothing()
    {
        GridFixture fixture;
        ProductGrid grid(fixture);
        QTemporaryDir dir;
        const QString path = dir.filePath("producao.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
        old.close();
        // The limit counts every row of the sheet: a heading long enough stands in for rows.
        GridExportOptions options;
        // Besides the heading the sheet needs nine rows: one blank, one of bands, one of captions,
        // five records and one footer. MaxSheetRows - 8 heading lines plus these nine make
        // MaxSheetRows + 1, the smallest number that is too many. A change in the fixture's
        // records or in the bands changes this sum.
        options.heading = QStringList(int(GridExporter::MaxSheetRows) - 8, QStringLiteral("x"));
        const GridExporter exporter(grid.grid, options);
        QCOMPARE(exporter.sheetRows(), GridExporter::MaxSheetRows + 1);
        try {
            exporter.writeXlsx(path);
            // Reached if no exception came; QFAIL records the failure and leaves the method.
            QFAIL("the export went through");
        } catch (const GridExportError &error) {
            QCOMPARE(error.kind(), GridExportError::Kind::TooManyRows);
            QCOMPARE(error.rows(), GridExporter::MaxSheetRows + 1);
        }
        // The older file must still hold its own bytes, which shows that the row count is checked
        // before the target is touched.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antigo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"producao.xlsx"}));
    }

    // The panel's words for an export: lines written of all, then the closing of a workbook.
    void exportProgressText_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << qint64(7) << qint64(0)
                               << "Exportando... 0 de 7 linhas, 00:00";
        // Elapsed time is cut to whole seconds, not rounded: 3999 ms reads 00:03. Once the lines
        // done equal the total, as in the next row, the counts give way to the words for closing
        // the file.
        QTest::newRow("under way") << qint64(12345) << qint64(369221) << qint64(3999)
                                   << "Exportando... 12.345 de 369.221 linhas, 00:03";
        QTest::newRow("closing") << qint64(369221) << qint64(369221) << qint64(65000)
                                 << "Exportando... compactando o arquivo, 01:05";
    }
    void exportProgressText()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        // The thousands points in the expected texts come from the current settings, so these are
        // set here and not left to what an earlier test or the system chose.
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        QCOMPARE(GridExporter::progressText(done, total, elapsedMs), text);
    }

    // Esc or "Cancelar" on the panel of a running export stops it silently: no file written (an
    // older one as it was), nothing left under a temporary name, the grid as it was; the panel
    // said how far it had got. The next export goes through.
    void cancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<bool>("xlsx");
        QTest::addColumn<bool>("withEsc");
        QTest::addColumn<bool>("existedBefore");
        QTest::newRow("workbook, Cancelar") << true << false << false;
        QTest::newRow("workbook, Esc, an older file") << true << true << true;
        QTest::newRow("csv, Cancelar, an older file") << false << false << true;
        QTest::newRow("csv, Esc") << false << true << false;
    }
    void cancelledExportLeavesNoFile()
    {
        QFETCH(bool, xlsx);
        QFETCH(bool, withEsc);
        QFETCH(bool, existedBefore);
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        GridFixture fixture;
        ProductGrid grid(fixture);
        grid.grid.show();
        grid.grid.setFocusedRow(2);
        QTemporaryDir dir;
        const QString name = xlsx ? QStringLiteral("producao.xlsx") : QStringLiteral("producao.csv");
        const QString path = dir.filePath(name);
        // The inner scope closes the file, and so flushes it, before the export starts.
        if (existedBefore) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        Application app;
        QStringList messages;
        app.setExceptionHandler([&](const std::exception &error) { messages << error.what(); });
        GridExportActions actions(&grid.grid, GridExportActions::Texts(),
                                  [] { return GridExportActions::Request(); });
        const auto previous = GridExportActions::setFileChooser(
                [&](QWidget *, const QString &, const QString &) { return path; });
        QAction *action = xlsx ? actions.excelAction() : actions.csvAction();
        {
            // Both helpers live just for this block, so the second export below runs without being
            // cancelled.
            ImmediateLongWork immediate;
            PanelCanceller canceller(&grid.grid, withEsc ? PanelCanceller::By::Escape
                                                         : PanelCanceller::By::Button);
            action->trigger();
            QVERIFY(canceller.cancelled());
            // The panel's text at the moment of cancelling: none of the five records had been
            // reported as written yet.
            QCOMPARE(canceller.text(), QStringLiteral("Exportando... 0 de 5 linhas, 00:00"));
        }
        // A cancelled export is not an error, so nothing may reach the exception handler.
        QCOMPARE(messages, QStringList());
        QCOMPARE(QFileInfo::exists(path), existedBefore);
        if (existedBefore) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("antigo"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 existedBefore ? QStringList({name}) : QStringList());
        // Row 2 was focused before the export; a focus that fell back to the first row would show
        // here.
        QCOMPARE(grid.grid.focusedRow(), 2);
        QVERIFY(!LongWork::isRunning());

        // The same action runs again with the fixed path still in place, which shows that the
        // cancelled run left no state behind that blocks the next one.
        action->trigger();
        GridExportActions::setFileChooser(previous);
        QCOMPARE(messages, QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({name}));
        // The request brings no title or heading, so bands take row 1, captions row 2 and the
        // first record row 3. For the CSV, more than 3 bytes means more than the byte order mark.
        if (xlsx)
            QCOMPARE(XlsxReadBack(path).text("B3"), QString("P10"));
        else
            QVERIFY(QFileInfo(path).size() > 3);
    }

    // The counterpart of the failed and cancelled exports: a successful one replaces the old
    // contents completely and leaves a single file in the folder. B7 is the first record's product
    // below the six rows that headed() and the bands produce.
    void exportReplacesAnOlderFile()
    {
        GridFixture fixture;
        ProductGrid grid(fixture);
        QTemporaryDir dir;
        const QString path = dir.filePath("producao.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
        old.close();
        GridExporter(grid.grid, headed()).writeXlsx(path);
        QCOMPARE(XlsxReadBack(path).text("B7"), QString("P10"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"producao.xlsx"}));
    }
};

// The grid, its key presses and the clipboard need a full QApplication, which this macro creates
// before the tests run.
QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
