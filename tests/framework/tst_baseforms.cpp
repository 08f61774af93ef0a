/*
 * Drives the base forms as a user would, with key presses, clicks and menu triggers, and checks
 * what the window did afterwards. Most of the interactive tests share one derived window whose
 * handlers append to a log, so the order of entries shows the path an action took through the base
 * class. Beeps go to a counter through a hook that is installed once and zeroed before each test
 * row. The sorting tests need no visible window: they pass a fake query to the form and compare
 * the SQL lines it leaves behind.
 */
#include "../lookup/FakeQuery.h"

#include "Application.h"
#include "DataGridView.h"
#include "GridTreeView.h"
#include "EnterAsTab.h"
#include "MarkerStatement.h"
#include "MessageRecorder.h"
#include "SpeedButton.h"
#include "SystemBeep.h"
#include "TF_Consult_Form5.h"
#include "TNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace talqo::framework;
using talqo::ui::Abort;
using talqo::ui::Application;
using talqo::ui::SystemBeep;

namespace {
// A query window as the suite's windows derive it: its controls in the client area and handlers
// redefined under the same names, each calling the base's first.
class QueryWindow : public TF_Consult_Form5
{
public:
    // The controls already exist when the body runs, because their member initialisers come first.
    // Adding them to the layout of the client area hands their ownership to the window, so nothing
    // here deletes them. They are added in the order in which the Enter tests expect the focus to
    // travel: edit, number, memo.
    QueryWindow()
    {
        auto *layout = new QVBoxLayout(clientArea());
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(number),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(last)})
            layout->addWidget(w);
        // Three columns and two rows are the least the grid tests can use: they start in row 1 and
        // move between columns 0 and 2.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        // Without this target the grid would not be marked for column movement, which the plain
        // grid tests rely on when they press Enter.
        talqo::ui::EnterAsTab::setTarget(grid, talqo::ui::EnterAsTab::Target::GridColumn);
        number->setObjectName("NumEdit1");
        // Leaving the number box is logged next to the handlers, so a test can tell whether the
        // exit came before or after a search.
        connect(number, &TNumEdit::OnExit, this, [this] { log << "NumEdit1Exit"; });
        resize(400, 400);
    }

    QLineEdit *edit = new QLineEdit;
    TNumEdit *number = new TNumEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QTableView *grid = new QTableView;
    QLineEdit *last = new QLineEdit;
    QStandardItemModel model;
    QStringList log;
    // Points to a counter owned by the test, because the window itself is gone by the time the
    // count is read. Null means that nobody is counting.
    int *destroyedCount = nullptr;
    // Checked before abortInSearch, so with both flags set the runtime_error is the one thrown.
    bool throwInSearch = false;
    bool abortInSearch = false;

protected:
    void FormCreate() override
    {
        TF_Consult_Form5::FormCreate();
        log << "FormCreate";
    }
    void FormShow() override
    {
        TF_Consult_Form5::FormShow();
        log << "FormShow";
    }
    void FormDestroy() override
    {
        TF_Consult_Form5::FormDestroy();
        if (destroyedCount)
            ++*destroyedCount;
    }
    // Logs before calling the base, because the base call leads to the close. With the two lines
    // swapped, "close" would stand in front of "B_SairClick" and the Esc test would fail.
    void B_SairClick() override
    {
        log << "B_SairClick";
        TF_Consult_Form5::B_SairClick();
    }
    // Logs after the base call, so anything the base sets off, such as the number box losing the
    // focus, appears in the log ahead of "search". The exceptions are thrown last, when the entry
    // is already there for the test to wait on.
    void B_LocalizaClick() override
    {
        TF_Consult_Form5::B_LocalizaClick();
        log << "search";
        if (throwInSearch)
            throw std::runtime_error("ORA-01722: invalid number");
        if (abortInSearch)
            throw Abort();
    }
    void closeEvent(QCloseEvent *event) override
    {
        log << "close";
        TF_Consult_Form5::closeEvent(event);
    }
};
} // namespace

// Qt Test runs the private slots in order of declaration. A slot named like another plus _data
// fills the table for it, and the test then runs once per row, with a new window built in its
// body.
class TestBaseForms : public QObject
{
    Q_OBJECT
private:
    int m_beeps = 0;

