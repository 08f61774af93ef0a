/*
 * Checks TF_PesquisaGlobal5Report, a search dialog that takes its settings from parametrosPesquisa
 * and returns an optional list of texts. A test fills the settings, hands the user's steps to
 * whenShown and calls Open, which runs a first search before the dialog shows. Open puts the
 * settings back to their defaults, so they must be filled again before each use. An absent list
 * means cancel or failure, while a present but empty one means OK with no row marked. Active and
 * inactive families are told apart by the ativo column, which is fetched but not shown.
 */
#include "LookupTestSupport.h"

#include "Application.h"
#include "CheckBox.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SpeedButton.h"
#include "TF_PesquisaGlobal5Report.h"

#include <QComboBox>
#include <QLineEdit>

using namespace talqo;
using lookup::TF_PesquisaGlobal5Report;
using lookup::TParametrosPesquisa;

namespace {
// The family lookup of the query window: code, description, yield and the active flag.
const QString FamilySql = QStringLiteral(
        "select codigo_familia as \"Código\", descricao as \"Descrição\", rendimento_total as "
        "\"Rendimento %\", ativo from talqo_pcp.familia");
// The constant 0 in front supplies the check box column for multiple selection and moves the
// others along by one. The positions in these settings count from 0, so here 1 is the code and 2
// the description.
const QString MarkSql = QStringLiteral(
        "SELECT 0 AS SEL, CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Descrição\", ATIVO FROM "
        "TALQO_PCP.FAMILIA");

// Reads one field from the current result, top to bottom. The field number counts from 0 over the
// whole statement, hidden columns included.
QStringList column(const data::Query *query, int field)
{
    QStringList values;
    for (int row = 0; row < query->recordCount(); ++row)
        values << query->value(row, field).toString();
    return values;
}

// Skips hidden columns, so the absence of the ativo caption in the expected lists is itself the
// check that the column is hidden.
QStringList visibleCaptions(const lookup::LookupGrid *grid)
{
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnVisible(c))
            captions << grid->columnCaption(c);
    }
    return captions;
}

// Used against a default-constructed TParametrosPesquisa to prove the reset. It knows only the
// fields named here, so a setting added later goes unchecked until it is added to this comparison.
bool sameParameters(const TParametrosPesquisa &a, const TParametrosPesquisa &b)
{
    return a.Sql == b.Sql && a.ResultField == b.ResultField && a.DefaultField == b.DefaultField
            && a.DefaultOperator == b.DefaultOperator && a.nomeCampoAtivo == b.nomeCampoAtivo
            && a.Style == b.Style && a.utilizaMultiplasSelecao == b.utilizaMultiplasSelecao
            && a.EscondeCheckAtivoInativo == b.EscondeCheckAtivoInativo;
}
} // namespace

// The tests share one read-only set of families. Codes 30 and 60 are inactive, and one family has
// no description, which leaves six rows for the usual first search.
class tst_PesquisaGlobal5Report : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void familyLookupShowsThreeColumnsOfActiveFamilies();
    void activeInactiveFilter_data();
    void activeInactiveFilter();
    void neitherSituationShowsTheMessage();
    void hiddenCheckBoxesKeepTheActiveFilter();
    void oneRowFoundAfterShowIsAccepted();
    void oneRowAtShowStillOpens();
    void wordWithQuotesAndSemicolon();
    void cancelReturnsNothingAndResetsParameters_data();
    void cancelReturnsNothingAndResetsParameters();
    void markedRowsAreReturnedInRowOrder();
    void selectionButtons_data();
    void selectionButtons();
    void newSearchClearsTheMarks();
    void doubleClickMarksBeforeAccepting();
    void oneRowResultReturnsTheWholeRow();
    void tooManyColumnsFailsQuietly();

private:
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<LookupDatabase> m_db;
};

void tst_PesquisaGlobal5Report::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_db = std::make_unique<LookupDatabase>(familyRows());
}

void tst_PesquisaGlobal5Report::cleanup()
{
    QCoreApplication::processEvents();
}

