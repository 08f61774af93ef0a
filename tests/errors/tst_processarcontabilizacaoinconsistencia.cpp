// The accounting inconsistency listing on a small suite database: its rows in date and kind order
// with their count in the footer, the description cut in the grid, the report's company and
// period lines, and the report printed through the print dialog into a PDF read back as text.

#include "ErrorsTestSupport.h"

#include "DataGridView.h"
#include "DataSource.h"
#include "FormatSettings.h"
#include "GridExportActions.h"
#include "GridTreeView.h"
#include "RelatorioInconsistencia.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "../ui/XlsxReadBack.h"

#include "ModalHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace talqo;
using errors::TF_ProcessarContabilizacaoInconsistencia;
using errorstest::ErrorsDatabase;
using errorstest::Inconsistency;

namespace {
using Listing = TF_ProcessarContabilizacaoInconsistencia;

// The listing as the error handler makes it, freed at the end of the test.
struct ListingScope
{
    // The listing's query is already open when create() returns, so a test has to open its
    // ErrorsDatabase, and store its rows, before declaring this scope. Declared after the
    // database, it is also destroyed first, and the window goes while its connection still exists.
    ListingScope() : window(Listing::create()) { }
    ~ListingScope() { ui::Application::freeNow(window); }
    Listing *window;
    ui::DataGridView *grid() const { return window->cxGrid1; }
    // The row counts in the order shown on screen: displayedRows() turns it into the grid's own
    // row before the text is read. Columns follow the grid: 0 company, 1 date, 2 key, 3 kind, 4
    // document, 5 description. The row must be below displayedRows().size(), since at() does no
    // recovery for a bad index.
    QString cell(int row, int column) const
    {
        return grid()->displayText(grid()->displayedRows().at(row), grid()->column(column));
    }
};

// Records the rows one by one, then calls the package procedure a single time for the whole batch.
// A listing made before this returns would have run its query too early to show them.
void store(ErrorsDatabase &db, const QList<Inconsistency> &inconsistencies)
{
    for (const Inconsistency &i : inconsistencies)
        db.record(i);
    db.run(QStringLiteral(
            "BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
}

// The text of a PDF file, as pdftotext reads it with its layout kept.
QString pdfText(const QString &path)
{
    QProcess process;
    // The final "-" sends the text to standard output instead of a file beside the PDF.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // False when pdftotext could not be started or is still running after 60 seconds. The null
    // string returned then makes the caller's text checks fail, with an empty text in their
    // message.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Builds a clock reading in days: the date gives the day number and the time its fraction, in
// milliseconds over the 86,400,000 of a day. 10:00 is 36,000,000 ms and adds about 0.4167;
// 23:59:59.900 adds just under 1, so it still belongs to the same day.
double dayCount(const QDate &date, const QTime &time)
{
    return data::DateTime::fromDate(date).dayCount() + time.msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

// Each test builds its own database and listing, so no rows pass from one to another. What they
// share is set up once in initTestCase: the server objects, the format settings and the
// application object.
class TestProcessarContabilizacaoInconsistencia : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ui::Application> m_application;

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        // The expected texts depend on these settings, such as the point in "Total:1.001", so they
        // are in place before any listing is made.
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_application = std::make_unique<ui::Application>();
    }

    void statementAsSent()
    {
        // Compared line by line, leading spaces included. The cut text gets its own name,
        // descricao, for the grid's last column, while i.* keeps descricao_erro whole for the
        // report.
        QCOMPARE(Listing::inconsistenciaStatement(),
                 (QStringList {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                               "  from talqo_fis.inconsistencia_contabilizacao i",
                               "order by i.data,", "         i.especie"}));
    }

    void windowAndGrid()
    {
        ErrorsDatabase db;
        ListingScope listing;
        Listing *w = listing.window;
        QCOMPARE(w->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(w->size(), QSize(885, 560));
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(w->B_Imprime->text(), QStringLiteral("&Imprime"));
        QCOMPARE(w->B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
        QVERIFY(w->B_Imprime->x() > w->B_Sair->geometry().right());
        QVERIFY(w->Q_Inconsistencia->isActive()); // open from creation
        const QStringList captions
                = {"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
        const QStringList fields
                = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO"};
        QCOMPARE(listing.grid()->columnCount(), 6);
        for (int i = 0; i < 6; ++i) {
            const ui::GridColumn *column = listing.grid()->column(i);
            QCOMPARE(column->caption(), captions.at(i));
            QVERIFY2(column->field(), qPrintable(fields.at(i))); // reads a field of the statement
            QCOMPARE(column->field()->name(), fields.at(i));
            QCOMPARE(column->headerAlignment(), Qt::Alignment(Qt::AlignCenter));
            // The sixth column is left out because it has no fixed width: it stretches, as checked
            // below.
            if (i < 5)
                QCOMPARE(column->width(), Listing::FixedWidths[i]);
        }
        QVERIFY(listing.grid()->isFooterVisible());
        QCOMPARE(listing.grid()->footerText(listing.grid()->column(0)), QStringLiteral("Total:0"));

        // The description takes the rest of the width.
        w->show();
        // The viewport has its real width only once the window is laid out and shown, so the
        // measurement waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The five fixed columns add up to 491 pixels. The widths are written out here and again
        // below, so a change to Listing::FixedWidths has to be repeated in both sums.
        const int rest
                = listing.grid()->treeView()->viewport()->width() - (76 + 74 + 69 + 126 + 146);
        QCOMPARE(listing.grid()->column(5)->width(), rest);
        w->resize(1100, 600);
        // The new width may arrive only after further events are processed, so the comparison is
        // retried instead of made once.
        QTRY_COMPARE(listing.grid()->column(5)->width(),
                     listing.grid()->treeView()->viewport()->width() - (76 + 74 + 69 + 126 + 146));
    }

    void fiftyRowsInDateAndKindOrder()
    {
        ErrorsDatabase db;
        QList<Inconsistency> rows;
        const QStringList kinds = {"NF SAIDA", "NF ENTRADA", "DUPLICATA", "CTE", "ESTOQUE"};
        // Recorded out of order: later days first, kinds shuffled.
        for (int i = 0; i < 50; ++i) {
            // Five rows fall on each day, counting down: i = 0 to 4 give day 10, i = 45 to 49 give
            // day 1. Within a day (i * 3) % 5 runs 0, 3, 1, 4, 2, so every kind appears exactly
            // once and no two rows share both date and kind.
            const int day = 10 - i / 5;
            rows.append({1, QStringLiteral("%1/12/2026").arg(day, 2, 10, QLatin1Char('0')),
                         1000 + i, kinds.at((i * 3) % 5),
                         QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("Inconsistência %1").arg(i)});
        }
        store(db, rows);
        ListingScope listing;
        QCOMPARE(listing.grid()->displayedRows().size(), 50);
        QCOMPARE(listing.grid()->footerText(listing.grid()->column(0)), QStringLiteral("Total:50"));
        QString previous;
        for (int row = 0; row < 50; ++row) {
            const QDate date = QDate::fromString(listing.cell(row, 1), "dd/MM/yyyy");
            QVERIFY(date.isValid());
            // The ISO form puts the year first, so comparing strings compares dates; dd/MM/yyyy
            // would sort by day of the month. The kind appended after it settles rows of one day:
            // "2026-12-01CTE" comes before "2026-12-01DUPLICATA". The empty first value of
            // previous is below any key.
            const QString key = date.toString(Qt::ISODate) + listing.cell(row, 3);
            QVERIFY2(previous <= key, qPrintable(previous + " > " + key));
            previous = key;
        }
        QCOMPARE(listing.cell(0, 1), QStringLiteral("01/12/2026"));
        QCOMPARE(listing.cell(0, 3), QStringLiteral("CTE"));
    }

    // The listing's grid exports with the report's company and period lines as its heading and
    // its count as a formula over the rows.
    void exportsWithItsHeadingAndCount()
    {
        ErrorsDatabase db;
        store(db, {{1, "01/12/2026", 1, "NF SAIDA", "1", "a"},
                   {1, "02/12/2026", 2, "CTE", "2", "b"},
                   {1, "03/12/2026", 3, "ESTOQUE", "3", "c"}});
        ListingScope listing;
        QAction *excel = nullptr;
        // The action is found by its visible caption, so rewording the menu entry leaves the
        // pointer null and stops the test at the check below.
        for (QAction *action : listing.grid()->actions()) {
            if (action->text() == QStringLiteral("Exportar para Excel…"))
                excel = action;
        }
        QVERIFY(excel);
        QTemporaryDir dir;
        const QString file = dir.filePath("inconsistencias.xlsx");
        QString proposed;
        // The replacement answers with the test's path instead of asking the user, and notes the
        // name the export proposed. It refers to local variables, so it must not outlive this
        // function.
        const auto previous = ui::GridExportActions::setFileChooser(
                [&](QWidget *, const QString &name, const QString &) {
                    proposed = name;
                    return file;
                });
        excel->trigger();
        // Put back before the first check, because a failing QVERIFY returns at once and would
        // leave the replacement installed for later tests.
        ui::GridExportActions::setFileChooser(previous);
        // Only the ending is compared, as the folder proposed in front of it can differ between
        // machines.
        QVERIFY(proposed.endsWith("/Inconsistências Contábeis.xlsx"));
        const XlsxReadBack book(file);
        QVERIFY(book.ok);
        QCOMPARE(book.text("A1"), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(book.text("A2"), listing.window->sEmpresaContabil);
        QCOMPARE(book.text("A3"), listing.window->sPeriodoContabil);
        // The three stored rows fill sheet rows 6 to 8, so the count lands on row 9. Both the
        // formula and its saved result, 3, are checked; the number format adds the "Total:"
        // prefix, leaving the cell a number.
        QCOMPARE(book.cell("A9").formula, QStringLiteral("ROWS(A6:A8)"));
        QCOMPARE(book.cell("A9").value, QStringLiteral("3"));
        QCOMPARE(book.cell("A9").numberFormat, QStringLiteral("\"Total:\"#,##0"));
    }

    void footerCountsWithThousandsSeparator()
    {
        ErrorsDatabase db;
        QList<Inconsistency> rows;
        // The count has to pass 999 for a separator to appear at all.
        for (int i = 0; i < 1001; ++i)
            rows.append({1, "01/12/2026", i, "NF SAIDA", "1", "x"});
        store(db, rows);
        ListingScope listing;
        QCOMPARE(listing.grid()->footerText(listing.grid()->column(0)),
                 QStringLiteral("Total:1.001"));
    }

    void longDescriptionIsCutInTheGrid()
    {
        ErrorsDatabase db;
        // 240 letters plus the 11 characters of "ção fiscal " make 251, so the cut at 250 falls
        // right after "fiscal". The accented letters come before the cut, so counting UTF-8 bytes
        // instead of characters would end the text two places earlier and fail.
        const QString description = QString(240, QLatin1Char('a')) + QStringLiteral("ção fiscal ")
                + QString(100, QLatin1Char('b'));
        store(db, {{1, "01/12/2026", 77, "NF SAIDA", "000123", description}});
        ListingScope listing;
        QCOMPARE(listing.cell(0, 5), description.left(250));
        // The report reads the whole description from the same rows.
        data::Query *query = listing.window->Q_Inconsistencia;
        // Only one row was stored, so the query's current record is the one just read from the
        // grid.
        QCOMPARE(query->fieldByName("DESCRICAO_ERRO")->asString(), description);
    }

    void companyLine_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("line");
        // The expected text keeps ã small: upper case is applied to the unaccented letters only.
        QTest::newRow("the current company's name in upper case")
                << 7 << QStringLiteral("MATADOURO SãO JOãO");
        QTest::newRow("company 0 is every company") << 0 << QStringLiteral("<Todas>");
    }
    void companyLine()
    {
        QFETCH(int, company);
        QFETCH(QString, line);
        ErrorsDatabase db(company);
        ListingScope listing;
        QCOMPARE(listing.window->sEmpresaContabil, line);
    }

    // "Imprime" to a file that cannot be written: the module's message reaches the exception
    // handler (the error window, once the listing is closed) and nothing is written.
    void printToAFileThatCannotBeWritten()
    {
        ErrorsDatabase db(7);
        store(db, {{7, "01/12/2026", 78, "NF ENTRADA", "000124", "Centro de custo inválido"}});
        QStringList errors;
        m_application->setExceptionHandler(
                [&errors](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        // Runs on every way out, including a failed check, since the handler writes into this
        // function's local list.
        const auto restore = qScopeGuard([this] { m_application->setExceptionHandler({}); });
        ListingScope listing;
        QTemporaryDir dir;
        // The folder "sem pasta" is never created inside the temporary directory, which is what
        // makes the file impossible to write.
        const QString path = dir.filePath(QStringLiteral("sem pasta/inconsistencias.pdf"));
        // Must exist before the click, which does not return until the modal dialog is closed. The
        // last printer entry is the one that prints to a file, and the widgets are looked up by
        // the object names Qt's own dialog gives them.
        ModalHandler<QPrintDialog> print([&path](QPrintDialog &dialog) {
            if (auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1);
            if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(path);
            dialog.accept();
        });
        listing.window->B_Imprime->click();
        QVERIFY(print.handled());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(),
                 QStringLiteral("O relatório não foi gravado: não foi possível gravar o arquivo \"%1\". "
                                "Verifique se a pasta existe e permite gravação e se há espaço em "
                                "disco, ou escolha outro arquivo.")
                         .arg(path));
    }

    // "Imprime": the print dialog, its printer sent to a PDF file; the file read back as text.
    void printedThroughThePrintDialog()
    {
        ErrorsDatabase db(7);
        QStringList words;
        // Each word has nine characters and a space after it, so a description cut at 250 would
        // end after palavra25 and lose the rest. The two-digit numbers keep one word from being
        // found inside another, as "palavra1" would be in "palavra10".
        for (int i = 1; i <= 45; ++i)
            words << QStringLiteral("palavra%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString description = words.join(' ') + QStringLiteral(" FIM-DA-DESCRIÇÃO");
        QVERIFY(description.size() > 250);
        store(db,
              {{7, "02/12/2026", 77, "NF SAIDA", "000123", description},
               {7, "01/12/2026", 78, "NF ENTRADA", "000124", "Centro de custo inválido"}});
        ListingScope listing;
        // Fixes the issue date so that the text can be compared on any day; the 15th is used by no
        // stored row.
        listing.window->Relatorio->setFixedPrintDate(QDate(2026, 12, 15));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("inconsistencias.pdf"));
        bool dialogShown = false;
        // Queued before the click, because click() blocks inside the dialog: the timer fires in
        // the dialog's own event loop, fills it in and accepts it. With no print dialog active it
        // only leaves dialogShown false.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            dialogShown = dialog != nullptr;
            if (!dialog)
                return;
            // Printed to a file, as a user would choose in the dialog.
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1);
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(path);
            dialog->accept();
        });
        listing.window->B_Imprime->click();
        QVERIFY(dialogShown);

        const QString text = pdfText(path);
        for (const QString &expected :
             {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
              QStringLiteral("MATADOURO SãO JOãO"), QStringLiteral("Período:"),
              listing.window->sPeriodoContabil, QStringLiteral("Espécie"),
              QStringLiteral("Documento"), QStringLiteral("Descrição"),
              QStringLiteral("Talqo - Sistemas Corporativos - RB"), QStringLiteral("Emissão:"),
              QStringLiteral("15/12/2026"), QStringLiteral("Pag.:")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // Date, then kind: the first of December first.
        QVERIFY(text.indexOf("000124") >= 0 && text.indexOf("000124") < text.indexOf("000123"));
        // The description printed whole, wrapped over several lines, every word in order.
        qsizetype at = text.indexOf("000123");
        for (const QString &word : words + QStringList {QStringLiteral("FIM-DA-DESCRIÇÃO")}) {
            // Searching starts where the previous word was found, so a word printed out of order
            // is missed. A missing word gives -1, which also fails the next > at check.
            const qsizetype next = text.indexOf(word, at);
            QVERIFY2(next > at, qPrintable(word + "\n" + text));
            at = next;
        }
        const qsizetype first = text.indexOf(words.first());
        // Two line breaks between the first word and the closing marker mean that the description
        // takes at least three lines.
        QVERIFY(text.mid(first, at - first).count('\n') >= 2);
    }

    void periodLine_data()
    {
        QTest::addColumn<QList<double>>("readings");
        QTest::addColumn<QString>("line");
        const QDate day(2026, 12, 14);
        QTest::newRow("both ends are the day of the listing")
                << QList<double> {dayCount(day, QTime(10, 0)), dayCount(day, QTime(10, 0, 1))}
                << QStringLiteral("14/12/2026 a 14/12/2026");
        // The two readings are only 200 ms apart but lie on different days, so each end of the
        // period must come from its own reading.
        QTest::newRow("second reading after midnight: two dates")
                << QList<double> {dayCount(day, QTime(23, 59, 59, 900)),
                                  dayCount(day.addDays(1), QTime(0, 0, 0, 100))}
                << QStringLiteral("14/12/2026 a 15/12/2026");
    }
    void periodLine()
    {
        QFETCH(QList<double>, readings);
        QFETCH(QString, line);
        ErrorsDatabase db;
        int next = 0;
        // Hands out the readings in order and then repeats the last: with two of them, successive
        // calls get index 0, 1, 1 and so on. It is installed before the listing is made, because
        // the period line is already filled in once create() returns.
        db.connection().session().clock
                = [&] { return readings.at(qMin(next++, int(readings.size()) - 1)); };
        ListingScope listing;
        QCOMPARE(listing.window->sPeriodoContabil, line);
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestProcessarContabilizacaoInconsistencia)
#include "tst_processarcontabilizacaoinconsistencia.moc"
