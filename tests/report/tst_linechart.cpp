// The line chart as drawing commands: its value axis, lines broken where a series has no value,
// dashed reference lines, everything inside its box; a report's drawing item placing the chart in
// its band, and the same picture in the PDF.
#include "DrawingView.h"
#include "LineChart.h"
#include "PdfText.h"
#include "Report.h"
#include "ReportGenerator.h"
#include "ReportPdfWriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace talqo::report;

namespace {

const QColor Blue(0, 70, 140);
const QColor Orange(200, 80, 0);

LineChart twoSeries(std::vector<double> measured, std::vector<double> expected)
{
    LineChart chart;
    chart.setTitle(QStringLiteral("Rendimento por dia"));
    chart.setUnit(QStringLiteral("%"));
    QStringList days;
    for (size_t i = 0; i < measured.size(); ++i)
        days << QStringLiteral("%1/03").arg(i + 1, 2, 10, QLatin1Char('0'));
    chart.setCategories(days);
    chart.addSeries({QStringLiteral("TRASEIRO"), Blue, false, std::move(measured)});
    chart.addSeries({QStringLiteral("TRASEIRO previsto"), Orange, true, std::move(expected)});
    return chart;
}

int count(const std::vector<DrawCommand> &commands, DrawCommand::Kind kind, QRgb colour)
{
    return int(std::count_if(commands.begin(), commands.end(), [&](const DrawCommand &c) {
        return c.kind == kind && (kind == DrawCommand::Kind::Rect ? c.fill : c.pen) == colour;
    }));
}

const double NaN = std::nan("");

} // namespace

class tst_LineChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueAxisHoldsEveryValueInRoundSteps_data()
    {
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("step");
        QTest::newRow("yields between 61 and 80: a step of 5 and a margin")
                << std::vector<double> {61, 80, NaN} << 55.0 << 85.0 << 5.0;
        QTest::newRow("one value: five points each side, and a step more")
                << std::vector<double> {75} << 68.0 << 82.0 << 2.0;
        QTest::newRow("no value: 0 to 100") << std::vector<double> {NaN} << 0.0 << 100.0 << 20.0;
    }
    void valueAxisHoldsEveryValueInRoundSteps()
    {
        QFETCH(std::vector<double>, values);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, step);
        LineChart chart;
        chart.addSeries({QStringLiteral("s"), Blue, false, values});
        const LineChart::Axis axis = chart.valueAxis();
        QCOMPARE(axis.low, low);
        QCOMPARE(axis.high, high);
        QCOMPARE(axis.step, step);
    }

    void aSeriesBreaksWhereItHasNoValue()
    {
        const LineChart chart = twoSeries({60, NaN, 70, 75}, {80, 80, 80, 80});
        const std::vector<DrawCommand> commands = chart.draw({190, 70});
        // One segment 03/03 to 04/03 and the legend's sample; a square at each of the 3 values.
        QCOMPARE(count(commands, DrawCommand::Kind::Line, Blue.rgba()), 2);
        QCOMPARE(count(commands, DrawCommand::Kind::Rect, Blue.rgba()), 3);
    }

    void theReferenceLineIsDashedWithoutSquares()
    {
        const LineChart chart = twoSeries({60, 70}, {80, 80});
        const std::vector<DrawCommand> commands = chart.draw({190, 70});
        QCOMPARE(count(commands, DrawCommand::Kind::Rect, Orange.rgba()), 0);
        int pieces = 0;
        for (const DrawCommand &c : commands) {
            if (c.kind != DrawCommand::Kind::Line || c.pen != Orange.rgba())
                continue;
            ++pieces;
            QVERIFY(std::hypot(c.rect.width(), c.rect.height()) <= 1.6 + 1e-9);
        }
        QVERIFY(pieces > 10);
    }

    void everythingStaysInsideItsBox()
    {
        const QSizeF size(190, 70);
        const LineChart chart = twoSeries({61, 64.5, 58, 70}, {80, 80, 80, 80});
        const QRectF box(QPointF(0, 0), size);
        for (const DrawCommand &c : chart.draw(size))
            QVERIFY2(box.contains(c.rect.normalized().topLeft())
                             && box.contains(c.rect.normalized().bottomRight()),
                     qPrintable(c.text));
    }

    void textsAreTheTitleAxisDaysAndLegend()
    {
        const LineChart chart = twoSeries({61, 70}, {80, 80});
        QStringList texts;
        for (const DrawCommand &c : chart.draw({190, 70})) {
            if (c.kind == DrawCommand::Kind::Text)
                texts << c.text;
        }
        QCOMPARE(texts,
                 QStringList({"Rendimento por dia", "55%", "60%", "65%", "70%", "75%", "80%",
                              "85%", "01/03", "02/03", "TRASEIRO", "TRASEIRO previsto"}));
    }

    void withoutValuesItSaysSo()
    {
        LineChart chart = twoSeries({NaN}, {NaN});
        chart.setEmptyText(QStringLiteral("Sem rendimento no período"));
        QStringList texts;
        for (const DrawCommand &c : chart.draw({190, 70})) {
            if (c.kind == DrawCommand::Kind::Text)
                texts << c.text;
        }
        QVERIFY(texts.contains("Sem rendimento no período"));
    }

    // A report's drawing item places the chart's commands at its place in its band.
    void aDrawingItemPlacesItsCommandsInTheBand()
    {
        Report report(QStringLiteral("chart"));
        report.setPaperSize({210, 297});
        report.setMargins({10, 20, 10, 10});
        report.summary().setHeight(80);
        ReportItem &item = report.summary().addDrawing(QStringLiteral("chart"), {5, 4, 190, 70});
        const std::vector<DrawCommand> drawn = twoSeries({61, 70}, {80, 80}).draw({190, 70});
        item.setDrawing(drawn);
        ReportGenerator generator(report);
        generator.generateAll();
        QCOMPARE(generator.pageCount(), 1);
        const std::vector<DrawCommand> &placed = generator.page(0).commands();
        QCOMPARE(placed.size(), drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            QCOMPARE(placed[i].rect, drawn[i].rect.translated(15, 24));
    }

    void thePdfShowsTheChartsTexts()
    {
        Report report(QStringLiteral("chart"));
        report.summary().setHeight(80);
        report.summary()
                .addDrawing(QStringLiteral("chart"), {0, 0, 190, 70})
                .setDrawing(twoSeries({61, 70}, {80, 80}).draw({190, 70}));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grafico.pdf"));
        ReportGenerator generator(report);
        ReportPdfWriter writer;
        QVERIFY(writer.write(generator, file));
        const QString text = pdfText(file, false);
        for (const char *expected : {"Rendimento por dia", "85%", "02/03", "TRASEIRO previsto"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // The window's view draws the same commands: something of the series' colour is on screen.
    void theViewPaintsThePicture()
    {
        DrawingView view;
        view.resize(760, 280);
        view.setDrawing(twoSeries({61, 70}, {80, 80}).draw({190, 70}), {190, 70});
        QCOMPARE(view.drawing().commands().size(), twoSeries({61, 70}, {80, 80}).draw({190, 70}).size());
        const QImage image = view.grab().toImage();
        bool blue = false;
        for (int y = 0; y < image.height() && !blue; ++y) {
            for (int x = 0; x < image.width() && !blue; ++x)
                blue = image.pixelColor(x, y) == Blue;
        }
        QVERIFY(blue);
    }
};

QTEST_MAIN(tst_LineChart)
#include "tst_linechart.moc"
