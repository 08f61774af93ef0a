#include "PdfText.h"
#include "ReportFixture.h"
#include "ReportPdfWriter.h"
#include "ReportPrinter.h"

#include <QPrinter>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace talqo::report;

class TestReportPdfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesEveryPageReadableBack()
    {
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < 30; ++i)
            rows << QStringLiteral("1 10 P%1 1234.5 2").arg(i, 2, 10, QLatin1Char('0'));
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        ReportGenerator generator(fixture.report);
        ReportPdfWriter writer;
        QVERIFY2(writer.write(generator, file), qPrintable(writer.errorString()));
        QVERIFY(generator.isFinished());

        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("TITLE"));
        QVERIFY(pages[0].contains("P00"));
        QVERIFY(pages[0].contains("1.234,500"));
        // The totals line: 30 x 1234,5 kg in 60 boxes, 617,25 kg a box.
        QVERIFY(pages[2].contains(QRegularExpression("T:total\\s+37.035,000\\s+60\\s+617,250")));
        // Paper size comes through: 100 x 100 mm is 283 x 283 points.
        QProcess info;
        info.start("pdfinfo", {file});
        QVERIFY(info.waitForFinished());
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression("Page size:\\s+283")));
    }

    void failedGenerationLeavesNoFile_data()
    {
        QTest::addColumn<bool>("existedBefore");
        QTest::newRow("no file is created") << false;
        QTest::newRow("the file written before stays as it was") << true;
    }
    void failedGenerationLeavesNoFile()
    {
        QFETCH(bool, existedBefore);
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 2, 10, QLatin1Char('0'));
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        Report &report = fixture.report;
        report.detail().setBeforePrint([&report](ReportBand &) {
            if (report.currentRow() == 30)
                throw std::runtime_error("ORA-03113: end-of-file on communication channel");
        });
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        ReportGenerator generator(report);
        ReportPdfWriter writer;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writer.write(generator, file));
        QCOMPARE(QFileInfo::exists(file), existedBefore);
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old report"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), existedBefore ? 1 : 0);
    }

    void printerTakesPageRangeAndCopies_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QString>("firstPageTexts");
        QTest::addColumn<QStringList>("pageNumbers");
        QTest::newRow("whole report once")
                << 0 << 0 << 1 << true << "P00" << QStringList {"1", "2", "3"};
        QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << true << "P11" << QStringList {"2", "3"};
        QTest::newRow("two collated copies of page 2 to 3")
                << 2 << 3 << 2 << true << "P11" << QStringList {"2", "3", "2", "3"};
        QTest::newRow("two uncollated copies of page 2 to 3")
                << 2 << 3 << 2 << false << "P11" << QStringList {"2", "2", "3", "3"};
    }
    void printerTakesPageRangeAndCopies()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QString, firstPageTexts);
        QFETCH(QStringList, pageNumbers);
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < 30; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 2, 10, QLatin1Char('0'));
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("impresso.pdf"));
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        ReportGenerator generator(fixture.report);
        QVERIFY(ReportPrinter::print(generator, printer));
        const QStringList pages = pdfPages(dir.filePath("impresso.pdf"), false);
        QVERIFY(pages.value(0).contains(firstPageTexts));
        QStringList numbers;
        for (const QString &page : pages)
            numbers << page.trimmed().split('\n').last().trimmed();
        QCOMPARE(numbers, pageNumbers);
    }

    void unwritableFolderIsReported()
    {
        ReportFixture fixture;
        fixture.open();
        fixture.build(false);
        ReportGenerator generator(fixture.report);
        ReportPdfWriter writer;
        QVERIFY(!writer.write(generator, "/nonexistent-folder/relatorio.pdf"));
        QVERIFY(!writer.errorString().isEmpty());
    }
};

QTEST_MAIN(TestReportPdfWriter)
#include "tst_reportpdfwriter.moc"
