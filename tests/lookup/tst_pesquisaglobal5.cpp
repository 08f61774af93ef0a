/*
 * Runs the search dialogs TF_PesquisaGlobal5 and TF_PesquisaGlobal2 against one shared table of
 * families and checks what Open hands back. A test gives whenShown the user's steps first and then
 * calls Open, because the steps have to run while Open is still waiting. What the steps see is
 * copied into locals and compared once Open has returned. A null result stands for a dialog left
 * without an accepted row. The tests share the same rows, so the expected counts hold only as long
 * as no test writes to the table.
 */
#include "LookupTestSupport.h"

#include "Application.h"
#include "DataError.h"
#include "EngineError.h"
#include "MarkerStatement.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SpeedButton.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace talqo;
using lookup::TF_PesquisaGlobal2;
using lookup::TF_PesquisaGlobal5;

namespace {
// The two columns make 1 and 2 the valid positions for Open, and 3 the first one past the end.
// There is no ORDER BY here, so tests that address a row by number rely on the table listing code
// 10 first, 20 second and so on.
const QString FamilySql = QStringLiteral(
        "SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Descrição\" FROM TALQO_PCP.FAMILIA");

// Turns a result into something QCOMPARE can hold against a data table entry: a null becomes an
// invalid QVariant, equal to the QVariant() of the cancel cases, and a value becomes text, so code
// 10 compares equal to "10".
QVariant plain(const data::Variant &value)
{
    return value.isNull() ? QVariant() : QVariant(value.toString());
}
} // namespace

// The first group of slots covers TF_PesquisaGlobal5, the plainDialog group covers
// TF_PesquisaGlobal2 and where it behaves differently. QtTest finds the tests as private slots and
// pairs a slot with its _data namesake, so both names must change together.
class tst_PesquisaGlobal5 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void searchFromTheWordBox_data();
    void searchFromTheWordBox();
    void searchWithEmptyWord_data();
    void searchWithEmptyWord();
    void typedWordNeverChangesTheStatement();
    void keysAcceptAndCancel_data();
    void keysAcceptAndCancel();
    void titleClickOrdersAndKeepsTheSearch();
    void rowIdHiddenButReturned();
    void initialOrderingThenTitleClick();
    void reopeningSelectsThePreviousWord();
    void singleStyleShowsRowsOnly();
    void refusedStatementAndBadPositionsReachTheCaller();

    void plainDialogShowsSingleRowWithoutAccepting();
    void plainDialogEnterOnThePanelSearches();
    void plainDialogRowIdIsOrdinary();

private:
    // Members are destroyed in reverse order, so the database goes away before the application
    // object it was created after.
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<LookupDatabase> m_db;
};

void tst_PesquisaGlobal5::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_db = std::make_unique<LookupDatabase>(familyRows());
}

// QtTest calls this after each test and after each data row, so events still queued by one dialog
// are handled before the next one opens.
void tst_PesquisaGlobal5::cleanup()
{
    QCoreApplication::processEvents();
}

