// The print road of the deboning query window on a small plant with the real entry statements:
// the preview shown and released, the report handlers' texts, the date and location bands, and
// the PDF that desossa-report writes through the same report objects.

#include "Application.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "FormatSettings.h"
#include "LongWorkPanel.h"
#include "LookupComboBox.h"
#include "ModalHandler.h"
#include "PdfText.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {

// Services for a window that only prints. The key table ignores its calls, the family lookup
// answers with no choice, and the two order services stay as DesossaServices sets them, because
// the one test that opens the order tab loads no order.
DesossaServices services()
{
    DesossaServices s;
    s.empresaAtual = [] { return data::Variant::fromInteger(1); };
    // The suite's own description lookup, not a stub, because familyHeading checks the description
    // printed beside the code.
    s.descricaoFamilia = DesossaServices::suite().descricaoFamilia;
    s.keyTable = {[] {}, [](const data::Variant &) {}};
    s.pesquisaFamilia = [](const QString &) { return std::optional<QStringList>(); };
    return s;
}

// The window of company 1 (which works with production locations) searched over March 2025.
struct Window
{
    // The extra rows are SQL statements appended after the weighings, so a test can add to the
    // plant without changing what the others read.
    explicit Window(const QStringList &moreRows = {})
        : db(DesossaTestDatabase::weighings() + moreRows)
    {
        // Set before the window is built. The handler keeps the text of each exception it
        // receives, so a test has to check errors itself: a failure caught here does not stop it.
        app.setExceptionHandler([this](const std::exception &error) { errors << error.what(); });
        w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(services());
        w->show();
        QApplication::processEvents();
    }
    // Deleted in the destructor's body, which runs before the members are destroyed, so the
    // database and the application object are still there while the window closes.
    ~Window() { delete w; }

    // Searches the tab that is current, so a test that wants another tab selects it first. Item 0
    // is the analytic format, with date bars, and item 1 the synthetic one.
    void search(int formatItem = 1)
    {
        w->AdrockDateTimeEdit1->setDate(QDate(2025, 3, 1));
        w->AdrockDateTimeEdit2->setDate(QDate(2025, 3, 31));
        w->cxRadioGroup1->setItemIndex(formatItem);
        w->B_Localiza->click();
    }

    // Prints without preview or dialog and returns the text of the PDF, one entry per page. An
    // exception from imprimePdf passes straight to the caller, which orderTabHasNoReport relies
    // on.
    QStringList pdf()
    {
        const QString file = dir.filePath("entrada.pdf");
        w->imprimePdf(file);
        return pdfPages(file);
    }

    // Members are built in this order and destroyed in reverse. The error list and the database
    // must exist before the constructor's body creates the window.
    ui::Application app;
    QStringList errors;
    DesossaTestDatabase db;
    TF_ConsultaEntradaProducaoDesossa *w = nullptr;
    QTemporaryDir dir;
};

} // namespace

