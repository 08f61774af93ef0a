#include "PdfText.h"
#include "ReportFixture.h"
#include "ReportPrinter.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo::report;

// The print dialog's starting point: the report's paper and printing to a PDF file named
// "Report.pdf" in the user's documents folder. The user's folders are those of a temporary home.
class TestReportPrinter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    void cleanupTestCase() { qputenv("HOME", m_oldHome); }
    void cleanup() { QDir(m_home.filePath("Documents")).removeRecursively(); }

    void preparesThePdfFileOnEveryPrint_data()
    {
        QTest::addColumn<bool>("documentsFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Report.pdf in the documents folder") << true << "Documents/Report.pdf";
        QTest::newRow("the home folder when there is no documents folder") << false << "Report.pdf";
    }
    void preparesThePdfFileOnEveryPrint()
    {
        QFETCH(bool, documentsFolder);
        QFETCH(QString, expected);
        if (documentsFolder)
            QVERIFY(QDir(m_home.path()).mkdir("Documents"));
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        ReportGenerator generator(fixture.report);
        generator.generateAll();

        // Whatever the printer held from before, the dialog starts again from the default.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(m_home.filePath("escolhido antes.pdf"));
        ReportPrinter::prepare(printer, generator);
        QCOMPARE(ReportPrinter::defaultFileName(), m_home.filePath(expected));
        QCOMPARE(printer.outputFileName(), m_home.filePath(expected));
        QCOMPARE(printer.outputFormat(),
                 QPrinterInfo::availablePrinters().isEmpty() ? QPrinter::PdfFormat
                                                             : QPrinter::NativeFormat);
        const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(qAbs(paper.width() - 100) < 0.5 && qAbs(paper.height() - 100) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    }

    // The whole report once in colour to a PDF file is what ReportPdfWriter writes, with the
    // standard faces; a page range, copies or grey go through the painter.
    void pdfFileOfTheWholeReportIsWrittenStraight_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("standardFonts");
        QTest::newRow("the whole report once") << 0 << 1 << false << 3 << true;
        QTest::newRow("pages 2 to 3") << 2 << 1 << false << 2 << false;
        QTest::newRow("two copies") << 0 << 2 << false << 6 << false;
        QTest::newRow("in grey") << 0 << 1 << true << 3 << false;
    }
    void pdfFileOfTheWholeReportIsWrittenStraight()
    {
        QFETCH(int, from);
        QFETCH(int, copies);
        QFETCH(bool, grey);
        QFETCH(int, pages);
        QFETCH(bool, standardFonts);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        ReportGenerator generator(fixture.report);
        QTemporaryDir dir;
        const QString file = dir.filePath("impresso.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(file);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, 3);
        }
        printer.setCopyCount(copies);
        printer.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
        QVERIFY(ReportPrinter::print(generator, printer));
        const QStringList read = pdfPages(file);
        QCOMPARE(read.size(), pages);
        QVERIFY(read.last().contains("37.035,000"));
        QCOMPARE(pdfFonts(file).contains("Helvetica"), standardFonts);
    }

    // Qt's dialog reads the prepared printer: its file field holds Report.pdf, and accepting it
    // with the file chosen writes the report there.
    void dialogOffersAndWritesTheDefaultFile()
    {
        QVERIFY(QDir(m_home.path()).mkdir("Documents"));
        const QString expected = m_home.filePath("Documents/Report.pdf");
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        ReportGenerator generator(fixture.report);
        generator.generateAll();
        QPrinter printer(QPrinter::HighResolution);
        ReportPrinter::prepare(printer, generator);
        QPrintDialog dialog(&printer);
        ReportPrinter::setUpDialog(dialog, generator);
        QVERIFY(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        QCOMPARE(dialog.maxPage(), 3);
        dialog.show();
        const auto *fileField = dialog.findChild<QLineEdit *>("filename");
        QVERIFY(fileField);
        QCOMPARE(fileField->text(), expected);
        auto *printers = dialog.findChild<QComboBox *>("printers");
        QVERIFY(printers);
        const int pdfEntry = printers->count() - 1;
        QVERIFY(printers->itemText(pdfEntry).contains("PDF"));
        if (QPrinterInfo::availablePrinters().isEmpty())
            QCOMPARE(printers->currentIndex(), pdfEntry);
        printers->setCurrentIndex(pdfEntry);
        dialog.accept();
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer.outputFileName(), expected);

        QVERIFY(ReportPrinter::print(generator, printer));
        const QStringList pages = pdfPages(expected);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("1.234,500"));
    }
};

QTEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