// The rows give what is typed and the outcome. A found count of exactly one is the special case:
// the dialog accepts that row by itself, while zero or several leave it open with a null result.
void tst_PesquisaGlobal5::searchFromTheWordBox_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("operatorWord");
    QTest::addColumn<QString>("caseMode");
    QTest::addColumn<int>("rows"); // rows left when the dialog stays open
    QTest::addColumn<QVariant>("result"); // the accepted code when one row was found

    QTest::newRow("one row closes the dialog with it") << "alca"
                                                       << "Iniciado"
                                                       << "RadioMaiuscula" << 1 << QVariant("10");
    QTest::newRow("no row leaves the dialog open") << "xyz"
                                                   << "Iniciado"
                                                   << "RadioMaiuscula" << 0 << QVariant();
    // The word is put in capitals and matched as a beginning, which finds CORTE 100%, CORTE 1000,
    // CORTE_A and CORTEXA.
    QTest::newRow("two or more rows leave the dialog open") << "corte"
                                                            << "Iniciado"
                                                            << "RadioMaiuscula" << 4 << QVariant();
    // The percent sign in the middle stands for any run of characters, so both CORTE 100% and
    // CORTE 1000 match. Taken literally it would match neither.
    QTest::newRow("% typed keeps its wildcard meaning") << "CORTE 1%0"
                                                        << "Iniciado"
                                                        << "RadioIdentico" << 2 << QVariant();
    // The underscore stands for any single character, so CORTEXA is found along with CORTE_A. An
    // escaped underscore would leave one row and close the dialog.
    QTest::newRow("_ typed keeps its wildcard meaning") << "CORTE_A"
                                                        << "Iniciado"
                                                        << "RadioIdentico" << 2 << QVariant();
    QTest::newRow("Finalizado matches the end") << "HA"
                                                << "Finalizado"
                                                << "RadioMaiuscula" << 1 << QVariant("30");
    QTest::newRow("Contendo matches inside") << "cat"
                                             << "Contendo"
                                             << "RadioMaiuscula" << 1 << QVariant("10");
    QTest::newRow("Idêntico compares the word as typed") << "alcatra"
                                                         << "Iniciado"
                                                         << "RadioIdentico" << 0 << QVariant();
    // Both sides have to be lowered: alcatra equals the lowered ALCATRA, but the word as typed
    // would not equal a lowered column.
    QTest::newRow("Minúsculas lowers column and word") << "ALCATRA"
                                                       << "="
                                                       << "RadioMinuscula" << 1 << QVariant("10");
    // Only the unaccented letters are raised, so the word becomes ACéM, which differs from the
    // stored ACÉM. The next row types the capital É and finds code 20.
    QTest::newRow("an accented letter typed small stays small under Maiúsculas")
            << "acém"
            << "="
            << "RadioMaiuscula" << 0 << QVariant();
    QTest::newRow("the same word in capitals finds it") << "ACÉM"
                                                        << "="
                                                        << "RadioMaiuscula" << 1 << QVariant("20");
    // The operator is equality, so a single blank left on either side would be enough to miss
    // PICANHA.
    QTest::newRow("blanks around the word are dropped") << "  picanha  "
                                                        << "="
                                                        << "RadioMaiuscula" << 1 << QVariant("30");
    // Of the descriptions only ACÉM itself is not greater than ACÉM. ALCATRA already sorts after
    // it at the second letter, L against C.
    QTest::newRow("a relational operator compares as text")
            << "ACÉM"
            << "<="
            << "RadioIdentico" << 1 << QVariant("20");
}

void tst_PesquisaGlobal5::searchFromTheWordBox()
{
    QFETCH(QString, word);
    QFETCH(QString, operatorWord);
    QFETCH(QString, caseMode);
    QFETCH(int, rows);
    QFETCH(QVariant, result);

    ui::MessageRecorder messages;
    TF_PesquisaGlobal5 dialog;
    bool stayedOpen = false;
    int rowsSeen = -1;
    // Starts at -2 because -1 is a real expectation, the current row of an empty result. Steps
    // that never ran therefore cannot pass for an empty search.
    int currentRow = -2;
    QWidget *focusAfter = nullptr;
    whenShown(&dialog, [&] {
        // The data table holds the object name of the radio button. A name that does not exist
        // gives a null pointer here, so renaming a button in the dialog means changing the table
        // too.
        dialog.findChild<QRadioButton *>(caseMode)->setChecked(true);
        dialog.ComboBox2->setCurrentText(operatorWord);
        // A failing check inside the lambda leaves only the lambda. The test goes on after Open
        // with the starting values of the locals, and the failure is still recorded.
        QCOMPARE(QApplication::focusWidget(), dialog.Word_Search);
        type(&dialog, word);
        press(&dialog, Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        rowsSeen = dialog.Query->recordCount();
        currentRow = dialog.Query->currentRow();
        focusAfter = QApplication::focusWidget();
    });
    const data::Variant value = dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());

    QCOMPARE(plain(value), result);
    QCOMPARE(stayedOpen, result.isNull());
    // When one row was found the dialog is already closed as the locals are filled, so its row
    // count in the table is not compared and the accepted code is the evidence.
    if (stayedOpen) {
        QCOMPARE(rowsSeen, rows);
        // The silent end of a search with rows also ends the Enter item: the focus stays.
        QCOMPARE(currentRow, rows > 0 ? 0 : -1);
        QCOMPARE(focusAfter,
                 rows > 0 ? static_cast<QWidget *>(dialog.Word_Search)
                          : static_cast<QWidget *>(dialog.DBGrid1->view()));
    }
    QVERIFY(messages.texts().isEmpty());
    // Open leaves the query closed, which is why the row counts had to be read during the steps.
    QVERIFY(!dialog.Query->isActive());
}