// Walks through the plain use with a statement as the only setting: defaults at opening, a search,
// a choice in the grid and the reset afterwards.
void tst_PesquisaGlobal5Report::familyLookupShowsThreeColumnsOfActiveFamilies()
{
    ui::MessageRecorder messages;
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    QStringList captions;
    QString searchColumn;
    QString operatorWord;
    QStringList codes;
    bool activeShown = false;
    whenShown(&dialog, [&] {
        captions = visibleCaptions(dialog.cxGrid1);
        searchColumn = dialog.ComboBox1->currentText();
        operatorWord = dialog.ComboBox2->currentText();
        codes = column(dialog.Query, 0);
        activeShown = dialog.chkAtivos->isVisible() && dialog.chkAtivos->isChecked()
                && !dialog.chkInativos->isChecked();
        // The active families 50, 70 and 80 contain CORT. CORTE 1000 (60) contains it too but is
        // inactive, so the search must still respect the check boxes.
        type(&dialog, "cort");
        press(&dialog, Qt::Key_Return); // two active families: the dialog stays
        QVERIFY(dialog.isVisible());
        QCOMPARE(column(dialog.Query, 1), QStringList({"CORTE 100%", "CORTE_A", "CORTEXA"}));
        clickCell(dialog.cxGrid1, 1, 2);
        press(&dialog, Qt::Key_Return); // the grid: OK
    });
    const std::optional<QStringList> result = dialog.Open();

    QCOMPARE(captions, QStringList({"Código", "Descrição", "Rendimento %"}));
    QCOMPARE(searchColumn, QString("Descrição"));
    QCOMPARE(operatorWord, QString("Contendo"));
    // The first search ("Contendo", no word) leaves out the family without description.
    QCOMPARE(codes, QStringList({"10", "20", "40", "50", "70", "80"}));
    QVERIFY(activeShown);
    QVERIFY(result.has_value());
    // Without multiple selection the whole current row comes back in statement order, including
    // the hidden ativo value 1 at the end.
    QCOMPARE(*result, QStringList({"70", "CORTE_A", "62", "1"}));
    QVERIFY(sameParameters(dialog.parametrosPesquisa, TParametrosPesquisa()));
    QVERIFY(messages.texts().isEmpty());
}

// The first code of each list also matters to the colour check, since that row has the focus and
// is not painted by its flag.
void tst_PesquisaGlobal5Report::activeInactiveFilter_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("inactive");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("red");
    QTest::newRow("Inativos alone lists the inactive rows, all red")
            << false << true << QStringList({"30", "60"}) << QStringList({"30", "60"});
    QTest::newRow("both list every row, the inactive ones red")
            << true << true << QStringList({"10", "20", "30", "40", "50", "60", "70", "80"})
            << QStringList({"30", "60"});
    QTest::newRow("Ativos alone lists the active rows, none red")
            << true << false << QStringList({"10", "20", "40", "50", "70", "80"}) << QStringList();
}

void tst_PesquisaGlobal5Report::activeInactiveFilter()
{
    QFETCH(bool, active);
    QFETCH(bool, inactive);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, red);
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    QStringList listed;
    QStringList painted;
    QColor focusedBackground;
    whenShown(&dialog, [&] {
        // The user clicks the boxes; the last click leaves the wanted states.
        if (inactive)
            QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        // Ativos is cleared after Inativos is ticked. For the inactive rows alone the states go
        // from active only, to both, to inactive only; the other order would pass through neither
        // box ticked, which brings up the message instead of a search.
        if (!active)
            QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        listed = column(dialog.Query, 0);
        for (int row = 0; row < dialog.Query->recordCount(); ++row) {
            const auto style = dialog.cxGrid1->cellStyle(row, 1);
            // The focused row is kept apart because its colours come from the focus. Any other row
            // must be either red or black.
            if (style.focused)
                focusedBackground = style.background;
            else if (style.text == QColor(Qt::red))
                painted << dialog.Query->value(row, 0).toString();
            else
                QCOMPARE(style.text, QColor(Qt::black));
        }
    });
    dialog.Open();
    QCOMPARE(listed, codes);
    // The colour starts out invalid, so this also fails if no row was found to have the focus.
    QCOMPARE(focusedBackground, QColor(10, 36, 106));
    // The focused (first) row is painted white on blue whatever its flag.
    QStringList expectedRed = red;
    // With the inactive rows alone, 30 has the focus and only 60 is left to be red. In the other
    // cases the first code is 10, which is not in the list, so nothing is removed.
    expectedRed.removeAll(codes.first());
    QCOMPARE(painted, expectedRed);
}

// Clearing the only ticked box would leave nothing to list. The dialog reports it, stays open and
// keeps the rows of the last valid search.
void tst_PesquisaGlobal5Report::neitherSituationShowsTheMessage()
{
    ui::MessageRecorder messages;
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    QStringList before;
    QStringList after;
    whenShown(&dialog, [&] {
        before = column(dialog.Query, 0);
        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        after = column(dialog.Query, 0);
        QVERIFY(dialog.isVisible());
    });
    dialog.Open();
    QCOMPARE(messages.texts(), QStringList({TF_PesquisaGlobal5Report::InformeSituacao}));
    // The comparison before it ends the test when no message came, so first() is not reached on an
    // empty list.
    QCOMPARE(messages.messages().first().icon, ui::MessageService::Icon::Information);
    QCOMPARE(after, before);
}