    // Focus checks through QApplication::focusWidget() need an active window, so a plain show() is
    // not enough. QVERIFY returns from the function it stands in: a failed wait is recorded, but
    // the calling test carries on.
    static void showActive(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any form exists, so that number boxes created later meet the comma as the
        // default locale's decimal separator.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        SystemBeep::setHook([this] { ++m_beeps; });
    }
    // Runs before each data row as well as each plain test, so a beep count never carries over
    // from the previous row.
    void init() { m_beeps = 0; }

    void globalFormSettings()
    {
        TF_Global_Form5 form;
        QCOMPARE(form.windowTitle(), QString("<Inserir um Título>"));
        QCOMPARE(form.size(), QSize(398, 210));
        // Equal minimum and maximum sizes are what makes this form fixed in size; the single form
        // is checked for the opposite.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.font().family(), QString("Liberation Sans"));
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(form.palette().color(QPalette::WindowText), QColor(Qt::white));
        // The geometries below are read after show(), once the toolbar has been laid out. The
        // strips stack from the top: 5 pixels of top bar, then the toolbar from 5 to 35. The bevel
        // starts at 34, overlaps the toolbar by one row and ends at 34 + 3 = 37, the panel's
        // height.
        form.show();
        QCOMPARE(form.Panel_ToolBar->geometry(), QRect(0, 0, 398, 37));
        QCOMPARE(form.Panel_TopToolBar->geometry(), QRect(0, 0, 398, 5));
        QCOMPARE(form.ToolBar1->geometry(), QRect(0, 5, 398, 30));
        QCOMPARE(form.Panel_Separator_1->width(), 1);
        QCOMPARE(form.Bevel_Panel->geometry(), QRect(0, 34, 398, 3));
        QCOMPARE(form.ToolBar1->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // The positions follow from the widths: 1 + 65 = 66 is where the 8 pixel spacer starts, 66
        // + 8 = 74 is the second button, and each further one is 65 on: 139, 204, 269. Changing
        // one width shifts every later row.
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("B_Sair") << "B_Sair" << "&Sair" << "Fechar a janela" << 1 << false;
        QTest::newRow("B_Localiza") << "B_Localiza" << "&Localizar" << "Localiza um registro" << 74 << false;
        QTest::newRow("b_detalhe") << "b_detalhe" << "&Detalhes" << "Exibir detalhes do item selecionado" << 139 << false;
        QTest::newRow("b_imprime") << "b_imprime" << "&Imprime" << "Imprimir os dados da consulta" << 204 << false;
        QTest::newRow("b_grafico") << "b_grafico" << "&Gráfico" << "Exibir o gráfico da consulta" << 269 << true;
    }
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(int, left);
        QFETCH(bool, hidden);
        TF_Consult_Form5 form;
        QCOMPARE(form.windowTitle(), QString("F_Consult_Form5"));
        auto *button = form.ToolBar1->findChild<talqo::ui::SpeedButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->geometry().left(), left);
        QCOMPARE(button->size(), QSize(65, 26));
        QVERIFY(button->isFlat());
        QVERIFY(button->font().bold());
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        // A button that takes no focus leaves it in the edited box when clicked, so the search has
        // to move the focus away by itself, as localizarTakesTheFocusAwayFirst checks.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // isHidden() reports an explicit hide, so it tells the buttons apart although this form is
        // never shown. isVisible() would be false for every row here.
        QCOMPARE(button->isHidden(), hidden);
        QCOMPARE(form.ToolButton1->geometry().left(), 66);
        QCOMPARE(form.ToolButton1->width(), 8);
    }

    void singleFormSettings()
    {
        TF_Single_Form5 form;
        QCOMPARE(form.B_Sair->toolTip(), QString("Fechar a tela"));
        QVERIFY(form.minimumSize() != form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(form.palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(form.Sair1->text(), QString("&Sair"));
        // This shortcut is the link between the Esc key and the click handler that the Esc tests
        // look for in the log.
        QCOMPARE(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(form.PopupMenu3->actions().contains(form.Sair1));
        TF_Consult_Form5 consult;
        QVERIFY(consult.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("edit box") << "edit" << "number";
        QTest::newRow("numeric edit, no beep") << "number" << "memo";
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QueryWindow w;
        showActive(&w);
        // The rows carry names instead of pointers because the table is filled before the window
        // of the test exists.
        QWidget *start = from == "edit" ? static_cast<QWidget *>(w.edit) : w.number;
        QWidget *next = to == "number" ? static_cast<QWidget *>(w.number) : w.memo;
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(w.edit->text(), QString());
        // The number box's own key rules answer Enter with a beep, so a count of zero shows that
        // the key was turned into a focus move before those rules saw it.
        QCOMPARE(m_beeps, 0);
    }

    void enterInAMemoStartsANewLine()
    {
        QueryWindow w;
        showActive(&w);
        w.memo->setFocus();
        QTest::keyClicks(w.memo, "a");
        QTest::keyClick(w.memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.memo);
        QCOMPARE(w.memo->toPlainText(), QString("a\n"));
    }

    void enterInThePlainGridMovesTheColumn_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("next column") << 0 << 1;
        // From column 2 of row 1 the current cell goes to column 0 of the same row, not to row 2
        // and not to the next control.
        QTest::newRow("last column wraps to the first of the row") << 2 << 0;
    }
    void enterInThePlainGridMovesTheColumn()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QueryWindow w;
        showActive(&w);
        w.grid->setFocus();
        w.grid->setCurrentIndex(w.model.index(1, from));
        QTest::keyClick(w.grid, Qt::Key_Return);
        QCOMPARE(w.grid->currentIndex(), w.model.index(1, to));
        QCOMPARE(QApplication::focusWidget(), w.grid);
    }

    // The counterpart of the plain grid: no target is set here, and Enter must neither move the
    // current cell nor pass the focus on to the line edit placed behind the grid.
    void enterInADataGridKeepsItsOrdinaryMeaning()
    {
        TF_Single_Form5 form;
        auto *layout = new QVBoxLayout(form.clientArea());
        auto *grid = new talqo::ui::DataGridView;
        auto *after = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(after);
        QStandardItemModel model(3, 2);
        grid->treeView()->setModel(&model); // rows without a database; Enter is all that matters
        showActive(&form);
        grid->treeView()->setFocus();
        grid->treeView()->setCurrentIndex(model.index(1, 0));
        QTest::keyClick(grid->treeView(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), grid->treeView());
        QCOMPARE(grid->treeView()->currentIndex(), model.index(1, 0));
    }

    void escClosesByTheSameRoadAsB_Sair_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("edit box") << "edit";
        QTest::newRow("numeric edit") << "number";
        QTest::newRow("memo") << "memo";
        QTest::newRow("grid") << "grid";
    }
    void escClosesByTheSameRoadAsB_Sair()
    {
        QFETCH(QString, control);
        QueryWindow w;
        showActive(&w);
        QWidget *focused = nullptr;
        if (control == "edit")
            focused = w.edit;
        else if (control == "number")
            focused = w.number;
        else if (control == "memo")
            focused = w.memo;
        else
            focused = w.grid;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        // The log also holds entries from creating and showing the window, so the comparison
        // starts at the click. It is exact from there on: one click, one close, and nothing logged
        // behind them, not even the number box's exit.
        QCOMPARE(w.log.mid(w.log.indexOf("B_SairClick")), (QStringList{"B_SairClick", "close"}));
        QVERIFY(!w.isVisible());
        QCOMPARE(m_beeps, 0);
    }

    void menuItemClicksB_Sair()
    {
        QueryWindow w;
        showActive(&w);
        w.Sair1->trigger();
        QVERIFY(w.log.contains("B_SairClick"));
        QVERIFY(!w.isVisible());
    }

    void localizarTakesTheFocusAwayFirst()
    {
        QueryWindow w;
        showActive(&w);
        w.number->setFocus(Qt::TabFocusReason);
        // Drops the entries made while the window opened, so the next comparison covers the click
        // alone.
        w.log.clear();
        w.B_Localiza->click();
        QCOMPARE(w.log, (QStringList{"NumEdit1Exit", "search"}));
        QVERIFY(!w.focusWidget());
    }

    // The two rows separate an ordinary exception, whose text must arrive at the installed
    // handler, from Abort, which must end the action without a trace. Neither may produce a
    // message in the recorder.
    void handlerExceptionsReachTheApplication_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("handled");
        QTest::newRow("error reaches the replaced handler") << false << QStringList{"ORA-01722: invalid number"};
        QTest::newRow("silent abort reaches nothing") << true << QStringList{};
    }
    void handlerExceptionsReachTheApplication()
    {
        QFETCH(bool, abort);
        QFETCH(QStringList, handled);
        talqo::ui::MessageRecorder recorder;
        Application app;
        QStringList seen;
        app.setExceptionHandler([&](const std::exception &e) { seen << Application::messageOf(e); });
        auto *w = new QueryWindow;
        w->throwInSearch = !abort;
        w->abortInSearch = abort;
        showActive(w);
        // Alt+L is the mnemonic of "&Localizar", so the exception is thrown while Qt delivers an
        // event and not in a call made directly by the test.
        QTest::keyClick(w->edit, Qt::Key_L, Qt::AltModifier);
        // A mnemonic animates the click: it lands a moment later.
        QTRY_COMPARE(w->log.last(), QString("search"));
        QCOMPARE(seen, handled);
        QVERIFY(recorder.messages().isEmpty());
        QVERIFY(app.windows().contains(w)); // freed with the application
    }

    void lifecycleHandlers()
    {
        int destroyed = 0;
        // Create returns with FormCreate already run on the finished object. A virtual call from
        // the base constructor could not reach the override in QueryWindow, and the log would stay
        // empty.
        auto *w = TF_Single_Form5::Create<QueryWindow>();
        w->destroyedCount = &destroyed;
        QCOMPARE(w->log, QStringList{"FormCreate"});
        w->show();
        w->hide();
        w->show();
        QCOMPARE(w->log, (QStringList{"FormCreate", "FormShow", "FormShow"}));
        // The release is deferred: the count is still 0 straight after the call and becomes 1 once
        // the event loop turns. From then on w must not be touched, so the test reads its own
        // counter.
        Application::releaseLater(w);
        QCOMPARE(destroyed, 0);
        QTRY_COMPARE(destroyed, 1);
    }

    void applicationFreesItsWindowsThroughTheirReleaseHandling()
    {
        int destroyed = 0;
        // A QPointer turns null when its object is destroyed, so it can be asked about the window
        // after the inner scope has ended.
        QPointer<QueryWindow> w;
        {
            Application app;
            w = new QueryWindow;
            w->destroyedCount = &destroyed;
        }
        QVERIFY(w.isNull());
        // A count of 1 means FormDestroy ran while the window was still whole, since a virtual
        // call from the base destructor would not reach the override, and that it did not run
        // twice.
        QCOMPARE(destroyed, 1);
    }

    void cliqueTitulo_data()
    {
        // The rows spell out full SQL line lists. The filter marker is added together with the
        // ordering marker when both are absent; where they exist they are kept, and the lines
        // behind the ordering marker give way to one new ORDER BY.
        const QString W = talqo::lookup::MarkerStatement::FilterMarker;
        const QString O = talqo::lookup::MarkerStatement::OrderMarker;
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("no ordering marker gains filter marker, marker and ordering")
                << QStringList{"select * from t", "where a = :a"} << "NOME"
                << QStringList{"select * from t", "where a = :a", W, O, "ORDER BY \"NOME\""};
        QTest::newRow("everything from the last ordering marker is replaced")
                << QStringList{"select 1", W, O, "ORDER BY \"X\"", "written behind"} << "NOME"
                << QStringList{"select 1", W, O, "ORDER BY \"NOME\""};
        QTest::newRow("double quote in the name is doubled")
                << QStringList{"select 1", W, O} << "Nº \"OP\"" << QStringList{"select 1", W, O, "ORDER BY \"Nº \"\"OP\"\"\""};
    }
    void cliqueTitulo()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, field);
        QFETCH(QStringList, after);
        TF_Consult_Form5 form;
        FakeQuery query;
        query.setSql(before);
        // Changing the SQL must not lose the parameters: the value set here has to be present when
        // the query is opened again.
        query.setParameter("a", 3);
        form.CliqueTitulo(query, field);
        QCOMPARE(query.sql(), after);
        QVERIFY(query.isOpen);
        QCOMPARE(query.openedParameters.last().value("a").toInt(), 3);
        QVERIFY(!QApplication::overrideCursor());
    }

    void cliqueTituloFailureRestoresTheCursorAndKeepsTheOrdering()
    {
        TF_Consult_Form5 form;
        FakeQuery query;
        query.setSql({"select 1"});
        // The name is quoted just as it will stand in the ORDER BY line for the field BAD, so it
        // matches the new ordering and not the original "select 1".
        query.failMarker = "\"BAD\"";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.CliqueTitulo(query, "BAD"));
        QVERIFY(!QApplication::overrideCursor());
        // The failed ordering stays in the SQL; the call restores the cursor but does not put the
        // old lines back.
        QCOMPARE(query.sql().last(), QString("ORDER BY \"BAD\""));
    }
};

QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
