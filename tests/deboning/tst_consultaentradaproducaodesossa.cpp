// The deboning query window on a small plant: start-up, the filter handlers, the searches they
// run (counted by the key-table rewrites every search of tabs 0 to 3 makes), the period messages,
// the cursor back on the previous product, print enabling and the date grouping of every view.

#include "CheckBox.h"
#include "DataGridView.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "EntradaStatements.h"
#include "Field.h"
#include "FormatSettings.h"
#include "GridColumn.h"
#include "GridExportActions.h"
#include "LongWork.h"
#include "LookupComboBox.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TNumEdit.h"

#include "../ui/XlsxReadBack.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {

// Stands in for the entry statements in these tests: the columns the window reads, every
// parameter, rows of a small plant.
QStringList entryStatement(const QString &tag)
{
    // Zero in a filter means no filter: DECODE then compares the column with itself, and NVL keeps
    // the rows whose column is null, which a plain equality would drop. The period ends at
    // TRUNC(last day)+0.9999, about 23:59:51, so a weighing at 23:59:55 falls outside it. Format A
    // gives a row for each product and order date; in another format DATA is null and a row for
    // each product remains. ORDER BY 4, 1 means DATA, then CODIGO_PRODUTO, so moving a column
    // changes the sort. ORIGEM carries the tag that tells the three statements apart.
    return {"SELECT R.CODIGO_PRODUTO, SUM(P.PESO) PESO, COUNT(*) QUANTIDADE,",
            "       DECODE(:FORMATO,'A',O.DATA,NULL) DATA, '" + tag + "' ORIGEM",
            "  FROM TALQO_PEC.PESAGEM_DESOSSA P, TALQO_PCP.ORDEM_PRODUCAO O, TALQO_VEN.PRODUTO R,",
            "       TALQO_PCP.TABELA_PCP T, TALQO_PCP.FAMILIA F",
            " WHERE P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO",
            "   AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
            "   AND O.ID_TABELA_PCP = T.ID_TABELA_PCP AND F.ID_FAMILIA = T.ID_FAMILIA",
            "   AND O.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:codigo_empresa)",
            "   AND P.DATA_MOVIMENTO BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:data_final)+0.9999",
            "   AND nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, "
            "nvl(P.Id_Local_Producao,0), :ID_LOCAL_PRODUCAO)",
            "   AND nvl(T.ID_LINHA_PRODUCAO,0) = "
            "DECODE(:id_linha_producao,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)",
            "   AND nvl(F.CODIGO_FAMILIA,0) = "
            "DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:codigo_familia)",
            " GROUP BY R.CODIGO_PRODUTO, DECODE(:formato,'A',O.DATA,NULL)",
            " ORDER BY 4, 1"};
}

// The window's services, recorded: key-table calls tell how many searches ran.
struct Services
{
    // Read through a lambda at the moment the window asks for it, so a test must set it before it
    // makes its Window.
    data::Variant empresa = data::Variant::fromInteger(1);
    // No value stands for a family choice the user cancelled. Otherwise it holds the fields of the
    // chosen row, the code first and the description second.
    std::optional<QStringList> familyChoice;
    // In call order: the word clear for each emptying of the key table, and the text of the key
    // for each one handed over.
    QStringList keyTableCalls;
    QStringList familyStatements;

    // The functions returned keep a pointer to this object, so it must outlive the window that
    // calls them. Declaring Services before Window in a test ensures it, as locals are destroyed
    // in reverse order.
    DesossaServices services()
    {
        DesossaServices s;
        s.empresaAtual = [this] { return empresa; };
        // Unlike the other services this one queries the test database, through the name
        // Data_Base, so it works only while a Window keeps that database open. A code without a
        // family gives a null Variant, which familyLabel expects to see as an empty label.
        s.descricaoFamilia = [](const QString &code) {
            data::Query query;
            query.setDatabaseName(QStringLiteral("Data_Base"));
            query.setSql({"SELECT DESCRICAO FROM TALQO_PCP.FAMILIA WHERE CODIGO_FAMILIA = :1"});
            query.paramByName(QStringLiteral("1")).setAsString(code);
            query.open();
            return query.isEmpty() ? data::Variant() : query.field(0)->value();
        };
        // The first function empties the key table, the second receives a key. Both only record,
        // so a test can check the number of searches and also which product a search went back to.
        s.keyTable = {[this] { keyTableCalls << QStringLiteral("clear"); },
                      [this](const data::Variant &v) { keyTableCalls << v.toString(); }};
        s.pesquisaFamilia = [this](const QString &sql) {
            familyStatements << sql;
            return familyChoice;
        };
        return s;
    }
    // Counts the emptyings and not the keys: a search that goes back to product 3003 records clear
    // and 3003, yet counts once.
    int searches() const { return int(keyTableCalls.count(QStringLiteral("clear"))); }
};

// Owns a plant database and the query window opened on it. The database has to exist before the
// window is created and stay until the window is gone; the member order and the destructor
// together keep that rule.
struct Window
{
    explicit Window(Services &services, bool realEntryStatements = false,
                    const QStringList &moreRows = {})
        : db(DesossaTestDatabase::weighings() + moreRows)
    {
        w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(
                services.services());
        // The replacement comes after creation, which makes the three queries, and before the
        // window is shown. These three hold statements to pick from: a search runs in Q_Entrada
        // and Q_Entrada_Impressao with the text of one of them, as formatAndEntryBoxes checks.
        if (!realEntryStatements) {
            w->Q_EntradaAgrupado->setSql(entryStatement("agrupado"));
            w->Q_EntradaAgrupadoTara->setSql(entryStatement("tara"));
            w->Q_EntradaAnalitico->setSql(entryStatement("analitico"));
        }
        w->show();
        // Lets the events posted by showing the window run now, so that they do not fall between a
        // test's count of searches and the action it measures.
        QApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the window and its queries go first and
    // the database last.
    ~Window() { delete w; }

    // Sets the period and searches with Localizar.
    void search(const QDate &first, const QDate &last)
    {
        // Setting the dates runs no search of its own; the click does. That makes one search as
        // long as the focus is not in the second date, because leaving that field searches as well
        // (see localizarFromTheSecondDate).
        w->AdrockDateTimeEdit1->setDate(first);
        w->AdrockDateTimeEdit2->setDate(last);
        w->B_Localiza->click();
    }
    QStringList products(data::Query *query) const
    {
        // Reads by row number and makes no call that steps through the query, so a test can list
        // the products and then ask where the cursor stands. Repeated products stay in the list,
        // in result order.
        QStringList values;
        const int column = query->fieldByName(QStringLiteral("CODIGO_PRODUTO"))->index();
        for (int row = 0; row < query->recordCount(); ++row)
            values << query->value(row, column).toString();
        return values;
    }

    // Declared before the window pointer and filled in the initializer list, so the plant is ready
    // when the constructor body creates the window.
    DesossaTestDatabase db;
    TF_ConsultaEntradaProducaoDesossa *w = nullptr;
};

// Long-work panels show at once and the event loop runs at every progress call, while it lives.
struct LongWorkTimings
{
    // A search on this small plant may end before a delayed panel would appear, so the tests that
    // act on the panel set both timings to zero. The destructor puts 500 and 40 back even when a
    // failed check returns from the test early.
    LongWorkTimings() { ui::LongWork::setTimings(0, 0); }
    ~LongWorkTimings() { ui::LongWork::setTimings(500, 40); }
};

// Together these bound the whole of March 2025, both days included, which takes in every March
// weighing and lot the tests count.
const QDate March1(2025, 3, 1);
const QDate March31(2025, 3, 31);

} // namespace

