// Every user action of the deboning query window, with each of its statements failing in turn
// (its execution, each fetch of its rows, its commit): the data layer's fault switch makes the
// Nth one fail with a lost connection. For every case the error reaches the module's handler and
// the error window shows the server's wording; the grids hold the result before or nothing, never
// a part; the order and family labels agree with what is loaded; the session's key table holds
// no part of a selection; and a later search works.
//
// Each action is first run with the switch counting, which gives the number of cases and the
// screen the action ends on; then once per failing statement, each time on a new window.

#include "Application.h"
#include "CheckBox.h"
#include "DataGridView.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "FaultSwitch.h"
#include "FormatSettings.h"
#include "GridTreeView.h"
#include "GridExportActions.h"
#include "ModalDisplay.h"
#include "ModalHandler.h"
#include "OrdemProducaoLoad.h"
#include "OrdensTestData.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;
using data::FaultSwitch;
using Step = FaultSwitch::Step;

namespace {

const QDate March1(2025, 3, 1);
const QDate March31(2025, 3, 31);
// What the server's message function says for the fault planted: a row another session holds.
// (A lost connection would not do: its message is the client's own, the server being gone.)
constexpr int ResourceBusy = 54;
// Kept without the error number, because failOne() expects the technical message to be this text
// behind the prefix "ORA-00054: ".
const QString BusyText = QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired");
const QString ServerWording
        = QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes.");

// A result set as rows of cell texts; none while it is closed.
using Rows = std::optional<QStringList>;

// A null or inactive query gives nullopt, while an open one without rows gives an empty list; the
// checks in failOne() depend on telling the two apart. A row with the cells 1 and abc becomes
// "1|abc".
Rows rowsOf(const data::Query *query)
{
    if (!query || !query->isActive())
        return std::nullopt;
    QStringList rows;
    for (int row = 0; row < query->recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < query->fieldCount(); ++column)
            cells << query->value(row, column).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Used in failure messages: a closed result reads "closed" and an open one without rows reads
// "[]".
QString show(const Rows &rows)
{
    return rows ? QStringLiteral("[%1]").arg(rows->join(QStringLiteral("; ")))
                : QStringLiteral("closed");
}

// What the user sees of the window's results.
struct Screen
{
    // Indexed by tab, 0 to 3. The orders tab is index 4 and has no place here; ordem and itens
    // describe it instead.
    std::array<Rows, 4> grids; // the result tabs' grids
    std::array<Rows, 4> printed; // their print twins (the reprint tab prints its grid)
    bool printable = false;
    QString ordem; // the order's description
    Rows itens; // the order's items
    double familia = 0;
    QString familiaTexto;
    QStringList keyTable; // the session's key-table rows

    static Screen of(TF_ConsultaEntradaProducaoDesossa *w)
    {
        Screen s;
        // Read before the null check, so that rows left behind by a window that has closed are
        // still compared. The other members keep their defaults when there is no window.
        s.keyTable = keyTableRows();
        if (!w)
            return s;
        for (int tab = 0; tab < 4; ++tab) {
            s.grids[tab] = rowsOf(w->resultTab(tab)->screen);
            s.printed[tab] = rowsOf(w->resultTab(tab)->printed());
        }
        s.printable = w->b_imprime->isEnabled();
        s.ordem = w->Label3->text();
        s.itens = rowsOf(w->Q_ItensProduzidos);
        s.familia = w->NumEdit2->Value();
        s.familiaTexto = w->Label8->text();
        return s;
    }

    // This executes a statement of its own, so a Screen is taken only while the fault switch is
    // off. Otherwise the test's own query would be counted with the action's statements, or take
    // the fault meant for them.
    static QStringList keyTableRows()
    {
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        // Sorting by all four columns gives equal contents the same row order, so two snapshots
        // can be compared as plain lists.
        query.setSql({QStringLiteral("SELECT CHAVE, NUMERO, CARACTER, DATA FROM TALQO.CLAUSULA_IN ORDER BY 1, 2, 3, 4")});
        query.open();
        return *rowsOf(&query);
    }
};

// The error window's displays, answered at once.
struct ErrorDisplays
{
    ErrorDisplays()
    {
        // The hook captures this object, so the destructor has to clear it before the list it
        // appends to is gone.
        errors::ModalDisplay::setHook(
                [this](QWidget *, const QString &content) { shown << content; });
    }
    ~ErrorDisplays() { errors::ModalDisplay::setHook({}); }
    QStringList shown;
};

// One user action: what is done before it with the switch off, and the action itself.
struct Action
{
    // Chooses the test data: Results has weighings and lots for the result tabs, Orders has the
    // plant and its production orders. An action that sets nothing gets Results.
    enum Fixture { Results, Orders };
    Fixture fixture = Results;
    std::function<void(TF_ConsultaEntradaProducaoDesossa *)> setUp;
    // The window pointer is passed by reference because an action may change it: "open" turns null
    // into a window, "close" turns a window into null.
    std::function<void(TF_ConsultaEntradaProducaoDesossa *&)> act;
};

// The window on the test's database, with the module's services, shown and active.
TF_ConsultaEntradaProducaoDesossa *openWindow()
{
    auto *w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(
            DesossaServices::suite());
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    return w;
}

// The filters are set before the click, so that the search runs on them. Format item 0 is the
// analytic layout and 1 the synthetic one.
void searchMarch(TF_ConsultaEntradaProducaoDesossa *w, int tab, int formatItem)
{
    w->AdrockDateTimeEdit1->setDate(March1);
    w->AdrockDateTimeEdit2->setDate(March31);
    w->pgCtrl->setCurrentIndex(tab);
    w->cxRadioGroup1->setItemIndex(formatItem);
    w->B_Localiza->click();
}

// Types a number into a numeric field and leaves it with Tab, as the keyboard does.
void type(framework::TNumEdit *field, const QString &number, QWidget *next)
{
    // Focus is moved with setFocus() and the Tab reason rather than with a Tab key press, so the
    // caller's choice of next decides where it lands, not the window's tab order.
    field->setFocus(Qt::TabFocusReason);
    // Selecting and erasing the old content first keeps the digits from being added to it: typing
    // 57 over 50 must give 57.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, number);
    next->setFocus(Qt::TabFocusReason);
}

// Finds the action by its shortcut among the grid's child actions. The result is null when none
// has it, so the caller must check before triggering.
QAction *exportAction(ui::DataGridView *grid, const QKeySequence &shortcut)
{
    for (QAction *action : grid->findChildren<QAction *>())
        if (action->shortcut() == shortcut)
            return action;
    return nullptr;
}

} // namespace

// Lets Action travel through the test table with addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class TestFaultWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<ui::Application> m_application;
    // Receives the exported files and the printed PDF, and is removed with the test object.
    QTemporaryDir m_dir;
    // Counts the cases that passed, since everyStatementFails() returns before the increment when
    // one fails.
    int m_cases = 0;
    // One database per fixture, kept from row to row (building one takes most of a row's time):
    // every case compares what it finds with what it started from.
    std::unique_ptr<DesossaTestDatabase> m_db;
    std::optional<Action::Fixture> m_fixture;