// An empty word still builds a condition. The LIKE operators then match any description, but a
// null one never matches LIKE, so 8 of the 9 families remain.
void tst_PesquisaGlobal5::searchWithEmptyWord_data()
{
    QTest::addColumn<QString>("operatorWord");
    QTest::addColumn<int>("rows");
    QTest::newRow("Iniciado keeps every row with a description") << "Iniciado" << 8;
    QTest::newRow("Finalizado keeps every row with a description") << "Finalizado" << 8;
    QTest::newRow("Contendo keeps every row with a description") << "Contendo" << 8;
    QTest::newRow("= keeps no row, the empty text being null") << "=" << 0;
}

void tst_PesquisaGlobal5::searchWithEmptyWord()
{
    QFETCH(QString, operatorWord);
    QFETCH(int, rows);
    TF_PesquisaGlobal5 dialog;
    int rowsSeen = -1;
    // Starts as true, the opposite of the expected value, so the check fails if the steps are
    // never run.
    bool buttonEnabled = true;
    whenShown(&dialog, [&] {
        dialog.ComboBox2->setCurrentText(operatorWord);
        buttonEnabled = dialog.B_Localiza->isEnabled();
        // F3 runs the search through the disabled button's handler.
        press(&dialog, Qt::Key_F3);
        rowsSeen = dialog.Query->recordCount();
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    QVERIFY(!buttonEnabled);
    QCOMPARE(rowsSeen, rows);
}

// The word must travel as the value of a bound parameter. The typed text has a quote and a
// semicolon and is the beginning of the description of family 40, so the search can only succeed
// if both reach the server as plain data.
void tst_PesquisaGlobal5::typedWordNeverChangesTheStatement()
{
    TF_PesquisaGlobal5 dialog;
    QStringList statement;
    whenShown(&dialog, [&] {
        dialog.ComboBox2->setCurrentText("Iniciado");
        type(&dialog, "o'reilly; drop");
        press(&dialog, Qt::Key_Return);
    });
    // One row is found, so the dialog closes and the query with it. The statement is therefore
    // captured at each opening of the query, and the last capture, the search itself, is the one
    // checked.
    connect(dialog.Query, &data::Query::opened, this, [&] { statement = dialog.Query->sql(); });
    const data::Variant value = dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    QCOMPARE(plain(value), QVariant("40"));
    QVERIFY(!statement.join('\n').contains("REILLY"));
    QVERIFY(statement.contains("WHERE Upper(\"Descrição\") LIKE :PESQUISA_VALOR"));

    // The table is still there with all its rows.
    TF_PesquisaGlobal5 again;
    int rows = -1;
    whenShown(&again, [&] { rows = again.Query->recordCount(); });
    again.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    // On opening, the statement runs without a search condition, so the family with a null
    // description counts too: 9 rows, not the 8 of an empty LIKE search.
    QCOMPARE(rows, 9);
}

// Row 1 is the second family, code 20. Choosing it and not the first row shows that the clicked
// row is returned, not just the row that was current at opening.
void tst_PesquisaGlobal5::keysAcceptAndCancel_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("Enter in the grid accepts the current row") << "enter in grid" << QVariant("20");
    QTest::newRow("a double click accepts the clicked row") << "double click" << QVariant("20");
    QTest::newRow("the OK button accepts the current row") << "ok button" << QVariant("20");
    QTest::newRow("Esc in the grid cancels") << "esc in grid" << QVariant();
    QTest::newRow("Esc in the word box cancels") << "esc in word box" << QVariant();
    QTest::newRow("the Cancel button cancels") << "cancel button" << QVariant();
    QTest::newRow("the close box cancels") << "close box" << QVariant();
}

void tst_PesquisaGlobal5::keysAcceptAndCancel()
{
    QFETCH(QString, action);
    QFETCH(QVariant, result);
    TF_PesquisaGlobal5 dialog;
    whenShown(&dialog, [&] {
        if (action == "double click") {
            // The click lands on the description column, yet the result is the code: the result
            // column comes from the first position given to Open, not from the clicked cell.
            doubleClickCell(dialog.DBGrid1, 1, 1);
            return;
        }
        clickCell(dialog.DBGrid1, 1, 0);
        if (action == "enter in grid") {
            press(&dialog, Qt::Key_Return);
        } else if (action == "esc in grid") {
            press(&dialog, Qt::Key_Escape);
        } else if (action == "esc in word box") {
            dialog.Word_Search->setFocus();
            press(&dialog, Qt::Key_Escape);
        } else if (action == "ok button") {
            QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        } else if (action == "cancel button") {
            QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
        } else if (action == "close box") {
            dialog.close();
        }
        QVERIFY(!dialog.isVisible());
    });
    const data::Variant value = dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    QCOMPARE(plain(value), result);
}

// Checks that ordering and searching are independent parts of the statement: a title click keeps
// the search condition, and a new search keeps the ordering.
void tst_PesquisaGlobal5::titleClickOrdersAndKeepsTheSearch()
{
    TF_PesquisaGlobal5 dialog;
    QStringList afterClick;
    QStringList afterSecondSearch;
    QStringList order;
    whenShown(&dialog, [&] {
        dialog.ComboBox2->setCurrentText("Iniciado");
        type(&dialog, "CORTE");
        press(&dialog, Qt::Key_Return);
        clickTitle(dialog.DBGrid1, 0); // "Código"
        // The second click must replace the ordering of the first. If it were added instead, the
        // order marker would appear twice.
        clickTitle(dialog.DBGrid1, 1); // "Descrição"
        afterClick = dialog.Query->sql();
        for (int row = 0; row < dialog.Query->recordCount(); ++row)
            order << dialog.Query->value(row, 1).toString();
        dialog.Word_Search->setFocus();
        dialog.Word_Search->selectAll();
        // CORTE 1 still finds two rows, CORTE 100% and CORTE 1000. A word with a single match
        // would close the dialog before the statement could be read.
        type(&dialog, "CORTE 1");
        press(&dialog, Qt::Key_Return);
        afterSecondSearch = dialog.Query->sql();
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());

    QCOMPARE(afterClick.last(), QString("ORDER BY \"Descrição\""));
    QVERIFY(afterClick.contains("WHERE Upper(\"Descrição\") LIKE :PESQUISA_VALOR"));
    QCOMPARE(afterClick.count(lookup::MarkerStatement::OrderMarker), 1);
    // The order follows character codes: blank comes before X and X before the underscore, and the
    // percent sign before the digit 0. By code, CORTE_A (70) would come before CORTEXA (80).
    QCOMPARE(order, QStringList({"CORTE 100%", "CORTE 1000", "CORTEXA", "CORTE_A"}));
    QCOMPARE(afterSecondSearch.last(), QString("ORDER BY \"Descrição\""));
}

// A ROWID column is kept from the user, being absent from the word column list and hidden in the
// grid, but it still counts as a position and can be the result. The statement gives two rows
// because a single one would be accepted by the first Enter.
void tst_PesquisaGlobal5::rowIdHiddenButReturned()
{
    const QString sql = QStringLiteral("SELECT ROWID, CODIGO_FAMILIA AS \"Código\", DESCRICAO AS "
                                       "\"Descrição\" FROM TALQO_PCP.FAMILIA WHERE ID_FAMILIA = 1 "
                                       "OR ID_FAMILIA = 2");
    TF_PesquisaGlobal5 dialog;
    QStringList columns;
    QString selected;
    bool rowIdShown = true;
    QString rowId;
    whenShown(&dialog, [&] {
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            columns << dialog.ComboBox1->itemText(i);
        selected = dialog.ComboBox1->currentText();
        rowIdShown = dialog.DBGrid1->isColumnVisible(0);
        rowId = dialog.Query->value(0, 0).toString();
        press(&dialog, Qt::Key_Return); // in the word box: both rows found, the dialog stays
        dialog.DBGrid1->setFocus();
        press(&dialog, Qt::Key_Return);
    });
    // Positions count the hidden column: 1 is ROWID and 3 is the description, although the
    // description is only the second entry of ComboBox1.
    const data::Variant value = dialog.Open(sql, 1, 3, 3, lookup::pgWordSearch, QString());
    QCOMPARE(columns, QStringList({"Código", "Descrição"}));
    QCOMPARE(selected, QString("Descrição"));
    QVERIFY(!rowIdShown);
    QVERIFY(!rowId.isEmpty());
    QCOMPARE(value.toString(), rowId);
}

// The last argument of Open orders the first listing; blanks around the column name do no harm.
// ACÉM leads by description, and after the click on the code title ALCATRA (10) leads.
void tst_PesquisaGlobal5::initialOrderingThenTitleClick()
{
    TF_PesquisaGlobal5 dialog;
    QString first;
    QString firstAfterClick;
    whenShown(&dialog, [&] {
        first = dialog.Query->value(0, 1).toString();
        clickTitle(dialog.DBGrid1, 0);
        firstAfterClick = dialog.Query->value(0, 1).toString();
        QCOMPARE(dialog.Query->sql().count(lookup::MarkerStatement::orderLine("Código")), 1);
        QVERIFY(!dialog.Query->sql().contains(lookup::MarkerStatement::orderLine("Descrição")));
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QStringLiteral(" Descrição "));
    QCOMPARE(first, QString("ACÉM"));
    QCOMPARE(firstAfterClick, QString("ALCATRA"));
}

// The same dialog object is opened twice, so its word and case mode survive. The word comes back
// fully selected, so new typing replaces it.
void tst_PesquisaGlobal5::reopeningSelectsThePreviousWord()
{
    TF_PesquisaGlobal5 dialog;
    whenShown(&dialog, [&] {
        type(&dialog, "corte");
        dialog.RadioIdentico->setChecked(true);
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    QString word;
    QString selected;
    bool identical = false;
    whenShown(&dialog, [&] {
        word = dialog.Word_Search->text();
        selected = dialog.Word_Search->selectedText();
        identical = dialog.RadioIdentico->isChecked();
        QVERIFY(dialog.B_Localiza->isEnabled());
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch, QString());
    QCOMPARE(word, QString("corte"));
    QCOMPARE(selected, QString("corte"));
    QVERIFY(identical);
}

// In this style the search panel is hidden and the grid has the focus at once. F3 must do nothing,
// which is checked by comparing the statement before and after it.
void tst_PesquisaGlobal5::singleStyleShowsRowsOnly()
{
    TF_PesquisaGlobal5 dialog;
    bool panelShown = true;
    QWidget *focused = nullptr;
    QStringList statement;
    whenShown(&dialog, [&] {
        panelShown = dialog.Panel1->isVisible() || dialog.B_Localiza->isVisible();
        focused = QApplication::focusWidget();
        statement = dialog.Query->sql();
        press(&dialog, Qt::Key_F3);
        QCOMPARE(dialog.Query->sql(), statement);
        press(&dialog, Qt::Key_Return);
    });
    const data::Variant value = dialog.Open(FamilySql, 2, 1, 1, lookup::pgSingle, QString());
    QVERIFY(!panelShown);
    QCOMPARE(focused, static_cast<QWidget *>(dialog.DBGrid1->view()));
    QCOMPARE(value.toString(), QString("ALCATRA"));
}

// No steps are set up, because each call has to throw before the dialog appears. The same dialog
// is used throughout, so a failed Open must also leave it fit for the next one.
void tst_PesquisaGlobal5::refusedStatementAndBadPositionsReachTheCaller()
{
    TF_PesquisaGlobal5 dialog;
    try {
        dialog.Open("SELECT NO_SUCH_COLUMN FROM TALQO_PCP.FAMILIA", 1, 1, 1, lookup::pgWordSearch,
                    QString());
        QFAIL("the refused statement opened");
    } catch (const engine::EngineError &e) {
        QVERIFY2(e.code() == engine::ErrorCode::InvalidIdentifier, qPrintable(e.text()));
        QVERIFY2(e.message().contains("NO_SUCH_COLUMN"), qPrintable(e.text()));
    }
    // Each call spoils one position. In order: result column 3 of 2, search column 3 of 2, and 10
    // as the third position.
    QVERIFY_THROWS_EXCEPTION(data::DataError,
                             dialog.Open(FamilySql, 3, 1, 1, lookup::pgWordSearch, QString()));
    QVERIFY_THROWS_EXCEPTION(data::DataError,
                             dialog.Open(FamilySql, 1, 3, 1, lookup::pgWordSearch, QString()));
    QVERIFY_THROWS_EXCEPTION(data::DataError,
                             dialog.Open(FamilySql, 1, 1, 10, lookup::pgWordSearch, QString()));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Query->isActive());
}

// Unlike TF_PesquisaGlobal5, this dialog does not accept a single found row. It moves the focus to
// the grid, so the user sees the row and a second Enter confirms it.
void tst_PesquisaGlobal5::plainDialogShowsSingleRowWithoutAccepting()
{
    TF_PesquisaGlobal2 dialog;
    QString defaultOperator;
    bool stayedOpen = false;
    int rows = -1;
    QWidget *focusAfter = nullptr;
    whenShown(&dialog, [&] {
        defaultOperator = dialog.ComboBox2->currentText();
        type(&dialog, "lcat");
        press(&dialog, Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        rows = dialog.Query->recordCount();
        focusAfter = QApplication::focusWidget();
        press(&dialog, Qt::Key_Return); // in the grid: OK
    });
    const data::Variant value = dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch);
    QCOMPARE(defaultOperator, QString("Contendo"));
    QVERIFY(stayedOpen);
    QCOMPARE(rows, 1);
    QCOMPARE(focusAfter, static_cast<QWidget *>(dialog.DBGrid1->view()));
    QCOMPARE(value.toString(), QString("10"));
}

// Enter searches from ComboBox1 too, not only from the word box. The word is set directly so that
// the focus can go straight to the combo box.
void tst_PesquisaGlobal5::plainDialogEnterOnThePanelSearches()
{
    TF_PesquisaGlobal2 dialog;
    int rows = -1;
    whenShown(&dialog, [&] {
        dialog.Word_Search->setText("CORTE");
        dialog.ComboBox1->setFocus();
        press(&dialog, Qt::Key_Return);
        rows = dialog.Query->recordCount();
    });
    dialog.Open(FamilySql, 1, 2, 1, lookup::pgWordSearch);
    QCOMPARE(rows, 4);
}

// The counterpart of rowIdHiddenButReturned: here ROWID gets no special treatment, so it is
// offered as a search column and shown in the grid.
void tst_PesquisaGlobal5::plainDialogRowIdIsOrdinary()
{
    TF_PesquisaGlobal2 dialog;
    QStringList columns;
    bool rowIdShown = false;
    whenShown(&dialog, [&] {
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            columns << dialog.ComboBox1->itemText(i);
        rowIdShown = dialog.DBGrid1->isColumnVisible(0);
    });
    dialog.Open("SELECT ROWID, DESCRICAO FROM TALQO_PCP.FAMILIA", 2, 2, 1, lookup::pgWordSearch);
    QCOMPARE(columns, QStringList({"ROWID", "DESCRICAO"}));
    QVERIFY(rowIdShown);
}

// The class with Q_OBJECT is defined in this source, so the generated moc code is included after
// it; without that the link fails.
QTEST_MAIN(tst_PesquisaGlobal5)
#include "tst_pesquisaglobal5.moc"