// Each test builds its own Window with its own database and folder, so the tests can run alone or
// in any order. Only the setup in initTestCase is shared.
class TestPrintRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        // The expected texts depend on this format: a comma before the decimals, as in "20,000"
        // for twenty, and dates as day/month/year.
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void entryReportToPdf_data()
    {
        QTest::addColumn<int>("formatItem");
        QTest::addColumn<bool>("dateBars");
        QTest::newRow("analytic: date bars and date totals") << 0 << true;
        QTest::newRow("synthetic: no date bars") << 1 << false;
    }
    void entryReportToPdf()
    {
        QFETCH(int, formatItem);
        QFETCH(bool, dateBars);
        const QDate dayBefore = QDate::currentDate(); // the print may run past midnight
        Window window;
        window.search(formatItem);
        QVERIFY(window.w->b_imprime->isEnabled());
        const QStringList pages = window.pdf();
        QCOMPARE(pages.size(), 1);
        const QString page = pages[0];
        QVERIFY2(page.contains("Entrada da Desossa"), qPrintable(page));
        QVERIFY(page.contains("Linha de Produção: <Todas>"));
        QVERIFY(page.contains("Família: <Todas>"));
        // The database user of the session, not the operating system's.
        QVERIFY(page.contains(QRegularExpression("Usuário: TESTE\\s+Emissão:")));
        // The date is read again after printing, so the printed one is either of the two. A run
        // from 31/03/2025 into the next day gives "(31/03/2025|01/04/2025)"; the parentheses keep
        // both alternatives behind "Emissão:".
        const QString printedOn = QStringLiteral("(%1|%2)").arg(
                dayBefore.toString("dd/MM/yyyy"), QDate::currentDate().toString("dd/MM/yyyy"));
        QVERIFY2(page.contains(QRegularExpression("Emissão:\\s+" + printedOn)), qPrintable(page));
        // Checks both ways: the analytic report must have the date bar and the synthetic one must
        // not.
        QCOMPARE(page.contains("Data:"), dateBars);
        QVERIFY(page.contains("Total Família"));
        QVERIFY(page.contains("Total Geral"));
        // All locations: no location header.
        QVERIFY(!page.contains("Local Produção:"));
        QVERIFY(window.errors.isEmpty());
    }

    // Sets the dates and searches by itself instead of calling search(), so the format stays as
    // the window opens with it and the location is chosen before the search runs.
    void oneLocationPrintsItsHeader()
    {
        Window window;
        window.w->AdrockDateTimeEdit1->setDate(QDate(2025, 3, 1));
        window.w->AdrockDateTimeEdit2->setDate(QDate(2025, 3, 31));
        // The list is enabled because company 1 works with production locations; the choice below
        // stands for a user's only while that holds.
        QVERIFY(window.w->dbLookLocalP->isEnabled());
        window.w->dbLookLocalP->setCurrentIndex(1);
        window.w->B_Localiza->click();
        const QStringList pages = window.pdf();
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QRegularExpression("Local Produção:\\s+1 - SALA A")),
                 qPrintable(pages[0]));
    }

    void filtersGoIntoTheHeader()
    {
        Window window;
        window.w->DBLookupComboBox1->setCurrentIndex(1);
        // Setting the index in code does not open or close the list, so closeUp() is called to
        // finish the choice as a user's pick would.
        window.w->DBLookupComboBox1->closeUp();
        window.search();
        const QStringList pages = window.pdf();
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains("Linha de Produção: " + window.w->descricaoLinha()),
                 qPrintable(pages[0]));
        // The check above takes its expected text from the window, so it would also pass if the
        // filter had been ignored and both said "<Todas>". This line rules that out.
        QVERIFY(window.w->descricaoLinha() != "<Todas>");
    }

    // The "Família:" heading names the family typed in the filter: "<Todas>" only without one.
    void familyHeading_data()
    {
        // Code 0 means no filter. Family 30 exists with a null description and 99 does not exist;
        // both print the bare code.
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("heading");
        QTest::newRow("no family") << 0.0 << "Família: <Todas>";
        QTest::newRow("a family") << 10.0 << "Família: 10 - DESOSSA TRASEIRO";
        QTest::newRow("a family without description") << 30.0 << "Família: 30";
        QTest::newRow("a code no family has") << 99.0 << "Família: 99";
    }
    void familyHeading()
    {
        QFETCH(double, code);
        QFETCH(QString, heading);
        Window window({"INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
                       "RENDIMENTO_TOTAL, ATIVO) VALUES (3, 30, NULL, 70, 1)"});
        window.w->NumEdit2->setValue(code);
        // Setting the value moves no focus, so the field's exit is called by hand before the
        // search.
        window.w->NumEdit2Exit();
        window.search();
        const QStringList pages = window.pdf();
        // Only guards pages[0]. The page count is left open because the filter changes what the
        // report holds.
        QVERIFY(!pages.isEmpty());
        // The heading must end its line. Without the trailing pattern, "Família: 30" would also
        // match a line that went on with " - " and a description.
        QVERIFY2(pages[0].contains(
                         QRegularExpression(QRegularExpression::escape(heading) + "[ ]*\\n")),
                 qPrintable(pages[0]));
        QVERIFY(window.errors.isEmpty());
    }

    void printShowsThePreviewAndReleasesIt()
    {
        Window window;
        window.search();
        int previews = 0;
        // Each print shows its own preview; Esc closes it.
        for (int print = 0; print < 2; ++print) {
            // Installed before the click, which does not return until the modal preview is closed.
            // Esc waits for Executed, so the key does not arrive while the preview is still
            // starting.
            ModalHandler<reports::TF_Preview> closeThePreview([&previews](reports::TF_Preview &preview) {
                ++previews;
                QVERIFY(QTest::qWaitFor([&preview] { return preview.Executed; }));
                QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
            });
            window.w->b_imprime->click();
            QVERIFY(closeThePreview.handled());
            // Deferred deletions wait for an event loop, and the test does not return to one here.
            // Sending them by hand lets the next check tell a released preview from one still
            // owned by the window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(window.w->findChildren<reports::TF_Preview *>().isEmpty());
        }
        QCOMPARE(previews, 2);
        QVERIFY(window.errors.isEmpty());
    }

    // The report laid out for the preview, the PDF and the grid's workbook are long work over the
    // window: cancelled on the panel, no preview opens, no file is written (an older one stays as
    // it was), no message shows, and the grid and the print button stay as they were.
    void cancelledPrintOrExportLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("existedBefore");
        QTest::addColumn<QString>("panel");
        // The work is cancelled before its first row, so the panel reads 0 of the 2 rows found by
        // the search, with no page and no time counted.
        const QString report = QStringLiteral("Gerando o relatório... 0 de 2 linhas, 0 páginas, 00:00");
        QTest::newRow("preview") << "preview" << false << report;
        QTest::newRow("pdf") << "pdf" << false << report;
        QTest::newRow("pdf over an older file") << "pdf" << true << report;
        QTest::newRow("workbook over an older file")
                << "xlsx" << true << QStringLiteral("Exportando... 0 de 2 linhas, 00:00");
    }
    void cancelledPrintOrExportLeavesTheWindowAsItWas()
    {
        QFETCH(QString, action);
        QFETCH(bool, existedBefore);
        QFETCH(QString, panel);
        Window window;
        window.search();
        auto *w = window.w;
        const int rows = w->Q_Entrada->recordCount();
        QCOMPARE(rows, 2); // what the panel counts
        const QString file = window.dir.filePath(action == "xlsx" ? "entrada.xlsx" : "entrada.pdf");
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        // Not expected to run. If a preview did open, this closes it so that the test fails on
        // handled() instead of hanging.
        ModalHandler<reports::TF_Preview> preview([](reports::TF_Preview &shown) { shown.close(); });
        {
            ImmediateLongWork immediate;
            // In place before the action starts, because the action runs to its end inside the
            // call. The block ends both helpers before the window's state is checked.
            PanelCanceller canceller(w);
            if (action == "preview")
                w->b_imprime->click();
            else if (action == "pdf")
                w->imprimePdf(file);
            else
                w->exportaXlsx(file);
            QVERIFY(canceller.cancelled());
            QCOMPARE(canceller.text(), panel);
        }
        QVERIFY(!preview.handled());
        QCOMPARE(window.errors, QStringList());
        // Hidden entries are listed too, so a temporary or partial file left behind by the
        // cancelled work also fails the test.
        QCOMPARE(QDir(window.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 existedBefore ? QStringList({QFileInfo(file).fileName()}) : QStringList());
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("antigo"));
        }
        QCOMPARE(w->Q_Entrada->recordCount(), rows);
        QVERIFY(w->b_imprime->isEnabled());
        QVERIFY(w->isVisible());
        QVERIFY(!ui::LongWork::isRunning());
    }

    // "Produção", "Reprocesso" and "Reimpressão" searched with their real statements and printed
    // as a user prints them: "Imprime" shows the preview, whose "Imprime" opens the print dialog,
    // accepted on its default, a PDF file "Report.pdf" in the documents folder.
    void productTabsPrintThroughThePreview_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("formatItem");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QStringList>("lines"); // patterns, each on one line of the pages
        const QString footer = "Usuário: TESTE\\s+Emissão:";
        // The totals can be checked by hand: 20,000 + 10,000 = 30,000 over counts of 1 + 1 = 2 and
        // 2 + 2 = 4, and the last figure is 30,000 / 2 = 15,000.
        QTest::newRow("Produção")
                << 1 << 1 << "Produção da Desossa" << 1
                << QStringList {"Família:\\s+DESOSSA TRASEIRO",
                                "1001 PICANHA\\s+1\\s+2\\s+20,000\\s+20,000\\s+0,00\\s+0,00",
                                "3003 MAMINHA\\s+1\\s+2\\s+10,000\\s+10,000",
                                "Total Família\\s+2\\s+4\\s+30,000\\s+15,000",
                                "Total Geral\\s+2\\s+4\\s+30,000\\s+15,000",
                                footer};
        // The same rows split by day over two pages. The day's totals have no label, so that
        // pattern is held by line breaks at both ends; the general total equals the synthetic one.
        QTest::newRow("Produção, analytic: a date bar and totals per day")
                << 1 << 0 << "Produção da Desossa" << 2
                << QStringList {"Data:\\s+03/03/2025",
                                "Data:\\s+04/03/2025",
                                "Total Família\\s+1\\s+2\\s+20,000\\s+20,000",
                                "\\n\\s+1\\s+2\\s+10,000\\s+10,000\\s+0,00\\n", // the date's totals
                                "Total Geral\\s+2\\s+4\\s+30,000\\s+15,000",
                                footer};
        QTest::newRow("Reprocesso") << 2 << 1 << "Reprocesso da Desossa" << 1
                                    << QStringList {"1001 PICANHA\\s+1\\s+15,000\\s+15,000\\s+2",
                                                    "Total\\s+1\\s+15,000\\s+2", footer};
        QTest::newRow("Reimpressão") << 3 << 1 << "Reimpressão da Desossa" << 1
                                     << QStringList {"3003 MAMINHA\\s+1\\s+12,000\\s+12,000\\s+2",
                                                     "Total\\s+1\\s+12,000\\s+2", footer};
    }
    void productTabsPrintThroughThePreview()
    {
        QFETCH(int, tab);
        QFETCH(int, formatItem);
        QFETCH(QString, title);
        QFETCH(int, pageCount);
        QFETCH(QStringList, lines);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir("Documents"));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // Runs on an early return from a failed check too. Declared after the temporary folder, it
        // restores HOME before that folder is removed.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QString file = home.filePath("Documents/Report.pdf");

        Window window(DesossaTestDatabase::lots());
        window.w->pgCtrl->setCurrentIndex(tab);
        window.search(formatItem);
        QVERIFY(window.w->b_imprime->isEnabled());
        QString fileOffered;
        bool dialogShown = false;
        int previews = 0;
        // Two modal levels: this handler runs inside the preview and installs the second one
        // before clicking "Imprime", since that click returns only once the print dialog is
        // closed.
        ModalHandler<reports::TF_Preview> printFromThePreview([&](reports::TF_Preview &preview) {
            ++previews;
            QVERIFY(QTest::qWaitFor([&preview] { return preview.Executed; }));
            ModalHandler<QPrintDialog> acceptTheDialog([&fileOffered](QPrintDialog &dialog) {
                // The offered name is read before the printer is chosen. If the field is not found
                // the name stays empty, and the comparison with the expected path fails.
                if (auto *field = dialog.findChild<QLineEdit *>("filename"))
                    fileOffered = field->text();
                auto *printers = dialog.findChild<QComboBox *>("printers");
                printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
                dialog.accept();
            });
            preview.B_Imprime->click();
            // Copied out because the inner handler ends with this lambda. The preview must then be
            // closed, or the window's own print click would never return.
            dialogShown = acceptTheDialog.handled();
            preview.B_Sair->click();
        });
        window.w->b_imprime->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(printFromThePreview.handled());
        QVERIFY(dialogShown);
        QCOMPARE(previews, 1);
        QVERIFY(window.w->findChildren<reports::TF_Preview *>().isEmpty());
        QCOMPARE(fileOffered, file);
        QVERIFY(window.errors.isEmpty());

        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), pageCount);
        // Joined so that a pattern may match on whichever page its line falls, while the title is
        // required on every page.
        const QString text = pages.join('\n');
        for (const QString &page : pages)
            QVERIFY2(page.contains(title), qPrintable(page));
        for (const QString &line : lines)
            QVERIFY2(text.contains(QRegularExpression(line)), qPrintable(line + "\n" + text));
    }

    void orderTabHasNoReport()
    {
        Window window;
        window.w->pgCtrl->setCurrentIndex(4);
        // imprimePdf is called directly and not through a button, so its exception reaches the
        // test instead of the application's handler. No search is needed first.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, window.pdf());
    }
};

QTEST_MAIN(TestPrintRoad)
#include "tst_printroad.moc"