    void useFixture(Action::Fixture fixture)
    {
        if (m_fixture == fixture)
            return;
        // The old database is dropped first. Assigning alone would build the new one while the old
        // one still existed, as make_unique runs before the assignment releases anything.
        m_db.reset();
        m_db = std::make_unique<DesossaTestDatabase>(
                fixture == Action::Results
                        ? DesossaTestDatabase::weighings() + DesossaTestDatabase::lots()
                        : DesossaTestDatabase::plant() + ordenstest::ordens());
        m_fixture = fixture;
    }

    // Runs the action from a new window; the window it ends with (null when it closed).
    TF_ConsultaEntradaProducaoDesossa *run(const Action &action, Screen &before)
    {
        // Only setUp runs here; the callers invoke act themselves once the snapshot is taken and
        // the switch is set. Statements of the set-up are therefore neither counted nor made to
        // fail. Without a setUp the window stays null.
        TF_ConsultaEntradaProducaoDesossa *w = nullptr;
        if (action.setUp) {
            w = openWindow();
            action.setUp(w);
        }
        before = Screen::of(w);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        // The application comes first because the error window and the error handler are both
        // attached to it. cleanupTestCase() goes the other way and frees the error window before
        // the application.
        m_application = std::make_unique<ui::Application>();
        errors::createErrorWindow(*m_application);
        errors::installErrorHandler(*m_application);
        // Answers the file question without a dialog. Only the name part of the proposal is kept,
        // so the export lands in the temporary directory whatever folder was proposed.
        ui::GridExportActions::setFileChooser([this](QWidget *, const QString &proposed,
                                                     const QString &) {
            return m_dir.filePath(QFileInfo(proposed).fileName());
        });
    }
    void cleanupTestCase()
    {
        // The chooser captures the test object, so it must not stay installed after the tests.
        ui::GridExportActions::setFileChooser({});
        errors::freeErrorWindow();
        m_application.reset();
        m_db.reset();
        qInfo("fault cases run: %d", m_cases);
    }
    // Runs after each row. A failed check returns from the test function at once, possibly with
    // the switch still armed, and this keeps the fault out of the next row.
    void cleanup() { FaultSwitch::disarm(); }

