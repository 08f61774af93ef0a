#include "LongWorkPanel.h"
#include "ModalHandler.h"
#include "ReportFixture.h"
#include "ReportViewer.h"

#include <QPrintDialog>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using namespace talqo::report;
using talqo::ui::LongWork;

// 30 rows on 100 x 100 mm pages: three pages.
class ViewerFixture : public ReportFixture
{
public:
    explicit ViewerFixture(int rowCount = 30)
    {
        QStringList rows;
        for (int i = 0; i < rowCount; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 3, 10, QLatin1Char('0'));
        insert(rows);
        open();
        build(false);
        viewer.resize(600, 400);
        viewer.setReport(&report);
    }
    ReportViewer viewer;
};

class TestReportViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstPageShowsBeforeTheRestIsGenerated()
    {
        ViewerFixture fixture(300);
        QSignalSpy pages(&fixture.viewer, &ReportViewer::pageChanged);
        QSignalSpy status(&fixture.viewer, &ReportViewer::statusChanged);
        fixture.viewer.generate();
        QCOMPARE(fixture.viewer.currentPage(), 1);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(fixture.viewer.pageCount(), 1);
        QVERIFY(fixture.viewer.isGenerating());
        QVERIFY(!status.isEmpty());
        QVERIFY(fixture.viewer.statusText().contains("generating"));
        QTRY_VERIFY(!fixture.viewer.isGenerating());
        QCOMPARE(fixture.viewer.pageCount(), 26);
        QCOMPARE(fixture.viewer.statusText(), QString("Page 1 of 26"));
    }

    void paging_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::newRow("next") << "next" << 2;
        QTest::newRow("last generates what is missing") << "last" << 3;
        QTest::newRow("go to 3") << "goto3" << 3;
        QTest::newRow("beyond the end shows the last page") << "goto99" << 3;
        QTest::newRow("below 1 shows the first page") << "goto-5" << 1;
        QTest::newRow("prior on the first page stays") << "prior" << 1;
    }
    void paging()
    {
        QFETCH(QString, action);
        QFETCH(int, page);
        ViewerFixture fixture;
        fixture.viewer.generate();
        if (action == "next")
            fixture.viewer.nextPage();
        else if (action == "last")
            fixture.viewer.lastPage();
        else if (action == "prior")
            fixture.viewer.priorPage();
        else
            fixture.viewer.gotoPage(action.mid(4).toInt());
        QCOMPARE(fixture.viewer.currentPage(), page);
        QVERIFY(fixture.viewer.statusText().startsWith(QStringLiteral("Page %1 of").arg(page)));
    }

    // Pages not made yet are long work over the viewer's window: its panel says how far the
    // report has got, and a cancel leaves the viewer on its page, with the pages made so far; the
    // background generation goes on, and the next request makes the rest. A print cancelled
    // while its pages are made opens no print dialog.
    void cancelledLongWorkLeavesTheViewerAsItWas_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("withEsc");
        QTest::addColumn<int>("atShow");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("pagesMade");
        const QString first = QStringLiteral("Gerando o relatório... 12 de 30 linhas, 1 página, ");
        QTest::newRow("last page, Cancelar") << "last" << false << 1 << first << 1;
        QTest::newRow("last page, Esc") << "last" << true << 1 << first << 1;
        QTest::newRow("last page, cancelled before the third page")
                << "last" << false << 2
                << QStringLiteral("Gerando o relatório... 24 de 30 linhas, 2 páginas, ") << 2;
        QTest::newRow("page 3") << "goto3" << false << 1 << first << 1;
        QTest::newRow("print") << "print" << false << 1 << first << 1;
    }
    void cancelledLongWorkLeavesTheViewerAsItWas()
    {
        QFETCH(QString, action);
        QFETCH(bool, withEsc);
        QFETCH(int, atShow);
        QFETCH(QString, panel);
        QFETCH(int, pagesMade);
        ViewerFixture fixture;
        ReportViewer &viewer = fixture.viewer;
        viewer.show();
        viewer.generate();
        QCOMPARE(viewer.pageCount(), 1);

        ImmediateLongWork immediate;
        ModalHandler<QPrintDialog> dialog([](QPrintDialog &) { });
        PanelCanceller canceller(&viewer,
                                 withEsc ? PanelCanceller::By::Escape : PanelCanceller::By::Button,
                                 atShow);
        if (action == "last")
            viewer.lastPage();
        else if (action == "print")
            QCOMPARE(viewer.print().status, ReportPrinter::Outcome::Cancelled);
        else
            viewer.gotoPage(3);
        QVERIFY(canceller.cancelled());
        QVERIFY2(canceller.text().startsWith(panel), qPrintable(canceller.text()));
        QVERIFY(!dialog.handled());
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(viewer.pageCount(), pagesMade);
        QVERIFY(viewer.isGenerating());
        QCOMPARE(viewer.statusText(),
                 QStringLiteral("Page 1 of %1+ (generating: row %2 of 30)").arg(pagesMade).arg(12 * pagesMade));
        QVERIFY(!LongWork::isRunning());

        viewer.lastPage();
        QCOMPARE(viewer.currentPage(), 3);
        QCOMPARE(viewer.statusText(), QString("Page 3 of 3"));
    }

    void zoom()
    {
        ViewerFixture fixture;
        fixture.viewer.generate();
        ReportViewer &viewer = fixture.viewer;
        const int viewportWidth = viewer.viewport()->width();
        QCOMPARE(viewer.zoomMode(), ReportViewer::ZoomMode::PageWidth);
        QCOMPARE(viewer.pixelsPerMm(), (viewportWidth - 60) / 100.0);
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);

        viewer.setZoomMode(ReportViewer::ZoomMode::WholePage);
        const int viewportHeight = viewer.viewport()->height();
        QCOMPARE(viewer.pixelsPerMm(), (viewportHeight - 60) / 100.0);
        QCOMPARE(viewer.verticalScrollBar()->maximum(), 0);

        viewer.setZoomPercentage(100);
        QCOMPARE(viewer.pixelsPerMm(), viewer.logicalDpiX() / 25.4);
        viewer.setZoomPercentage(150);
        QCOMPARE(viewer.pixelsPerMm(), viewer.logicalDpiX() / 25.4 * 1.5);
        // The page is taller than the view at 150%: it scrolls.
        QVERIFY(viewer.verticalScrollBar()->maximum() > 0);
    }

    void failureGoesToTheHandler()
    {
        ViewerFixture fixture(300);
        Report &report = fixture.report;
        report.detail().setBeforePrint([&report](ReportBand &) {
            if (report.currentRow() == 100)
                throw std::runtime_error("ORA-03113");
        });
        QString caught;
        fixture.viewer.setErrorHandler([&caught](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                caught = e.what();
            }
        });
        fixture.viewer.generate();
        QTRY_VERIFY(!fixture.viewer.isGenerating());
        QCOMPARE(caught, QString("ORA-03113"));
        QVERIFY(fixture.viewer.statusText().contains("failed"));
        QVERIFY(fixture.viewer.pageCount() >= 1);
    }
};

QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