// Each test makes its own Services and Window, and with them a fresh plant, so no test depends on
// rows or filters left by another. What they share is process-wide: the format settings made once
// in initTestCase, and the long-work timings and file chooser, which the tests that change them
// put back. Most checks take the count of searches just before an action and compare the
// difference, since opening the window already searches once.
class TestConsultaEntradaProducaoDesossa : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first Window. The expected texts rest on the Brazilian settings: a sum
    // of 30 with three decimals reads 30,000, with a decimal comma.
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void startUp_data()
    {
        // The values of each row below are streamed in the order of these columns, and QFETCH
        // finds them by these names and exact types.
        QTest::addColumn<data::Variant>("empresaAtual");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("empresaText");
        QTest::addColumn<bool>("usaLocal");
        QTest::addColumn<int>("panelHeight");
        // Using production locations goes with a taller filter panel: 159 against 131, a
        // difference of 28 pixels. The three other rows reach the lower panel by different ways, a
        // null setting, no settings row and company 0.
        QTest::newRow("company with production locations")
                << data::Variant::fromInteger(1) << 1.0 << " 01 - BOI DOURADO" << true << 159;
        QTest::newRow("company whose setting is null")
                << data::Variant::fromInteger(2) << 2.0 << " 02 - FRIGOSUL" << false << 131;
        QTest::newRow("company without a settings row")
                << data::Variant::fromInteger(5) << 5.0 << " 05 - CINCO" << false << 131;
        QTest::newRow("company 0 is every company")
                << data::Variant::fromInteger(0) << 0.0 << "< Todas >" << false << 131;
    }
    void startUp()
    {
        QFETCH(data::Variant, empresaAtual);
        QFETCH(double, empresa);
        QFETCH(QString, empresaText);
        QFETCH(bool, usaLocal);
        QFETCH(int, panelHeight);
        Services services;
        services.empresa = empresaAtual;
        // Taken before the window exists, with a second reading after it. If midnight passes in
        // between, the filter may hold either day, and both are accepted below.
        const QDate dayBefore = QDate::currentDate(); // the window may open past midnight
        Window window(services);
        auto *w = window.w;
        QCOMPARE(w->windowTitle(), QStringLiteral("Consulta de Produção da Desossa"));
        QCOMPARE(w->DBLookupComboBox2->text(), empresaText);
        QCOMPARE(w->DBLookupComboBox1->text(), QStringLiteral("<Todas>"));
        QCOMPARE(w->dbLookLocalP->text(), QStringLiteral("<0> < Todos >"));
        QCOMPARE(w->UsandoLocalProducao(), usaLocal);
        QCOMPARE(w->dbLookLocalP->isEnabled(), usaLocal);
        QCOMPARE(w->Panel2->height(), panelHeight);
        QCOMPARE(w->Label8->text(), QStringLiteral("<Todas>"));
        QCOMPARE(w->pgCtrl->currentIndex(), 0);
        // Opening the window makes exactly one search, which fills the screen and the print result
        // sets; the other tests count from this state.
        QCOMPARE(services.searches(), 1);
        QVERIFY(w->Q_Entrada->isActive());
        QVERIFY(w->Q_Entrada_Impressao->isActive());
        QVERIFY(!w->b_imprime->isEnabled()); // nothing weighed today

        const TFiltroDesossa filtro = w->Filtro();
        QCOMPARE(filtro.CODIGO_EMPRESA, empresa);
        QCOMPARE(filtro.ID_LINHA_PRODUCAO, 0.0);
        QCOMPARE(filtro.CODIGO_FAMILIA, 0.0);
        const QDate dayAfter = QDate::currentDate();
        QVERIFY(filtro.DATA_INICIAL == dayBefore || filtro.DATA_INICIAL == dayAfter);
        // The start period is a single day, so both ends must agree whichever of the two days was
        // read.
        QCOMPARE(filtro.DATA_FINAL, filtro.DATA_INICIAL);
        QCOMPARE(filtro.FORMATO, QStringLiteral("S"));
        QCOMPARE(filtro.ID_LOCAL_PRODUCAO, 0);
        // In the start format S the weight detail box cannot be used while the tare box can;
        // formatAndEntryBoxes follows how the two change.
        QVERIFY(!w->cbEntradaAnaliticaPeso->isEnabled());
        QVERIFY(w->chkAgruparTaras->isEnabled());
    }

    void toolbarClosesUp()
    {
        Services services;
        Window window(services);
        QVERIFY(!window.w->b_detalhe->isVisible());
        QCOMPARE(window.w->b_detalhe->width(), 1);
        QCOMPARE(window.w->b_grafico->width(), 1);
        QCOMPARE(window.w->b_imprime->x(), 140);
        // The other tests address the tabs by index: 0 to 3 are the tabs with a result record, 4
        // is the orders tab and 5 is Rendimento.
        QCOMPARE(window.w->pgCtrl->count(), 6); // the five tabs, then "Rendimento"
        QCOMPARE(window.w->pgCtrl->tabText(4), QStringLiteral("Ordens de Produção"));
        QCOMPARE(window.w->pgCtrl->tabText(5), QStringLiteral("Rendimento"));
    }

    void printingFollowsTheRows()
    {
        Services services;
        Window window(services);
        // A period with rows comes first, so that the button is known to be enabled and its state
        // after the empty day can only come from the second search.
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        QVERIFY(window.w->b_imprime->isEnabled());
        QCOMPARE(window.products(window.w->Q_Entrada), (QStringList {"1001", "3003"}));
        window.search(QDate(2025, 3, 5), QDate(2025, 3, 5));
        QVERIFY(!window.w->b_imprime->isEnabled());
        QCOMPARE(window.w->Q_Entrada->recordCount(), 0);
    }

    void companyChangeRelistsLinesWithoutSearch()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        // A line of company 1 is chosen first, to show that the change of company drops it: at the
        // end the line filter is 0 again, shown as <Todas>.
        w->DBLookupComboBox1->setKeyValue(data::Variant::fromDouble(1));
        QCOMPARE(w->DBLookupComboBox1->text(), QStringLiteral("DESOSSA 01"));
        w->DBLookupComboBox2->setKeyValue(data::Variant::fromDouble(2));
        const int before = services.searches();
        // setKeyValue only changes the value. The handler under test answers the closing of the
        // list, so the signal is sent by hand, as when a user picks an entry.
        Q_EMIT w->DBLookupComboBox2->closeUp();
        QCOMPARE(services.searches(), before);
        QCOMPARE(w->Q_Linha->recordCount(), 2);
        QCOMPARE(w->DBLookupComboBox1->text(), QStringLiteral("<Todas>"));
        QCOMPARE(w->Filtro().CODIGO_EMPRESA, 2.0);
        QCOMPARE(w->Filtro().ID_LINHA_PRODUCAO, 0.0);
        // The location setting was decided at start-up and stays.
        QVERIFY(w->UsandoLocalProducao());
    }

    void aChosenLocationFiltersAndSearches()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        w->AdrockDateTimeEdit1->setDate(March1);
        w->AdrockDateTimeEdit2->setDate(March31);
        w->dbLookLocalP->setKeyValue(data::Variant::fromDouble(2));
        // Counted after the dates and the location are set, so that only the closing of the list
        // is measured. Unlike the company list, this one does search.
        const int before = services.searches();
        Q_EMIT w->dbLookLocalP->closeUp();
        QCOMPARE(services.searches(), before + 1);
        QCOMPARE(w->Filtro().ID_LOCAL_PRODUCAO, 2);
        QCOMPARE(window.products(w->Q_Entrada), QStringList {"3003"}); // company 1, location 2
    }

    void periodMessages_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("message");
        // A null QDate empties the edit. Either empty end gives the same message, while a reversed
        // period has its own.
        QTest::newRow("first date empty")
                << QDate() << March31 << "Data inicial e/ou final inválida !";
        QTest::newRow("second date empty")
                << March1 << QDate() << "Data inicial e/ou final inválida !";
        QTest::newRow("second before the first")
                << March31 << March1 << "Data inicial não pode ser maior que a final !";
    }
    void periodMessages()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, message);
        Services services;
        Window window(services);
        auto *w = window.w;
        // A valid search first gives the window a result that the refused one must leave alone: 2
        // rows and printing still enabled.
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        const int before = services.searches();
        // In place before the refused search and after the valid one, so the list must hold
        // exactly the one message that the bad period causes.
        ui::MessageRecorder recorder;
        window.search(first, last);
        QCOMPARE(recorder.texts(), QStringList {message});
        QCOMPARE(recorder.messages().first().icon, ui::MessageService::Icon::Error);
        QCOMPARE(services.searches(), before);
        QCOMPARE(QApplication::focusWidget(), w->AdrockDateTimeEdit1);
        QVERIFY(w->b_imprime->isEnabled()); // the previous result stays
        QCOMPARE(w->Q_Entrada->recordCount(), 2);
    }

    void leavingTheSecondDate_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("searches");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("valid period: a search") << March1 << March31 << 1 << QStringList {};
        // One day is a valid period: the check refuses a last date before the first, not an equal
        // one.
        QTest::newRow("equal dates: a search") << March1 << March1 << 1 << QStringList {};
        QTest::newRow("second before first: message, no search")
                << March31 << March1 << 0 << QStringList {"Preencha corretamente as datas!"};
        QTest::newRow("first date empty: message, no search")
                << QDate() << March1 << 0 << QStringList {"Preencha corretamente as datas!"};
    }
    void leavingTheSecondDate()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, searches);
        QFETCH(QStringList, messages);
        Services services;
        Window window(services);
        auto *w = window.w;
        // Focus moves between fields only in an active window. Without the wait, the exit of the
        // second date might not happen and the count would say nothing.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->AdrockDateTimeEdit1->setDate(first);
        w->AdrockDateTimeEdit2->setDate(last);
        w->AdrockDateTimeEdit2->setFocus(Qt::TabFocusReason);
        // Taken once the focus is in the second date, so the difference holds only what leaving it
        // causes.
        const int before = services.searches();
        ui::MessageRecorder recorder;
        // Any focusable control would do to leave the date. This one can take the focus because
        // company 1 uses production locations, which keeps the list enabled.
        w->dbLookLocalP->setFocus(Qt::TabFocusReason);
        QCOMPARE(services.searches() - before, searches);
        QCOMPARE(recorder.texts(), messages);
        // Only a refused period sends the focus back to the first date; after a valid one the
        // place of the focus is not checked.
        if (!messages.isEmpty())
            QCOMPARE(QApplication::focusWidget(), w->AdrockDateTimeEdit1);
    }

    void localizarFromTheSecondDate_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("searches");
        QTest::addColumn<QStringList>("messages");
        // One click counts twice here, because the second date has the focus: leaving it searches
        // the period, then the button searches it again.
        QTest::newRow("valid dates: the exit's search and Localizar's")
                << March31 << 2 << QStringList {};
        // 01/02/2025 lies before 01/03/2025, so both checks refuse the period. Their texts differ,
        // which is how the order of the two handlers can be seen.
        QTest::newRow("invalid dates: the exit's message, then Localizar's")
                << QDate(2025, 2, 1) << 0
                << QStringList {"Preencha corretamente as datas!",
                                "Data inicial não pode ser maior que a final !"};
    }
    void localizarFromTheSecondDate()
    {
        QFETCH(QDate, last);
        QFETCH(int, searches);
        QFETCH(QStringList, messages);
        Services services;
        Window window(services);
        auto *w = window.w;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->AdrockDateTimeEdit1->setDate(March1);
        w->AdrockDateTimeEdit2->setDate(last);
        w->AdrockDateTimeEdit2->setFocus(Qt::TabFocusReason);
        const int before = services.searches();
        ui::MessageRecorder recorder;
        w->B_Localiza->click();
        QCOMPARE(services.searches() - before, searches);
        QCOMPARE(recorder.texts(), messages);
    }

    void formatAndEntryBoxes()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(March1, March31);

        int before = services.searches();
        // Item 0 is Analítico and item 1 Sintético, which the window starts with, so this is a
        // real change and makes one search.
        w->cxRadioGroup1->setItemIndex(0); // Analítico
        QCOMPARE(services.searches() - before, 1);
        QVERIFY(w->cbEntradaAnaliticaPeso->isEnabled());

        // Ticking "Detalhar Peso à Peso" while "Agrupar peso das taras" is ticked searches twice.
        w->chkAgruparTaras->setChecked(true);
        // Both result sets must carry the same statement, otherwise the printed report would show
        // other rows than the grid.
        QCOMPARE(w->Q_Entrada->sql(), w->Q_EntradaAgrupadoTara->sql());
        QCOMPARE(w->Q_Entrada_Impressao->sql(), w->Q_EntradaAgrupadoTara->sql());
        // The count is read anew because ticking the tare box has already searched.
        before = services.searches();
        w->cbEntradaAnaliticaPeso->setChecked(true);
        // One click changes two boxes: the detail box is ticked and the tare box is cleared and
        // disabled. The two searches match those two changes.
        QCOMPARE(services.searches() - before, 2);
        QVERIFY(!w->chkAgruparTaras->isChecked());
        QVERIFY(!w->chkAgruparTaras->isEnabled());
        QCOMPARE(w->Q_Entrada->sql(), w->Q_EntradaAnalitico->sql());
        QCOMPARE(w->Q_Entrada_Impressao->sql(), w->Q_EntradaAnalitico->sql());

        // Clearing it enables "Agrupar peso das taras" again, still cleared.
        w->cbEntradaAnaliticaPeso->setChecked(false);
        QVERIFY(w->chkAgruparTaras->isEnabled());
        QVERIFY(!w->chkAgruparTaras->isChecked());
        QCOMPARE(w->Q_Entrada->sql(), w->Q_EntradaAgrupado->sql());

        // Choosing "Sintético" while "Detalhar Peso à Peso" is ticked searches twice.
        w->cbEntradaAnaliticaPeso->setChecked(true);
        // Read after the detail box is ticked, whose own search must not count. What remains is
        // the format change and the clearing of the detail box, 2 in all.
        before = services.searches();
        w->cxRadioGroup1->setItemIndex(1);
        QCOMPARE(services.searches() - before, 2);
        QVERIFY(!w->cbEntradaAnaliticaPeso->isChecked());
        QVERIFY(!w->cbEntradaAnaliticaPeso->isEnabled());
        QCOMPARE(w->Q_Entrada->sql(), w->Q_EntradaAgrupado->sql());
    }

    void parametersSurviveAStatementChange()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        // Format A is set first, so that the result holds a row for each order date and product
        // 1001 can appear twice.
        w->cxRadioGroup1->setItemIndex(0);
        window.search(March1, March31);
        w->cbEntradaAnaliticaPeso->setChecked(true);
        QCOMPARE(w->Q_Entrada->fieldByName("ORIGEM")->asString(), QStringLiteral("analitico"));
        // The statement writes :DATA_INICIAL and :data_final; the name is found here in lower
        // case, so letter case does not separate parameters. The value bound by the earlier search
        // must still be there after the new statement.
        QCOMPARE(w->Q_Entrada->paramByName("data_inicial").value().toDateTime().date(), March1);
        QCOMPARE(window.products(w->Q_Entrada),
                 (QStringList {"1001", "1001", "3003"})); // company 1, by date then product
    }

    void cursorBackOnThePreviousProduct()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(March1, March31);
        const int row = window.products(w->Q_Entrada).indexOf(QStringLiteral("3003"));
        // Puts the grid's focus on 3003, the second row, so that a search which merely starts at
        // the top would be told apart from one that finds the product again.
        w->cxGrid1DBBandedTableView1->setFocusedRow(row);
        // Emptied so that the list holds the next search alone: first the key table is cleared,
        // then the product to go back to is handed over.
        services.keyTableCalls.clear();
        w->B_Localiza->click();
        QCOMPARE(services.keyTableCalls, (QStringList {"clear", "3003"}));
        QCOMPARE(w->Q_Entrada->fieldByName("CODIGO_PRODUTO")->asString(), QStringLiteral("3003"));
        QCOMPARE(w->Q_Entrada_Impressao->fieldByName("CODIGO_PRODUTO")->asString(),
                 QStringLiteral("3003"));

        // A product that the new result lacks leaves the cursor on the first row.
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 3));
        // 03/03/2025 has only product 1001, so 3003 cannot be found again and the cursor must rest
        // on record 1; recNo counts from 1, not from 0.
        QCOMPARE(window.products(w->Q_Entrada), QStringList {"1001"});
        QCOMPARE(w->Q_Entrada->recNo(), 1);
    }

    void dateColumnsOfEveryView_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("groupIndex");
        // A group index of 0 makes the date the outermost grouping level, and -1 means that it
        // does not group.
        QTest::newRow("Analítico groups every view by date") << 0 << 0;
        QTest::newRow("Sintético groups none") << 1 << -1;
    }
    void dateColumnsOfEveryView()
    {
        QFETCH(int, format);
        QFETCH(int, groupIndex);
        Services services;
        Window window(services);
        auto *w = window.w;
        w->AdrockDateTimeEdit1->setDate(March1);
        w->AdrockDateTimeEdit2->setDate(March31);
        w->cxRadioGroup1->setItemIndex(format);
        // Only the first tab has been opened, yet all four views must follow the format at once.
        // The date column stays hidden in both formats, as it serves for grouping and not as a
        // column to read.
        for (ui::GridColumn *date : {w->cxGrid1DBBandedTableView1Data, w->cxGrid2DBTableView1DATA,
                                     w->cxGrid3DBTableView1DATA, w->cxGridDBDATA}) {
            QVERIFY(!date->isVisible());
            QCOMPARE(date->groupIndex(), groupIndex);
        }
    }

    void everyTabSearchesItsOwnResultSets()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(March1, March31);
        for (int tab = 1; tab <= 3; ++tab) {
            // Each switch of tab is counted alone. Changing the page is enough to search; no click
            // on Localizar is needed.
            const int before = services.searches();
            w->pgCtrl->setCurrentIndex(tab);
            QCOMPARE(services.searches() - before, 1);
            const deboning::ResultTab *record = w->resultTab(tab);
            QVERIFY(record->screen->isActive());
            // The reprint tab has no print result set of its own, so the pointer has to be tested
            // before use.
            if (record->print)
                QVERIFY(record->print->isActive());
            QVERIFY(!w->b_imprime->isEnabled()); // the plant has no lots
        }
    }

    // Every tab's grid exports from its context menu and shortcuts: the file proposed from the
    // tab and the period, the window and tab as the sheet's title, the search's filters below.
    void everyGridExports_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        // The name serves three checks: the start of the proposed file name, the name of the sheet
        // and the end of the title in A1.
        QTest::newRow("Entrada") << 0 << "Entrada";
        QTest::newRow("Produção") << 1 << "Produção";
        QTest::newRow("Reprocesso") << 2 << "Reprocesso";
        QTest::newRow("Reimpressão") << 3 << "Reimpressão";
        QTest::newRow("Ordens de Produção") << 4 << "Ordens de Produção";
    }
    void everyGridExports()
    {
        QFETCH(int, tab);
        QFETCH(QString, name);
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(March1, March31);
        w->pgCtrl->setCurrentIndex(tab);
        // In tab order, so the tab number is the index. The grids are listed by hand because the
        // orders tab has no result record to take its grid from.
        const std::array<ui::DataGridView *, 5> grids {w->cxGrid1DBBandedTableView1,
                                                       w->cxGrid2DBTableView1, w->cxGrid3DBTableView1,
                                                       w->cxGridDBTableView1,
                                                       w->cxGrid5DBBandedTableView1};
        QAction *excel = nullptr;
        QAction *csv = nullptr;
        // The actions are recognised by their shortcuts, so their texts can be checked separately.
        // Both pointers stay null when an action is missing, and the check after the loop stops
        // the test before one is used.
        for (QAction *action : grids[std::size_t(tab)]->actions()) {
            if (action->shortcut() == QKeySequence("Ctrl+E"))
                excel = action;
            if (action->shortcut() == QKeySequence("Ctrl+Shift+E"))
                csv = action;
        }
        QVERIFY(excel && csv);
        QCOMPARE(excel->text(), QString("Exportar para Excel…"));
        QCOMPARE(csv->text(), QString("Exportar CSV…"));

        QTemporaryDir dir;
        QString proposed;
        // Replaces the file dialog, which would wait for a user. The proposed name is kept for the
        // check while the export goes to a fixed name in the temporary directory.
        const auto previous = ui::GridExportActions::setFileChooser(
                [&](QWidget *, const QString &file, const QString &) {
                    proposed = file;
                    return dir.filePath("export.xlsx");
                });
        excel->trigger();
        // Put back at once and with no check in between, because the chooser refers to locals of
        // this test that are gone when it returns.
        ui::GridExportActions::setFileChooser(previous);
        // The dates use hyphens here, as a slash cannot be part of a file name; the period inside
        // the sheet keeps its slashes.
        QCOMPARE(QFileInfo(proposed).fileName(), name + " 01-03-2025 a 31-03-2025.xlsx");
        const XlsxReadBack book(dir.filePath("export.xlsx"));
        QVERIFY(book.ok);
        QCOMPARE(book.sheetName, name);
        QCOMPARE(book.text("A1"), "Consulta de Produção da Desossa - " + name);
        QCOMPARE(book.text("A3"), QString("Período : 01/03/2025 à 31/03/2025"));
        QCOMPARE(book.text("A4"), QString("Linha de Produção: <Todas>"));
    }

    // Each result tab's record gathers its own sheet, grid, columns and result sets; the reprint
    // tab prints its screen result set, the order tab has no record.
    void eachResultTabHasItsRecord()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        // One entry for each result tab, in tab order. The last one names qryReimpressao twice,
        // because that tab prints what its screen shows.
        const struct
        {
            ui::DataGridView *grid;
            ui::GridColumn *product;
            ui::GridColumn *date;
            data::Query *screen;
            data::Query *printed;
        } expected[] = {
                {w->cxGrid1DBBandedTableView1, w->cxGrid1DBBandedTableView1CODIGO_PRODUTO,
                 w->cxGrid1DBBandedTableView1Data, w->Q_Entrada, w->Q_Entrada_Impressao},
                {w->cxGrid2DBTableView1, w->cxGrid2DBTableView1CODIGO_PRODUTO,
                 w->cxGrid2DBTableView1DATA, w->Q_Producao, w->Q_Producao_Impressao},
                {w->cxGrid3DBTableView1, w->cxGrid3DBTableView1CODIGO_PRODUTO,
                 w->cxGrid3DBTableView1DATA, w->Q_Reprocesso, w->Q_Reprocesso_Impressao},
                {w->cxGridDBTableView1, w->cxGridDBCODIGO_PRODUTO, w->cxGridDBDATA,
                 w->qryReimpressao, w->qryReimpressao},
        };
        for (int tab = 0; tab < 4; ++tab) {
            const deboning::ResultTab *record = w->resultTab(tab);
            QVERIFY(record);
            QCOMPARE(record->sheet, w->pgCtrl->widget(tab));
            QCOMPARE(record->grid, expected[tab].grid);
            // The grid must be fed by the screen result set of its own record; a grid wired to
            // another tab's query would show that tab's rows.
            QCOMPARE(record->grid->dataSource()->dataSet(), expected[tab].screen);
            QCOMPARE(record->product, expected[tab].product);
            QCOMPARE(record->date, expected[tab].date);
            QCOMPARE(record->screen, expected[tab].screen);
            // printed() gives the print result set when there is one and the screen's otherwise,
            // so callers need not test for the missing one.
            QCOMPARE(record->printed(), expected[tab].printed);
        }
        QVERIFY(!w->resultTab(3)->print);
        // The orders tab and an index outside the tabs both give null, so whoever asks for a
        // record must be ready for none.
        QVERIFY(!w->resultTab(4));
        QVERIFY(!w->resultTab(-1));
    }

    // Each product tab shows its statement's rows with their footer sums, and its print result
    // set holds the same rows.
    void productTabsFillTheirGrids_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("pesoFormat");
        // The weights are expected as the footer shows them: 30,000 is thirty with three decimals,
        // while the pattern itself is written with a point for the decimals.
        QTest::newRow("Produção") << 1 << QStringList {"1001", "3003"} << "30,000"
                                  << "##,###,##0.000";
        QTest::newRow("Reprocesso") << 2 << QStringList {"1001"} << "15,000"
                                    << "##,###,##0.000";
        QTest::newRow("Reimpressão") << 3 << QStringList {"3003"} << "12,000"
                                     << "##,###,##0.000";
    }
    void productTabsFillTheirGrids()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, products);
        QFETCH(QString, peso);
        QFETCH(QString, pesoFormat);
        Services services;
        Window window(services, false, DesossaTestDatabase::lots());
        auto *w = window.w;
        window.search(March1, March31);
        w->pgCtrl->setCurrentIndex(tab);
        const deboning::ResultTab *record = w->resultTab(tab);
        QCOMPARE(window.products(record->screen), products);
        QCOMPARE(window.products(record->printed()), products);
        QVERIFY(w->b_imprime->isEnabled());
        ui::DataGridView *view = record->grid;
        // Finds the column by its field, since column names differ from view to view. A field
        // without a column yields a text that no expected sum equals, so the comparison fails with
        // a readable message.
        const auto footer = [view](const char *field) {
            for (ui::GridColumn *column : view->columns()) {
                if (column->fieldName() == QLatin1String(field))
                    return view->footerText(column);
            }
            return QStringLiteral("no column");
        };
        QCOMPARE(footer("PESO"), peso);
        // Each product of these lots stands for one box of two pieces, so the sums follow from the
        // number of rows: two products give 2 boxes and 4 pieces, one product gives 1 and 2.
        QCOMPARE(footer("QUANTIDADE"), QString::number(products.size()));
        QCOMPARE(footer("QUANTIDADE_PECA"), QString::number(2 * products.size()));
        QCOMPARE(record->screen->fieldByName("PESO")->displayFormat(), pesoFormat);
        QCOMPARE(record->printed()->fieldByName("QUANTIDADE")->displayFormat(),
                 QStringLiteral("##,###,##0"));

        // Another period with nothing: empty grid, no printing.
        window.search(QDate(2025, 2, 1), QDate(2025, 2, 28));
        QVERIFY(record->screen->isEmpty());
        QVERIFY(!w->b_imprime->isEnabled());
    }

    void productTabCursorBackOnThePreviousProduct()
    {
        Services services;
        Window window(services, false, DesossaTestDatabase::lots());
        auto *w = window.w;
        window.search(March1, March31);
        w->pgCtrl->setCurrentIndex(1);
        // The row is looked up rather than written as a number, so the test does not depend on
        // where the result places 3003.
        w->cxGrid2DBTableView1->setFocusedRow(
                window.products(w->Q_Producao).indexOf(QStringLiteral("3003")));
        services.keyTableCalls.clear();
        w->B_Localiza->click();
        // The same two calls as on the entry tab: going back to the previous product works alike
        // there and here, for the screen and for the print result set.
        QCOMPARE(services.keyTableCalls, (QStringList {"clear", "3003"}));
        QCOMPARE(w->Q_Producao->fieldByName("CODIGO_PRODUTO")->asString(), QStringLiteral("3003"));
        QCOMPARE(w->Q_Producao_Impressao->fieldByName("CODIGO_PRODUTO")->asString(),
                 QStringLiteral("3003"));
    }

    // In format "A" the product tabs group by their hidden date column, a group per day.
    void productTabGroupsByDay()
    {
        Services services;
        Window window(services, false, DesossaTestDatabase::lots());
        auto *w = window.w;
        // The format is chosen before the tab is opened, so the search that the switch of tab
        // makes already runs with A.
        w->cxRadioGroup1->setItemIndex(0);
        window.search(March1, March31);
        w->pgCtrl->setCurrentIndex(1);
        QCOMPARE(w->Q_Producao->recordCount(), 2);
        QCOMPARE(w->cxGrid2DBTableView1DATA->groupIndex(), 0);
        QVERIFY(!w->cxGrid2DBTableView1DATA->isVisible());
        // Only in format A does DATA have a value to group by; in this plant the first group is
        // 03/03/2025.
        QCOMPARE(w->Q_Producao->fieldByName("DATA")->asDateTime().date(), QDate(2025, 3, 3));
    }

    // The three product grids: captions, fields and widths; every column read-only but the date.
    void productGrids_data()
    {
        QTest::addColumn<QString>("view");
        // Four parts split at the vertical bar, in grid order. A width of -1 means that the width
        // is not checked, which is used for the hidden date column.
        QTest::addColumn<QStringList>("columns"); // name|caption|field|width
        QTest::newRow("Produção")
                << "cxGrid2DBTableView1"
                << QStringList {
                           "cxGrid2DBTableView1DATA|Data|DATA|-1",
                           "cxGrid2DBTableView1CODIGO_PRODUTO|Produto|CODIGO_PRODUTO|72",
                           "cxGrid2DBTableView1DESCRICAO_PRODUTO|Descrição|DESCRICAO_PRODUTO|278",
                           "cxGrid2DBTableView1QUANTIDADE|Caixas|QUANTIDADE|109",
                           "cxGrid2DBTableView1QUANTIDADE_PECA|Peças|QUANTIDADE_PECA|94",
                           "cxGrid2DBTableView1PESO|Peso|PESO|99",
                           "cxGrid2DBTableView1MEDIA|Média|MEDIA|84",
                           "cxGrid2DBTableView1TARA_MEDIA|Tara|TARA_MEDIA|67"};
        QTest::newRow("Reprocesso")
                << "cxGrid3DBTableView1"
                << QStringList {
                           "cxGrid3DBTableView1DATA|Data|DATA|-1",
                           "cxGrid3DBTableView1CODIGO_PRODUTO|Produto|CODIGO_PRODUTO|79",
                           "cxGrid3DBTableView1DESCRICAO_PRODUTO|Descrição|DESCRICAO_PRODUTO|280",
                           "cxGrid3DBTableView1QUANTIDADE|Quantidade|QUANTIDADE|89",
                           "cxGrid3DBTableView1QUANTIDADE_PECA|Peças|QUANTIDADE_PECA|89",
                           "cxGrid3DBTableView1PESO|Peso|PESO|91",
                           "cxGrid3DBTableView1MEDIA|Média|MEDIA|80",
                           "cxGrid3DBTableView1TARA_MEDIA|Tara|TARA_MEDIA|70"};
        QTest::newRow("Reimpressão")
                << "cxGridDBTableView1"
                << QStringList {"cxGridDBDATA|Data|DATA|-1",
                                "cxGridDBCODIGO_PRODUTO|Produto|CODIGO_PRODUTO|79",
                                "cxGridDBDESCRICAO_PRODUTO|Descrição|DESCRICAO_PRODUTO|263",
                                "cxGridDBQUANTIDADE|Quantidade|QUANTIDADE|104",
                                "cxGridDBQUANTIDADE_PECA|Peças|QUANTIDADE_PECA|100",
                                "cxGridDBPESO|Peso|PESO|102",
                                "cxGridDBMEDIA|Média|MEDIA|80",
                                "cxGridDBTARA_MEDIA|Tara|TARA_MEDIA|80"};
    }
    void productGrids()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, columns);
        Services services;
        Window window(services);
        auto *grid = window.w->findChild<ui::DataGridView *>(view);
        QVERIFY(grid);
        // Compared before the loop, because the columns are then taken by position and a missing
        // one would shift or run past the end.
        QCOMPARE(grid->columnCount(), columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QStringList expected = columns.at(i).split('|');
            ui::GridColumn *column = grid->column(i);
            QCOMPARE(column->name(), expected.at(0));
            QCOMPARE(column->caption(), expected.at(1));
            QCOMPARE(column->fieldName(), expected.at(2));
            if (expected.at(3) != "-1")
                QCOMPARE(column->width(), expected.at(3).toInt());
            QCOMPARE(column->headerAlignment(), Qt::Alignment(Qt::AlignCenter));
            QCOMPARE(column->isEditable(), expected.at(2) == "DATA");
            // Boxes, pieces and weight have a footer sum. The averages MEDIA and TARA_MEDIA must
            // have none, since adding averages gives no meaningful total.
            const bool summed = expected.at(2) == "QUANTIDADE"
                    || expected.at(2) == "QUANTIDADE_PECA" || expected.at(2) == "PESO";
            QCOMPARE(!column->footerSummary().isNone(), summed);
        }
        QVERIFY(grid->isFooterVisible());
    }

    void theOrdersTabOpensNothing()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(March1, March31);
        // Printing must be enabled here, so that finding it disabled on the orders tab shows the
        // effect of the switch.
        QVERIFY(w->b_imprime->isEnabled());
        w->cxRadioGroup1->setItemIndex(0);
        // Read after the change of format, which searches on the entry tab; the switch to the
        // orders tab must add nothing to it.
        const int before = services.searches();
        w->pgCtrl->setCurrentIndex(4);
        QCOMPARE(services.searches(), before);
        QVERIFY(!w->b_imprime->isEnabled());
        // The grouping that the entry view got from format A stays while the orders tab is shown.
        QCOMPARE(w->cxGrid1DBBandedTableView1Data->groupIndex(), 0);
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
    }

    void familyLabel_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("0 is every family") << 0.0 << "<Todas>";
        QTest::newRow("a family") << 10.0 << "DESOSSA TRASEIRO";
        // The lookup finds no row for 99 and gives a null value, which has to appear as an empty
        // label and neither as <Todas> nor as the previous family's name.
        QTest::newRow("an unknown family: empty") << 99.0 << "";
    }
    void familyLabel()
    {
        QFETCH(double, code);
        QFETCH(QString, label);
        Services services;
        Window window(services);
        const int before = services.searches();
        window.w->NumEdit2->setValue(code);
        // setValue does not move the focus, so the exit handler is called directly. It only
        // refreshes the label; the new family takes effect with the next search.
        window.w->NumEdit2Exit();
        QCOMPARE(window.w->Label8->text(), label);
        QCOMPARE(services.searches(), before);
    }

    void familyButton_data()
    {
        QTest::addColumn<std::optional<QStringList>>("choice");
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("label");
        // The first field becomes the code and the second the label; the other two belong to the
        // chosen row but are not checked.
        QTest::newRow("a family chosen")
                << std::optional<QStringList>({"20", "DESOSSA DIANTEIRO", "73,5", "1"}) << 20.0
                << "DESOSSA DIANTEIRO";
        QTest::newRow("cancelled: code and label stay")
                << std::optional<QStringList>() << 10.0 << "DESOSSA TRASEIRO";
    }
    void familyButton()
    {
        QFETCH(std::optional<QStringList>, choice);
        QFETCH(double, code);
        QFETCH(QString, label);
        Services services;
        services.familyChoice = choice;
        Window window(services);
        auto *w = window.w;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Family 10 and its label are set first, so that a cancelled choice has something to keep
        // and a made one something to replace.
        w->NumEdit2->setValue(10);
        w->NumEdit2Exit();
        const int before = services.searches();
        w->b_familia->click();
        QCOMPARE(services.familyStatements.size(), 1);
        // contains is case-sensitive, so this also fixes that the statement spells the table in
        // lower case.
        QVERIFY(services.familyStatements.first().contains("talqo_pcp.familia"));
        QCOMPARE(w->NumEdit2->Value(), code);
        QCOMPARE(w->Label8->text(), label);
        QCOMPARE(services.searches(), before);
        // The focus must come back to the code field after the choice, which can be seen only
        // because the window was made active above.
        QCOMPARE(QApplication::focusWidget(), w->NumEdit2);
    }

    void entryGrid()
    {
        Services services;
        Window window(services);
        ui::DataGridView *view = window.w->cxGrid1DBBandedTableView1;
        QCOMPARE(view->bands().size(), 4);
        QCOMPARE(view->bands().at(1)->caption(), QStringLiteral("Tara Pesagem"));
        QCOMPARE(view->bands().at(2)->caption(), QStringLiteral("Tara Produto"));
        QCOMPARE(view->columnCount(), 12);
        QCOMPARE(view->columnByName("cxGrid1DBBandedTableView1Column6")->fieldName(),
                 QStringLiteral("TARA_BALANCIM"));
        QCOMPARE(view->columnByName("cxGrid1DBBandedTableView1DESCRICAO_PRODUTO")->width(), 235);
        // Company 1 has three weighings in March, two of product 1001 on different order dates and
        // one of 3003. In format S they make two rows with the counts 2 and 1, so the footer shows
        // 3, and 134 kg in weight.
        window.search(March1, March31);
        QCOMPARE(view->footerText(view->columnByName("cxGrid1DBBandedTableView1PESO")),
                 QStringLiteral("134,000"));
        QCOMPARE(view->footerText(view->columnByName("cxGrid1DBBandedTableView1QUANTIDADE")),
                 QStringLiteral("3"));
        QCOMPARE(window.w->Q_Entrada->fieldByName("PESO")->displayFormat(),
                 QStringLiteral("##,###,##0.000"));
    }
    void theEntryStatementsFillTheTab()
    {
        Services services;
        // True keeps the window's own entry statements, so this test covers the real texts that
        // the others replace.
        Window window(services, true);
        auto *w = window.w;
        QCOMPARE(w->Q_EntradaAgrupado->sql(), entradaAgrupadoSql());
        w->cxRadioGroup1->setItemIndex(0);
        window.search(March1, March31);
        QCOMPARE(w->Q_Entrada->sql(), entradaAgrupadoSql());
        QStringList names;
        for (int column = 0; column < w->Q_Entrada->fieldCount(); ++column)
            names << w->Q_Entrada->field(column)->name();
        // Compares the names and their order, so an added, renamed or moved column fails here.
        QCOMPARE(names, entradaColumnNames());
        QCOMPARE(window.products(w->Q_Entrada), (QStringList {"1001", "1001", "3003"}));
        QVERIFY(w->b_imprime->isEnabled());
        QCOMPARE(w->Q_Entrada->fieldByName("PESO")->displayFormat(),
                 QStringLiteral("##,###,##0.000"));
        // The total weight is printed with one decimal where the weight has three, and the
        // TARA_BALANCIM column below gets no format at all.
        QCOMPARE(w->Q_Entrada_Impressao->fieldByName("PESO_TOTAL")->displayFormat(),
                 QStringLiteral("##,###,##0.0"));
        QCOMPARE(w->Q_Entrada->fieldByName("TARA_BALANCIM")->displayFormat(), QString());
        // Grouped by order date in format "A": two dates, the date column itself hidden.
        QCOMPARE(w->cxGrid1DBBandedTableView1Data->groupIndex(), 0);
        QVERIFY(!w->cxGrid1DBBandedTableView1Data->isVisible());

        w->chkAgruparTaras->setChecked(true);
        QCOMPARE(w->Q_Entrada->sql(), entradaAgrupadoTaraSql());
        QCOMPARE(w->Q_Entrada_Impressao->sql(), entradaAgrupadoTaraSql());
        w->cbEntradaAnaliticaPeso->setChecked(true);
        QCOMPARE(w->Q_Entrada->sql(), entradaAnaliticoSql());
        // The three March weighings of company 1 again, this time through the real analytic
        // statement.
        QCOMPARE(w->Q_Entrada->recordCount(), 3);
    }

    // A search cancelled with Esc or the panel's button: the grid keeps the rows, the cursor and
    // the statement it had, the filters keep what the user set, no message; the next search runs.
    void cancelledSearchLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<bool>("withEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("the panel's button") << false;
    }
    void cancelledSearchLeavesTheWindowAsItWas()
    {
        QFETCH(bool, withEsc);
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        const QStringList rowsBefore = window.products(w->Q_Entrada);
        QCOMPARE(rowsBefore, (QStringList {"1001", "3003"}));
        // The second row, so that a cursor wrongly reset to the top would be noticed at the end.
        w->cxGrid1DBBandedTableView1->setFocusedRow(1);
        const QStringList sqlBefore = w->Q_Entrada->sql();
        const int searchesBefore = services.searches();

        ui::MessageRecorder recorder;
        // Must be in force before the search starts. Without it the panel might not appear in time
        // and the poll below would have nothing to cancel.
        LongWorkTimings immediate;
        bool cancelled = false;
        QTimer poll;
        // The search holds this function until it ends, so the cancel has to come from inside it.
        // A timer with interval 0 fires whenever the event loop runs, which the long work lets
        // happen at its progress calls.
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, w, [&] {
            auto *panel = w->findChild<QWidget *>(QStringLiteral("longWorkPanel"));
            if (cancelled || !panel || !panel->isVisible())
                return;
            // Set before the input is sent, because handling the input can let the timer fire
            // again, and a second cancel must not follow.
            cancelled = true;
            // The key goes to the grid and not to the panel, since Esc has to work wherever the
            // user last was in the window.
            if (withEsc)
                QTest::keyClick(w->cxGrid1DBBandedTableView1, Qt::Key_Escape);
            else
                QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("longWorkCancel")),
                                  Qt::LeftButton);
        });
        poll.start();
        window.search(March1, March31);
        poll.stop();

        // Guards the checks that follow: had the panel never been seen, the search would have run
        // to its end and they would describe the wrong case.
        QVERIFY(cancelled);
        // One search started (its key table emptied first); the clean-up after the cancel may
        // empty it once more, when the cancel has let go of the session by then.
        const int searched = services.searches() - searchesBefore;
        QVERIFY2(searched == 1 || searched == 2, qPrintable(QString::number(searched)));
        QVERIFY(w->Q_Entrada->isActive());
        QCOMPARE(window.products(w->Q_Entrada), rowsBefore);
        QCOMPARE(window.products(w->Q_Entrada_Impressao), rowsBefore);
        QCOMPARE(w->Q_Entrada->sql(), sqlBefore);
        QCOMPARE(w->cxGrid1DBBandedTableView1->focusedRow(), 1);
        // The dates are those of the cancelled search, while the rows and the statement are those
        // of the one before it. The two differ until the user searches again.
        QCOMPARE(w->AdrockDateTimeEdit1->date(), March1);
        QCOMPARE(w->AdrockDateTimeEdit2->date(), March31);
        QVERIFY(w->b_imprime->isEnabled());
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("longWorkPanel")), nullptr); // gone with the work
        QVERIFY(!ui::LongWork::isRunning());

        // Shows that the cancel left the session usable: this search adds exactly one to the
        // count, whether the cancelled one had counted 1 or 2.
        window.search(March1, March31);
        QCOMPARE(window.products(w->Q_Entrada), (QStringList {"1001", "3003"}));
        QCOMPARE(services.searches(), searchesBefore + searched + 1);
    }

    // Closing the window under a running search cancels it; the window closes once it stopped.
    void closingCancelsTheSearch()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        ui::MessageRecorder recorder;
        LongWorkTimings immediate;
        bool closed = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, w, [&] {
            auto *panel = w->findChild<QWidget *>(QStringLiteral("longWorkPanel"));
            if (closed || !panel || !panel->isVisible())
                return;
            closed = true;
            // A failed check here returns from the lambda only, not from the test, but the failure
            // is still recorded.
            QVERIFY(!w->close()); // refused while the search runs
        });
        poll.start();
        window.search(March1, March31);
        poll.stop();
        // Without this the test could pass although no close was ever attempted under a running
        // search.
        QVERIFY(closed);
        QCOMPARE(window.products(w->Q_Entrada), (QStringList {"1001", "3003"}));
        // The close asked for during the search happens later, through the event loop, so the
        // check keeps the loop running for up to 5 seconds. The window is closed and not yet
        // deleted; Window's destructor does that.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
        QCOMPARE(recorder.texts(), QStringList());
    }

    // While a search runs, input to the window reaches nothing but the panel: a second click on
    // Localizar does not start a search under the running one.
    void noSecondSearchUnderARunningOne()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        LongWorkTimings immediate;
        int clicked = 0;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, w, [&] {
            auto *panel = w->findChild<QWidget *>(QStringLiteral("longWorkPanel"));
            if (clicked > 0 || !panel || !panel->isVisible())
                return;
            // Counted before the click for the same reason as the flags above: the click may let
            // the timer fire again.
            ++clicked;
            const int during = services.searches();
            // A simulated mouse press and release, and not click(), because only real input events
            // pass the place where the window holds input back; click() would call the handler
            // directly.
            QTest::mouseClick(w->B_Localiza, Qt::LeftButton);
            // Compared at once, while the first search is still running, so a search nested inside
            // it could not hide in a later total.
            QCOMPARE(services.searches(), during);
        });
        poll.start();
        window.search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        poll.stop();
        QCOMPARE(clicked, 1);
        QCOMPARE(window.products(w->Q_Entrada), (QStringList {"1001", "3003"}));
    }
};

// Creates the QApplication that the windows need and runs the test slots. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestConsultaEntradaProducaoDesossa)
#include "tst_consultaentradaproducaodesossa.moc"