    void everyStatementFails_data()
    {
        QTest::addColumn<Action>("action");
        // The set-up has already made the same search, so the action repeats it over a loaded
        // grid. That lets a failure show whether the earlier rows survive whole or are cleared.
        const auto search = [](int tab, int formatItem) {
            Action a;
            a.setUp = [tab, formatItem](auto *w) { searchMarch(w, tab, formatItem); };
            a.act = [](auto *&w) { w->B_Localiza->click(); };
            return a;
        };
        // No setUp, so the case starts from a null window and the statements of creating and
        // showing the window are the ones that fail.
        Action open;
        open.act = [](auto *&w) { w = openWindow(); };
        QTest::newRow("open") << open;
        const QStringList tabs {"Entrada", "Produção", "Reprocesso", "Reimpressão"};
        for (int tab = 0; tab < 4; ++tab) {
            QTest::addRow("search %s, analytic", qPrintable(tabs[tab])) << search(tab, 0);
            QTest::addRow("search %s, synthetic", qPrintable(tabs[tab])) << search(tab, 1);
        }
        const auto clickBox = [](int formatItem, bool analiticaPeso) {
            Action a;
            a.setUp = [formatItem](auto *w) { searchMarch(w, 0, formatItem); };
            a.act = [analiticaPeso](auto *&w) {
                (analiticaPeso ? w->cbEntradaAnaliticaPeso : w->chkAgruparTaras)->click();
            };
            return a;
        };
        QTest::newRow("Entrada, analytic weight box") << clickBox(0, true);
        QTest::newRow("Entrada, analytic, tare grouping box") << clickBox(0, false);
        QTest::newRow("Entrada, synthetic, tare grouping box") << clickBox(1, false);
        // Starts on the synthetic layout (item 1) and switches to the analytic one (item 0),
        // without pressing the search button again.
        Action format;
        format.setUp = [](auto *w) { searchMarch(w, 1, 1); };
        format.act = [](auto *&w) { w->cxRadioGroup1->setItemIndex(0); };
        QTest::newRow("format changed on Produção") << format;
        Action tabChange;
        tabChange.setUp = [](auto *w) { searchMarch(w, 0, 1); };
        tabChange.act = [](auto *&w) { w->pgCtrl->setCurrentIndex(2); };
        QTest::newRow("tab changed to Reprocesso") << tabChange;

        Action familyLookup;
        familyLookup.setUp = [](auto *w) { searchMarch(w, 0, 1); };
        familyLookup.act = [](auto *&w) {
            // Set up before the click, because it has to answer the dialog that the click opens.
            ModalHandler<lookup::TF_PesquisaGlobal5Report> dialog(
                    [](lookup::TF_PesquisaGlobal5Report &d) { d.OK1->trigger(); });
            w->b_familia->click();
        };
        QTest::newRow("family lookup") << familyLookup;
        Action familyTyped;
        familyTyped.setUp = [](auto *w) { searchMarch(w, 0, 1); };
        familyTyped.act = [](auto *&w) { type(w->NumEdit2, QStringLiteral("20"), w->b_familia); };
        QTest::newRow("family code typed") << familyTyped;

        Action preview;
        preview.setUp = [](auto *w) { searchMarch(w, 0, 0); };
        preview.act = [](auto *&w) {
            ModalHandler<reports::TF_Preview> shown([](reports::TF_Preview &p) {
                // Either outcome ends the wait: the report has been executed, or the preview is no
                // longer visible. Waiting for Executed alone would run into the timeout when a
                // fault closes the preview.
                QTest::qWaitFor([&p] { return p.Executed || !p.isVisible(); });
            });
            w->b_imprime->click();
        };
        QTest::newRow("print preview") << preview;
        Action print;
        print.setUp = [](auto *w) { searchMarch(w, 1, 1); };
        print.act = [this](auto *&w) {
            const QString file = m_dir.filePath(QStringLiteral("producao.pdf"));
            ModalHandler<reports::TF_Preview> shown([file](reports::TF_Preview &p) {
                // When the report never became ready or the preview has closed, there is nothing
                // to print, so the print dialog is not asked for.
                if (!QTest::qWaitFor([&p] { return p.Executed || !p.isVisible(); })
                    || !p.isVisible())
                    return;
                ModalHandler<QPrintDialog> dialog([file](QPrintDialog &d) {
                    // The child names are those of Qt's own print dialog. Its last printer entry
                    // is printing to a file, so with three entries index 2 is chosen and no real
                    // printer is used.
                    if (auto *printers = d.findChild<QComboBox *>(QStringLiteral("printers")))
                        printers->setCurrentIndex(printers->count() - 1);
                    if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("filename")))
                        name->setText(file);
                    d.accept();
                });
                p.B_Imprime->click();
            });
            w->b_imprime->click();
        };
        QTest::newRow("print to a file") << print;
        const auto exportTo = [](int tab, bool workbook) {
            Action a;
            a.setUp = [tab](auto *w) { searchMarch(w, tab, 0); };
            a.act = [tab, workbook](auto *&w) {
                ui::DataGridView *grid = w->resultTab(tab)->grid;
                QAction *action = exportAction(grid,
                                               workbook ? ui::GridExportActions::excelShortcut()
                                                        : ui::GridExportActions::csvShortcut());
                // QVERIFY returns from this lambda only. The failure is recorded and the null
                // action is not triggered, but the test function itself goes on.
                QVERIFY(action);
                action->trigger();
            };
            return a;
        };
        QTest::newRow("export Entrada to a workbook") << exportTo(0, true);
        QTest::newRow("export Reimpressão to CSV") << exportTo(3, false);
        Action close;
        close.setUp = [](auto *w) { searchMarch(w, 0, 1); };
        close.act = [](auto *&w) {
            // Closing comes before deleting, so that the window's close handling runs as it does
            // for the user. The pointer is then nulled, which makes the later delete in the test
            // harmless.
            w->close();
            delete w;
            w = nullptr;
        };
        QTest::newRow("close") << close;

        // The window must be active before type() is used, since focus changes and key presses in
        // the orders tab depend on it.
        const auto ordersTab = [](auto *w) {
            QVERIFY(QTest::qWaitForWindowActive(w));
            w->AdrockDateTimeEdit1->setDate(March1);
            w->AdrockDateTimeEdit2->setDate(March31);
            w->pgCtrl->setCurrentIndex(4);
        };
        Action typed;
        typed.fixture = Action::Orders;
        typed.setUp = ordersTab;
        typed.act = [](auto *&w) {
            type(w->NumEdit1, QStringLiteral("50"), w->cxGrid5DBBandedTableView1->treeView());
        };
        QTest::newRow("order typed") << typed;
        Action another;
        another.fixture = Action::Orders;
        // Order 50 is loaded with the switch off, so only the statements of replacing it with 57
        // can fail.
        another.setUp = [ordersTab](auto *w) {
            ordersTab(w);
            type(w->NumEdit1, QStringLiteral("50"), w->cxGrid5DBBandedTableView1->treeView());
        };
        another.act = [](auto *&w) {
            type(w->NumEdit1, QStringLiteral("57"), w->cxGrid5DBBandedTableView1->treeView());
        };
        QTest::newRow("another order typed over a loaded one") << another;
        Action f3;
        f3.fixture = Action::Orders;
        f3.setUp = ordersTab;
        f3.act = [](auto *&w) {
            ModalHandler<lookup::TF_PesquisaGlobal5> dialog([](lookup::TF_PesquisaGlobal5 &d) {
                d.activateWindow();
                (void)QTest::qWaitForWindowActive(&d);
                d.Word_Search->setText(QStringLiteral("TRASEIRO 06"));
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
            });
            // The key goes to the number field, so the field gets the focus first, as it would
            // have when the user presses F3.
            w->NumEdit1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->NumEdit1, Qt::Key_F3);
        };
        QTest::newRow("order picked with F3") << f3;
    }

    void everyStatementFails()
    {
        QFETCH(Action, action);
        useFixture(action.fixture);

        // The action without failures: how many statements it runs, and where it ends.
        Screen before;
        TF_ConsultaEntradaProducaoDesossa *w = run(action, before);
        FaultSwitch::Counts counts;
        Screen after;
        Screen searchedAfter; // a search run once the action is done
        TFiltroDesossa filtroAfter;
        {
            ErrorDisplays errors;
            // Counting starts after run(), so the numbers cover the action alone and match the
            // positions that failOne() arms later.
            FaultSwitch::countOnly();
            action.act(w);
            counts = FaultSwitch::counts();
            FaultSwitch::disarm();
            QVERIFY2(errors.shown.isEmpty(), qPrintable(errors.shown.join('\n')));
            after = Screen::of(w);
            if (w) {
                // The filters are taken before the extra search, as the action left them;
                // failOne() uses them to decide whether its own later search is comparable.
                filtroAfter = w->Filtro();
                w->B_Localiza->click();
                QVERIFY2(errors.shown.isEmpty(), qPrintable(errors.shown.join('\n')));
                searchedAfter = Screen::of(w);
            }
        }
        delete w;
        qInfo("%s: %d executions, %d fetches, %d commits", QTest::currentDataTag(),
              counts.executions, counts.fetches, counts.commits);

        // Each kind of step has its own numbering from 1. With 3 executions, 5 fetches and 1
        // commit, the action is repeated 9 times; a kind with a count of 0 adds no case.
        for (const Step step : {Step::Execute, Step::Fetch, Step::Commit}) {
            for (int nth = 1; nth <= counts.of(step); ++nth) {
                const QString name = QStringLiteral("%1 %2 of %3")
                                             .arg(FaultSwitch::stepName(step))
                                             .arg(nth)
                                             .arg(counts.of(step));
                failOne(action, step, nth, before, after, {searchedAfter, filtroAfter}, name);
                // A failed check inside failOne() only returns from that method, so the loop has
                // to ask for the failure and stop by itself.
                if (QTest::currentTestFailed())
                    return;
                ++m_cases;
            }
        }
    }

