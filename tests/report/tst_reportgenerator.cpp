#include "EngineError.h"
#include "ReportFixture.h"
#include "ReportWork.h"
#include "WorkProgress.h"

#include <QTest>
#include <stdexcept>

using namespace talqo::report;

class TestReportGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void breaksAndTotals_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("withDays");
        QTest::addColumn<QString>("page");
        QTest::newRow("one family: header, rows, footer with sums and average, summary")
                << QStringList {"1 10 A 1.5 1", "1 10 B 2.25 2"} << false
                << "TITLE|H:family|10|D:|A|1,500|D:|B|2,250|T:family|3,750|3|1,250"
                   "|T:total|3,750|3|1,250|1";
        QTest::newRow("a family break closes the footer with its own rows only")
                << QStringList {"1 10 A 1 1", "1 20 B 4 2"} << false
                << "TITLE|H:family|10|D:|A|1,000|T:family|1,000|1|1,000"
                   "|H:family|20|D:|B|4,000|T:family|4,000|2|2,000|T:total|5,000|3|1,667|1";
        // The family is the same on both days, yet its total restarts: an outer break is a break
        // of every inner group.
        QTest::newRow("a day break closes and restarts the family though its value repeats")
                << QStringList {"1 10 A 1 1", "2 10 A 3 1"} << true
                << "TITLE|H:day|1|H:family|10|D:|A|1,000|T:family|1,000|1|1,000|T:day|1,000|1|1,000"
                   "|H:day|2|H:family|10|D:|A|3,000|T:family|3,000|1|3,000|T:day|3,000|1|3,000"
                   "|T:total|4,000|2|2,000|1";
        QTest::newRow("no boxes: the average shows the weight total")
                << QStringList {"1 10 A 2.5 0", "1 10 B 1 0"} << false
                << "TITLE|H:family|10|D:|A|2,500|D:|B|1,000|T:family|3,500|0|3,500"
                   "|T:total|3,500|0|3,500|1";
        QTest::newRow("negative weights keep their sign in the mask")
                << QStringList {"1 10 A -2 1"} << false
                << "TITLE|H:family|10|D:|A|-2,000|T:family|-2,000|1|-2,000|T:total|-2,000|1|-2,000|"
                   "1";
        QTest::newRow("empty result: one page with the summary's zero totals")
                << QStringList {} << true << "TITLE|T:total|0,000|0|0,000|1";
    }
    void breaksAndTotals()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, withDays);
        QFETCH(QString, page);
        ReportFixture fixture;
        fixture.insert(rows);
        fixture.open();
        fixture.build(withDays);
        QCOMPARE(fixture.pages(), QStringList {page});
    }

    // PESO averaged by CAIXAS in the family footer and the summary: sum of peso × caixas over the
    // sum of caixas, restarting per family; rows lacking either number do not count; blank when
    // the weights add up to zero.
    void weightedAverage_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("page");
        QTest::newRow("the heavier weight counts more (not the sum 6, nor the mean 3)")
                << QStringList {"1 10 A 2 1", "1 10 B 4 3"} << "T:family|3,500|T:total|3,500";
        QTest::newRow("each family its own rows; the summary every row")
                << QStringList {"1 10 A 2 1", "1 20 B 4 3"}
                << "T:family|2,000|T:family|4,000|T:total|3,500";
        QTest::newRow("a row without value or weight does not count")
                << QStringList {"1 10 A 2 1", "1 10 B NULL 5", "1 10 C 9 NULL"}
                << "T:family|2,000|T:total|2,000";
        QTest::newRow("no weight: blank") << QStringList {"1 10 A 2 0", "1 20 B 4 1"}
                                          << "T:family||T:family|4,000|T:total|4,000";
        QTest::newRow("weights that cancel out: blank")
                << QStringList {"1 10 A 2 1", "1 10 B 4 -1"} << "T:family||T:total|";
        QTest::newRow("empty result: blank") << QStringList {} << "T:total|";
    }
    void weightedAverage()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, page);
        ReportFixture fixture;
        fixture.insert(rows);
        fixture.open();
        using talqo::report::ReportBand;
        using talqo::report::ReportFont;
        Report &report = fixture.report;
        report.setQuery(&fixture.query);
        report.setPaperSize({100, 100});
        report.setMargins({10, 10, 10, 10});
        const auto addAverage = [](ReportBand &band, const QString &tag) {
            band.setHeight(5);
            band.addLabel(tag + "Tag", "T:" + tag, {0, 0, 15, 5}, ReportFont::arial(7));
            band.addWeightedAverage(tag + "Peso", "PESO", "CAIXAS", {15, 0, 20, 5},
                                    ReportFont::arial(7), Qt::AlignRight, "#,0.000;-#,0.000");
        };
        addAverage(report.addGroup("Family", "FAMILIA").footer(), "family");
        addAverage(report.summary(), "total");
        QCOMPARE(fixture.pages(), QStringList {page});
    }

    // 60 mm of body hold 12 bands of 5 mm.
    void pagination_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QList<int>>("detailsPerPage");
        QTest::newRow("exact fit: header, 9 rows, footer and summary fill one page")
                << 9 << QList<int> {9};
        QTest::newRow("summary alone goes over to a second page") << 10 << QList<int> {10, 0};
        QTest::newRow("three pages, the footer and summary after the last rows")
                << 30 << QList<int> {11, 12, 7};
    }
    void pagination()
    {
        QFETCH(int, rowCount);
        QFETCH(QList<int>, detailsPerPage);
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < rowCount; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 2, 10, QLatin1Char('0'));
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        const QStringList pages = fixture.pages();
        QList<int> counts;
        for (const QString &page : pages)
            counts << int(page.count(QStringLiteral("D:")));
        QCOMPARE(counts, detailsPerPage);
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].startsWith(QStringLiteral("TITLE|")), qPrintable(pages[i]));
            QVERIFY2(pages[i].endsWith(QStringLiteral("|%1").arg(i + 1)), qPrintable(pages[i]));
        }
        QVERIFY(pages.last().contains(QStringLiteral("T:total|%1,000|%1|1,000").arg(rowCount)));
    }

    void newPagePerGroup_data()
    {
        QTest::addColumn<bool>("newPage");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("families follow one another on the same page") << false << 1;
        QTest::newRow("every family starts a page") << true << 3;
    }
    void newPagePerGroup()
    {
        QFETCH(bool, newPage);
        QFETCH(int, pageCount);
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "1 10 B 1 1", "1 20 A 1 1", "1 30 A 1 1", "1 30 C 1 1"});
        fixture.open();
        fixture.build(false);
        fixture.report.findGroup("Family")->setNewPage(newPage);
        const QStringList pages = fixture.pages();
        QCOMPARE(pages.size(), pageCount);
        if (newPage) {
            QVERIFY(pages[0].startsWith("TITLE|H:family|10|"));
            QVERIFY(pages[1].startsWith("TITLE|H:family|20|"));
            QVERIFY(pages[2].startsWith("TITLE|H:family|30|"));
            // The footer of a family closes its own page.
            QVERIFY(pages[0].endsWith("T:family|2,000|2|1,000|1"));
        }
    }

    void newPageGroupTakesTheOuterHeadersAlong()
    {
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "1 20 A 1 1", "2 20 A 1 1"});
        fixture.open();
        fixture.build(true);
        fixture.report.findGroup("Family")->setNewPage(true);
        const QStringList pages = fixture.pages();
        QCOMPARE(pages.size(), 3);
        QVERIFY2(pages[0].startsWith("TITLE|H:day|1|H:family|10|"), qPrintable(pages[0]));
        QVERIFY2(pages[1].startsWith("TITLE|H:family|20|"), qPrintable(pages[1]));
        // The day's footer closes the page of its last family; the next day starts a page with
        // its header above the family's.
        QVERIFY2(pages[1].endsWith("T:day|2,000|2|1,000|2"), qPrintable(pages[1]));
        QVERIFY2(pages[2].startsWith("TITLE|H:day|2|H:family|20|"), qPrintable(pages[2]));
    }

    void headerKeepsWithItsFirstRow()
    {
        // Family 10 fills 55 mm; the header of family 20 would fit in the 5 mm left, but not
        // with its first row, so both start page 2.
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < 9; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i);
        rows << "1 20 X 2 1";
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        const QStringList pages = fixture.pages();
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages[0].contains("H:family|20"));
        QVERIFY(pages[1].startsWith("TITLE|H:family|20|D:|X|2,000|"));
    }

    void hiddenBandsStillTotal()
    {
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "2 10 A 3 1"});
        fixture.open();
        fixture.build(true);
        fixture.report.setBeforePrint([](Report &report) {
            report.findGroup("Day")->header().setVisible(false);
            report.findGroup("Day")->footer().setVisible(false);
        });
        QCOMPARE(fixture.pages(),
                 QStringList {"TITLE|H:family|10|D:|A|1,000|T:family|1,000|1|1,000"
                              "|H:family|10|D:|A|3,000|T:family|3,000|1|3,000"
                              "|T:total|4,000|2|2,000|1"});
    }

    // A detail of 70 mm cannot fit the 60 mm of body of even an empty page: each goes on a page
    // of its own, overflowing it, rather than pushing the report on forever; the heading keeps
    // with it, and the footers follow on the next page.
    void bandTallerThanAPage()
    {
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "1 10 B 2 1"});
        fixture.open();
        fixture.build(false);
        fixture.report.detail().setHeight(70);
        ReportGenerator generator(fixture.report);
        generator.generateAll();
        QVERIFY(generator.isFinished());
        QVERIFY(!generator.hasFailed());
        QStringList pages;
        for (const ReportPage &page : generator.pages())
            pages << page.texts().join(QLatin1Char('|'));
        QCOMPARE(pages, (QStringList {"TITLE|H:family|10|D:|A|1,000|1", "TITLE|D:|B|2,000|2",
                                      "TITLE|T:family|3,000|2|1,500|T:total|3,000|2|1,500|3"}));
    }

    // A page footer hidden for the whole report gives its 10 mm to the body: 70 mm hold 14 bands
    // of 5 mm a page instead of 12.
    void hiddenPageFooterFreesItsSpace_data()
    {
        QTest::addColumn<bool>("footerVisible");
        QTest::addColumn<QList<int>>("detailsPerPage");
        QTest::newRow("footer shown") << true << QList<int> {11, 12, 7};
        QTest::newRow("footer hidden") << false << QList<int> {13, 14, 3};
    }
    void hiddenPageFooterFreesItsSpace()
    {
        QFETCH(bool, footerVisible);
        QFETCH(QList<int>, detailsPerPage);
        ReportFixture fixture;
        QStringList rows;
        for (int i = 0; i < 30; ++i)
            rows << QStringLiteral("1 10 P%1 1 1").arg(i, 2, 10, QLatin1Char('0'));
        fixture.insert(rows);
        fixture.open();
        fixture.build(false);
        fixture.report.setBeforePrint([footerVisible](Report &report) {
            report.pageFooter().setVisible(footerVisible);
        });
        ReportGenerator generator(fixture.report);
        generator.generateAll();
        QList<int> counts;
        for (const ReportPage &page : generator.pages()) {
            counts << int(page.texts().count(QStringLiteral("D:")));
            const bool numbered = page.texts().last()
                    == QString::number(int(&page - &generator.pages()[0]) + 1);
            QCOMPARE(numbered, footerVisible);
            // Nothing of the body below the page's bottom margin (90 mm).
            for (const DrawCommand &command : page.commands())
                QVERIFY2(command.rect.bottom() <= 90.0001, qPrintable(command.text));
        }
        QCOMPARE(counts, detailsPerPage);
    }

    // Rows whose family is NULL form one group of their own, after the others (NULLs sort last):
    // a break from a value to NULL, none between two NULLs, and the footers' sums split there.
    void groupBreaksOnANullKey()
    {
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "1 NULL B 2 1", "1 NULL C 4 1"});
        fixture.open();
        fixture.build(false);
        QStringList texts;
        for (const QString &text : fixture.pages().join(QLatin1Char('|')).split(QLatin1Char('|')))
            if (!text.isEmpty())
                texts << text;
        QCOMPARE(texts.join(QLatin1Char('|')),
                 QStringLiteral("TITLE|H:family|10|D:|A|1,000|T:family|1,000|1|1,000"
                                "|H:family|D:|B|2,000|D:|C|4,000|T:family|6,000|2|3,000"
                                "|T:total|7,000|3|2,333|1"));
    }

    void memoStretchesAndSplitsAcrossPages()
    {
        ReportFixture fixture;
        QStringList words;
        for (int i = 1; i <= 150; ++i)
            words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
        fixture.db.run({"insert into pesagem values (1, 10, 'A', 1, 1, '" + words.join(' ') + "')",
                        "insert into pesagem values (1, 10, 'B', 2, 1, 'short')"});
        fixture.open();
        fixture.build(false);
        fixture.report.detail().addMemo("obs", "OBS", {45, 0, 35, 5}, ReportFont::arial(7));

        ReportGenerator generator(fixture.report);
        generator.generateAll();
        QVERIFY2(generator.pageCount() > 1, "150 words in a 35 mm column take several pages");
        QStringList seen;
        for (const ReportPage &page : generator.pages()) {
            for (const DrawCommand &command : page.commands()) {
                if (command.text.startsWith('w'))
                    seen += command.text.split(' ');
                // Nothing of the body runs into the page footer (which starts at 80 mm).
                if (command.text != QString::number(&page - &generator.pages()[0] + 1))
                    QVERIFY2(command.rect.bottom() <= 80.0001,
                             qPrintable(command.text + " at "
                                        + QString::number(command.rect.bottom())));
            }
        }
        QCOMPARE(seen, words);
        // The next row follows the memo's last line, and the totals close the report.
        const QStringList last = generator.pages().back().texts();
        QVERIFY(last.contains("short"));
        QVERIFY(last.join('|').contains("T:total|3,000|2|1,500"));
    }

    void generatesOnePageAtATime()
    {
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        ReportGenerator generator(fixture.report);
        QVERIFY(generator.generateNextPage());
        QCOMPARE(generator.pageCount(), 1);
        QVERIFY(!generator.isFinished());
        QVERIFY(generator.rowsRead() < 40);
        generator.generateUntil(3);
        QCOMPARE(generator.pageCount(), 3);
        generator.generateAll();
        QVERIFY(generator.isFinished());
        QVERIFY(!generator.hasFailed());
        QCOMPARE(generator.rowsRead(), 40);
        QVERIFY(!generator.generateNextPage());

        // Starting again gives the same pages, sums restarted.
        const QStringList first = generator.page(3).texts();
        generator.start();
        generator.generateAll();
        QCOMPARE(generator.page(3).texts(), first);
    }

    // Long work: the rows placed are reported before each page, and a cancel stops the generation
    // there with ORA-01013; the generator keeps its pages and goes on from there as if nothing had
    // happened.
    void cancelStopsBeforeAPageAndGenerationGoesOn_data()
    {
        QTest::addColumn<int>("cancelAtCall");
        QTest::addColumn<int>("pagesMade");
        QTest::newRow("before the first page") << 1 << 0;
        QTest::newRow("before the third page") << 3 << 2;
        QTest::newRow("before the last page") << 4 << 3;
    }
    void cancelStopsBeforeAPageAndGenerationGoesOn()
    {
        QFETCH(int, cancelAtCall);
        QFETCH(int, pagesMade);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        const QStringList whole = fixture.pages();
        QCOMPARE(whole.size(), 4);

        talqo::data::WorkProgress progress;
        QList<qint64> reported;
        progress.setProgressHandler([&](qint64 done) {
            reported << done;
            if (reported.size() == cancelAtCall)
                progress.cancel();
        });
        ReportGenerator generator(fixture.report);
        generator.setWorkProgress(&progress);
        try {
            generator.generateAll();
            QFAIL("the generation was not cancelled");
        } catch (const talqo::engine::EngineError &error) {
            QCOMPARE(error.code(), talqo::engine::ErrorCode::UserRequestedCancel);
        }
        QCOMPARE(reported, (QList<qint64> {0, 12, 24, 36}).first(cancelAtCall));
        QCOMPARE(generator.pageCount(), pagesMade);
        QVERIFY(!generator.isFinished());
        QVERIFY(!generator.hasFailed());

        progress.clearCancel();
        generator.generateAll();
        QVERIFY(generator.isFinished());
        QVERIFY(!generator.hasFailed());
        QCOMPARE(reported, (QList<qint64> {0, 12, 24, 36}).first(cancelAtCall)
                                   + (QList<qint64> {0, 12, 24, 36}).mid(cancelAtCall - 1));
        QStringList texts;
        for (const auto &page : generator.pages())
            texts << page.texts().join(QLatin1Char('|'));
        QCOMPARE(texts, whole);
    }

    // The long work's panel: rows placed and pages while the report is laid out, then the page
    // being written of all.
    void progressText_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("not started")
                << 0 << qint64(0) << qint64(0)
                << "Gerando o relatório... 0 de 40 linhas, 0 páginas, 00:00";
        QTest::newRow("one page") << 1 << qint64(12) << qint64(1500)
                                  << "Gerando o relatório... 12 de 40 linhas, 1 página, 00:01";
        QTest::newRow("three pages") << 3 << qint64(36) << qint64(61000)
                                     << "Gerando o relatório... 36 de 40 linhas, 3 páginas, 01:01";
        QTest::newRow("laid out, writing") << -1 << qint64(2) << qint64(5000)
                                           << "Gravando o relatório... página 2 de 4, 00:05";
    }
    void progressText()
    {
        QFETCH(int, pages);
        QFETCH(qint64, done);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        ReportGenerator generator(fixture.report);
        if (pages < 0)
            generator.generateAll();
        else
            generator.generateUntil(pages);
        QCOMPARE(ReportWork::progressText(generator, done, elapsedMs), text);
    }

    void handlerFailureEndsGeneration()
    {
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        Report &report = fixture.report;
        report.detail().setBeforePrint([&report](ReportBand &) {
            if (report.currentRow() == 20)
                throw std::runtime_error("ORA-03113: end-of-file on communication channel");
        });
        ReportGenerator generator(report);
        QVERIFY(generator.generateNextPage());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, generator.generateAll());
        QVERIFY(generator.isFinished());
        QVERIFY(generator.hasFailed());
        QCOMPARE(generator.pageCount(), 1);
        QVERIFY(!generator.generateNextPage());
    }

    void pageHeaderReadsTheRowAtTheTopOfItsPage()
    {
        ReportFixture fixture;
        fixture.insert({"1 10 A 1 1", "1 20 B 1 1", "1 30 C 1 1"});
        fixture.open();
        fixture.build(false);
        fixture.report.findGroup("Family")->setNewPage(true);
        fixture.report.pageHeader().addDataText("headerFamily", "FAMILIA", {50, 0, 20, 5},
                                                ReportFont::arial(7));
        const QStringList pages = fixture.pages();
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].startsWith("TITLE|10|"));
        QVERIFY(pages[1].startsWith("TITLE|20|"));
        QVERIFY(pages[2].startsWith("TITLE|30|"));
    }

    void autoSizedTextKeepsItsEdge_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("keepsRightEdge");
        QTest::newRow("left aligned grows to the right") << int(Qt::AlignLeft) << false;
        QTest::newRow("right aligned keeps its right edge") << int(Qt::AlignRight) << true;
    }
    void autoSizedTextKeepsItsEdge()
    {
        QFETCH(int, alignment);
        QFETCH(bool, keepsRightEdge);
        ReportFixture fixture;
        fixture.open();
        fixture.build(false);
        auto &label = fixture.report.pageHeader().addLabel("wide", "a fairly long heading text",
                                                           {10, 5, 5, 4}, ReportFont::arial(8),
                                                           Qt::Alignment(alignment));
        label.setAutoSize(true);
        ReportGenerator generator(fixture.report);
        generator.generateAll();
        for (const DrawCommand &command : generator.page(0).commands()) {
            if (command.text != label.text())
                continue;
            QVERIFY(command.rect.width() > 20);
            if (keepsRightEdge)
                QCOMPARE(command.rect.right(), 10.0 + 10 + 5); // margin + left + width
            else
                QCOMPARE(command.rect.left(), 10.0 + 10);
            return;
        }
        QFAIL("label not drawn");
    }
};

QTEST_MAIN(TestReportGenerator)
#include "tst_reportgenerator.moc"