// Hiding the boxes takes away the choice, not the condition: the listing is still limited to
// active families.
void tst_PesquisaGlobal5Report::hiddenCheckBoxesKeepTheActiveFilter()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    bool boxesShown = true;
    QStringList codes;
    whenShown(&dialog, [&] {
        boxesShown = dialog.chkAtivos->isVisible() || dialog.chkInativos->isVisible();
        codes = column(dialog.Query, 0);
    });
    dialog.Open();
    QVERIFY(!boxesShown);
    QCOMPARE(codes, QStringList({"10", "20", "40", "50", "70", "80"}));
}

// A search by the user that finds exactly one row accepts it, so Open returns without a further
// key or click.
void tst_PesquisaGlobal5Report::oneRowFoundAfterShowIsAccepted()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    whenShown(&dialog, [&] {
        type(&dialog, "alcat");
        press(&dialog, Qt::Key_F3);
        QVERIFY(!dialog.isVisible());
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(result.has_value());
    QCOMPARE(result->first(), QString("10"));
}

// The automatic acceptance must not apply to the first search, or a statement with one match would
// return before the user saw the dialog.
void tst_PesquisaGlobal5Report::oneRowAtShowStillOpens()
{
    TF_PesquisaGlobal5Report dialog;
    bool shownWithOneRow = false;
    whenShown(&dialog, [&] {
        shownWithOneRow = dialog.Query->recordCount() == 1;
        press(&dialog, Qt::Key_Escape);
    });
    // The first search at show finds exactly one row; the dialog opens all the same.
    dialog.parametrosPesquisa.Sql = FamilySql + " where codigo_familia = 10";
    QVERIFY(!dialog.Open().has_value());
    QVERIFY(shownWithOneRow);
}

// The semicolon must reach the server as part of the value. Only the description of family 40
// contains the text, so it is accepted as the single match.
void tst_PesquisaGlobal5Report::wordWithQuotesAndSemicolon()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = FamilySql;
    whenShown(&dialog, [&] {
        type(&dialog, "reilly; drop");
        press(&dialog, Qt::Key_Return);
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(result.has_value());
    QCOMPARE(result->first(), QString("40"));

    // The first Open has reset the settings, so the statement is set again although the dialog
    // object is the same.
    dialog.parametrosPesquisa.Sql = FamilySql;
    int rows = -1;
    whenShown(&dialog, [&] {
        // Clears the box explicitly, so the count does not depend on whether the earlier word is
        // still in it.
        dialog.Word_Search->clear();
        press(&dialog, Qt::Key_F3);
        rows = dialog.Query->recordCount();
    });
    dialog.Open();
    QCOMPARE(rows, 6); // "Contendo" with no word: active families with a description
}

void tst_PesquisaGlobal5Report::cancelReturnsNothingAndResetsParameters_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("the Cancel button") << "cancel";
    QTest::newRow("the close box") << "close";
}

// Each way out must give an absent list and the reset. The settings are changed first, so a reset
// that did not happen would be noticed.
void tst_PesquisaGlobal5Report::cancelReturnsNothingAndResetsParameters()
{
    QFETCH(QString, action);
    ui::MessageRecorder messages;
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.DefaultField = 1;
    whenShown(&dialog, [&] {
        if (action == "esc")
            press(&dialog, Qt::Key_Escape);
        else if (action == "cancel")
            QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(!dialog.Open().has_value());
    QVERIFY(sameParameters(dialog.parametrosPesquisa, TParametrosPesquisa()));

    // Without a statement the next use fails at the server: nothing comes back, no message.
    bool shown = false;
    // The flag would become true if the dialog showed at all, which separates a failure before
    // showing from a dialog that opened and was cancelled.
    whenShown(&dialog, [&] { shown = true; });
    QVERIFY(!dialog.Open().has_value());
    QVERIFY(!shown);
    QVERIFY(messages.texts().isEmpty());
}

// The rows are marked from the bottom up, 4 before 1, so a result in click order would be 70, 20.
// The expected 20, 70 follows the listing.
void tst_PesquisaGlobal5Report::markedRowsAreReturnedInRowOrder()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.DefaultField = 2;
    QStringList captions;
    bool panelShown = false;
    whenShown(&dialog, [&] {
        captions = visibleCaptions(dialog.cxGrid1);
        panelShown = dialog.pnlMultiplasSelecao->isVisible();
        QCOMPARE(dialog.ComboBox1->currentText(), QString("Descrição"));
        clickCheckBox(dialog.cxGrid1, 4, 0);
        clickCheckBox(dialog.cxGrid1, 1, 0);
        QVERIFY(dialog.cxGrid1->isChecked(1, 0));
        QVERIFY(dialog.cxGrid1->isChecked(4, 0));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    // Setting this after whenShown is fine, since only the values present when Open is called
    // count. With marked rows, the list holds this one column for each mark rather than a whole
    // row.
    dialog.parametrosPesquisa.ResultField = 1;
    const std::optional<QStringList> result = dialog.Open();
    QCOMPARE(captions, QStringList({"", "Código", "Descrição"}));
    QVERIFY(panelShown);
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList({"20", "70"}));
}

void tst_PesquisaGlobal5Report::selectionButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("Selecionar Todos marks every row")
            << "b_SelecionarTodos" << QStringList({"10", "20", "40", "50", "70", "80"});
    // OK with no mark still counts as accepted, so the list is present but empty, unlike after a
    // cancel.
    QTest::newRow("Desmarcar Todos clears every mark") << "b_DesmarcarTodos" << QStringList();
    QTest::newRow("Inverter Seleção swaps the marks")
            << "b_InverterSelecao" << QStringList({"10", "40", "50", "70", "80"});
}

// Each button starts from the same state: row 1 (code 20) marked and row 3 (code 50) current.
// Inverting therefore returns every code but 20.
void tst_PesquisaGlobal5Report::selectionButtons()
{
    QFETCH(QString, button);
    QFETCH(QStringList, result);
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 1;
    int currentAfter = -1;
    whenShown(&dialog, [&] {
        clickCheckBox(dialog.cxGrid1, 1, 0);
        // Moves the current row away from the mark without marking it, as the click is outside the
        // check box column. The later comparison with 3 shows that a button working on the rows
        // leaves the user's place alone.
        clickCell(dialog.cxGrid1, 3, 1);
        QTest::mouseClick(dialog.findChild<ui::SpeedButton *>(button), Qt::LeftButton);
        currentAfter = dialog.Query->currentRow();
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const std::optional<QStringList> values = dialog.Open();
    QCOMPARE(currentAfter, 3);
    QVERIFY(values.has_value());
    QCOMPARE(*values, result);
}

// The second search also has no word and lists the same families again, so the mark is gone
// because of the search and not because its row has left the list.
void tst_PesquisaGlobal5Report::newSearchClearsTheMarks()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.DefaultField = 2;
    whenShown(&dialog, [&] {
        clickCheckBox(dialog.cxGrid1, 0, 0);
        dialog.Word_Search->setFocus();
        dialog.Word_Search->clear();
        press(&dialog, Qt::Key_F3);
        QVERIFY(!dialog.cxGrid1->isChecked(0, 0));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(result.has_value());
    QVERIFY(result->isEmpty());
}

// A double click outside the check box column has to mark the row itself first. Accepting without
// the mark would give an empty list, as OK does with nothing marked.
void tst_PesquisaGlobal5Report::doubleClickMarksBeforeAccepting()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 2;
    whenShown(&dialog, [&] { doubleClickCell(dialog.cxGrid1, 2, 2); });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList({"O'REILLY; DROP TABLE TALQO_PCP.FAMILIA"}));
}

// A single match found by the user's search is accepted without a mark. The whole row then comes
// back even in multiple selection, with the mark column still 0, so callers in that mode must
// expect both forms.
void tst_PesquisaGlobal5Report::oneRowResultReturnsTheWholeRow()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = MarkSql + " WHERE CODIGO_FAMILIA IN (10, 20)";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.DefaultField = 2;
    dialog.parametrosPesquisa.DefaultOperator = 4; // "="
    bool openAfterSearch = true;
    whenShown(&dialog, [&] {
        dialog.Word_Search->setText("ACÉM");
        press(&dialog, Qt::Key_F3);
        openAfterSearch = dialog.isVisible();
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(!openAfterSearch);
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList({"0", "20", "ACÉM", "1"}));
}

// The statement is valid but has eleven columns. Open gives up before showing anything, reports
// nothing to the user and still resets the settings, so the absent list is the caller's only sign.
void tst_PesquisaGlobal5Report::tooManyColumnsFailsQuietly()
{
    ui::MessageRecorder messages;
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql
            = "SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K FROM DUAL";
    bool shown = false;
    whenShown(&dialog, [&] { shown = true; });
    QVERIFY(!dialog.Open().has_value());
    QVERIFY(!shown);
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(sameParameters(dialog.parametrosPesquisa, TParametrosPesquisa()));
}

// Creates the Qt application before the test object, so the widgets have one to run in. The moc
// include after it supplies the code behind Q_OBJECT.
QTEST_MAIN(tst_PesquisaGlobal5Report)
#include "tst_pesquisaglobal5report.moc"