private:
    // What a search run after the action, without failures, shows, and the filters it ran with.
    struct LaterSearch
    {
        Screen screen;
        TFiltroDesossa filtro;
    };

    void failOne(const Action &action, Step step, int nth, const Screen &before,
                 const Screen &after, const LaterSearch &expected, const QString &name)
    {
        Screen start;
        TF_ConsultaEntradaProducaoDesossa *w = run(action, start);
        // Captured by reference, so the guard deletes the window the pointer holds at the end: one
        // that the action opened is freed, and one that it closed is not deleted twice.
        const auto closeWindow = qScopeGuard([&w] { delete w; });
        // The comparisons below are only meaningful if this window starts with the same grids as
        // the run without failures.
        QCOMPARE(start.grids, before.grids);
        ErrorDisplays errors;
        // Armed after the set-up, so nth counts the action's statements from 1.
        FaultSwitch::arm({step, nth, ResourceBusy, BusyText});
        try {
            action.act(w);
        } catch (const std::exception &error) {
            QFAIL(qPrintable(name + ": an exception got past the handler: " + error.what()));
        } catch (...) {
            QFAIL(qPrintable(name + ": an exception got past the handler"));
        }
        // Without this check, a case whose statement was never reached would pass as if the
        // failure had been handled.
        QVERIFY2(FaultSwitch::fired(), qPrintable(name + ": the statement did not run"));
        FaultSwitch::disarm();
        // Exactly one display is accepted: silence fails, and so does the same error shown twice.
        QVERIFY2(errors.shown == QStringList {ServerWording},
                 qPrintable(name + ": the error window showed [" + errors.shown.join("; ") + "]"));
        QCOMPARE(errors::F_Erro->sMensagemTecnica, QStringLiteral("ORA-00054: ") + BusyText);
        // Emptied so that the check after the later search sees that search's errors alone.
        errors.shown.clear();

        const Screen now = Screen::of(w);
        for (int tab = 0; tab < 4; ++tab) {
            // Grid and print twin must be in the same state. New rows on screen with the old ones
            // still in the twin match neither kept nor done, and fail unless old and new are
            // equal.
            const bool kept = now.grids[tab] == before.grids[tab] && now.printed[tab] == before.printed[tab];
            const bool done = now.grids[tab] == after.grids[tab] && now.printed[tab] == after.printed[tab];
            // Empty means both are closed; an open result without rows does not count as empty
            // here.
            const bool empty = !now.grids[tab] && !now.printed[tab];
            QVERIFY2(kept || done || empty,
                     qPrintable(QStringLiteral("%1: tab %2 holds %3, printing %4 (before %5, after %6)")
                                        .arg(name)
                                        .arg(tab)
                                        .arg(show(now.grids[tab]), show(now.printed[tab]),
                                             show(before.grids[tab]), show(after.grids[tab]))));
        }
        // Printing must be enabled exactly when the current tab's grid is open and has at least
        // one row. The orders tab, index 4, is left out.
        if (w && w->pgCtrl->currentIndex() < 4) {
            const Rows &grid = now.grids[w->pgCtrl->currentIndex()];
            QVERIFY2(now.printable == (grid && !grid->isEmpty()),
                     qPrintable(name + ": printing does not follow the grid"));
        }
        // Compared as a pair, so the description of order 50 over the items of 57 fails although
        // each half is valid alone. A blank label over closed items is accepted.
        const auto order = std::pair(now.ordem, now.itens);
        QVERIFY2(order == std::pair(before.ordem, before.itens)
                         || order == std::pair(after.ordem, after.itens)
                         || order == std::pair(QString(), Rows()),
                 qPrintable(QStringLiteral("%1: the order tab shows '%2' over %3")
                                    .arg(name, now.ordem, show(now.itens))));
        // The last alternative allows the new code with no description. Code 20 beside the text of
        // the previous family is not accepted, unless the action without failures ended that way.
        const auto family = std::pair(now.familia, now.familiaTexto);
        QVERIFY2(family == std::pair(before.familia, before.familiaTexto)
                         || family == std::pair(after.familia, after.familiaTexto)
                         || family == std::pair(after.familia, QString()),
                 qPrintable(QStringLiteral("%1: family %2 shown as '%3'")
                                    .arg(name)
                                    .arg(now.familia)
                                    .arg(now.familiaTexto)));
        // With two rows before and three after, a table left with one row fails: it must match
        // either snapshot or be empty.
        QVERIFY2(now.keyTable == before.keyTable || now.keyTable == after.keyTable
                         || now.keyTable.isEmpty(),
                 qPrintable(name + ": the key table holds " + now.keyTable.join("; ")));

        if (!w)
            return;
        // A later search works: on the filters the action left, what the same search shows after
        // the action run without failures.
        const TFiltroDesossa &filtroAfter = expected.filtro;
        w->B_Localiza->click();
        QVERIFY2(errors.shown.isEmpty(), qPrintable(name + ": the later search failed: "
                                                    + errors.shown.join("; ")));
        const Screen later = Screen::of(w);
        const TFiltroDesossa filtro = w->Filtro();
        // The failure may have stopped the action before it changed a filter, and then the two
        // searches may rightly differ. In that case the grid only has to be open; its rows are
        // compared when these four filters agree.
        const bool sameFilters = filtro.CODIGO_FAMILIA == filtroAfter.CODIGO_FAMILIA
                && filtro.FORMATO == filtroAfter.FORMATO
                && filtro.EntradaAnaliticaPeso == filtroAfter.EntradaAnaliticaPeso
                && filtro.AgruparTaras == filtroAfter.AgruparTaras;
        const int tab = w->pgCtrl->currentIndex();
        if (tab < 4) {
            QVERIFY2(later.grids[tab], qPrintable(name + ": the later search left the grid closed"));
            if (sameFilters)
                QCOMPARE(later.grids[tab], expected.screen.grids[tab]);
        } else if (w->NumEdit1->Value() == 0 || w->Label3->text() == OrdemProducaoLoad::Nenhuma) {
            // With no order number, or with the label saying none was found, there is no order to
            // compare, so the check is that none is still pending.
            QVERIFY2(!w->ordemPendente(), qPrintable(name));
        } else {
            // With an order loaded, the search must bring back the same description and items as
            // after the action without failures.
            QCOMPARE(later.ordem, expected.screen.ordem);
            QCOMPARE(later.itens, expected.screen.itens);
        }
    }
};

QTEST_MAIN(TestFaultWalk)
#include "tst_faultwalk.moc"
