// The "Rendimento" tab of the deboning query window on a small plant: it follows the five other
// tabs, its search shows what the entry and production tabs show for the same filters, its footer
// the totals and the yield of the totals, its chart the days and families, its report the table
// and the chart; print enabling follows the other tabs' rule.
#include "DataGridView.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "DrawingView.h"
#include "FormatSettings.h"
#include "GridColumn.h"
#include "PdfText.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "YieldTestData.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {

// The two days of the fixture. Most searches below use the first alone or both together.
const QDate March3(2025, 3, 3);
const QDate March4(2025, 3, 4);

// Stands in for what the window asks of its host. The current company is 1; the family lookups
// answer with nothing and the key table calls do nothing, so no test depends on a dialog or
// another form.
DesossaServices services()
{
    DesossaServices s;
    s.empresaAtual = [] { return data::Variant::fromInteger(1); };
    s.descricaoFamilia = [](const QString &) { return data::Variant(); };
    s.keyTable = {[] {}, [](const data::Variant &) {}};
    s.pesquisaFamilia = [](const QString &) { return std::optional<QStringList>(); };
    return s;
}

// A plant database and the window opened on it, made anew for each test. The window is deleted in
// the destructor body, before the members go, so the database is still there while it closes.
struct Window
{
    Window() : db(yieldPlant())
    {
        w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(services());
        w->show();
        // Lets the events that show() queued run before a test touches the controls.
        QApplication::processEvents();
    }
    ~Window() { delete w; }

    // The period and format set, then the tab searched by choosing it (or Localizar when it is
    // the tab already).
    void search(int tab, const QDate &first, const QDate &last, bool analitico = false)
    {
        w->AdrockDateTimeEdit1->setDate(first);
        w->AdrockDateTimeEdit2->setDate(last);
        {
            // Changing the format must not set off the window's own reaction before the tab is
            // chosen. The inner braces end the blocking before the search starts. Item 0 is the
            // analytic format and item 1 the synthetic one.
            const QSignalBlocker blocker(w->cxRadioGroup1);
            w->cxRadioGroup1->setItemIndex(analitico ? 0 : 1);
        }
        // A QTabWidget reports a change only when the index really changes, so choosing the tab
        // already shown would search nothing; the button does it then.
        if (w->pgCtrl->currentIndex() == tab)
            w->B_Localiza->click();
        else
            w->pgCtrl->setCurrentIndex(tab);
    }
    ui::DataGridView *grid() const { return w->resultTab(TF_ConsultaEntradaProducaoDesossa::RendimentoIndex)->grid; }
    QString footer(ui::DataGridView *view, const char *column) const
    {
        return view->footerText(view->columnByName(QLatin1String(column)));
    }

    // Declared before the window pointer and built first, because the window needs the database
    // when it is created.
    DesossaTestDatabase db;
    TF_ConsultaEntradaProducaoDesossa *w = nullptr;
};

} // namespace

// These tests work through the real window: they set its filters, choose a tab and read the grid
// footers, the chart's texts and the printed PDF. The expected numbers are those of the small
// plant.
class tst_RendimentoTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void followsTheFiveOtherTabs()
    {
        Window window;
        QTabWidget *pages = window.w->pgCtrl;
        QCOMPARE(pages->count(), 6);
        const QStringList captions {"Entrada",    "Produção",           "Reprocesso",
                                    "Reimpressão", "Ordens de Produção", "Rendimento"};
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->tabText(i), captions[i]);
        // Positions count from 0 while the sheet names count from 1, so index 5 is TabSheet6.
        QCOMPARE(pages->widget(5)->objectName(), QString("TabSheet6"));
        const ResultTab *tab = window.w->resultTab(TF_ConsultaEntradaProducaoDesossa::RendimentoIndex);
        QVERIFY(tab && tab->report && tab->print);
        // The production orders page, at index 4, has no result tab, so code that walks the pages
        // has to expect a null here.
        QVERIFY(!window.w->resultTab(4));
    }

    void theGridShowsTheDaysFiguresAndTheYieldOfTheTotals()
    {
        Window window;
        window.search(5, March3, March3);
        ui::DataGridView *grid = window.grid();
        QCOMPARE(grid->query()->recordCount(), 4);
        QVERIFY(window.w->b_imprime->isEnabled());
        // The footers add up the four families: 100 + 40 kg entered, and 8 + 61 + 25 kg produced.
        QCOMPARE(window.footer(grid, "cxGrid6DBTableView1KG_ENTRADA"), QString("140,000"));
        QCOMPARE(window.footer(grid, "cxGrid6DBTableView1KG_PRODUZIDO"), QString("94,000"));
        QCOMPARE(window.footer(grid, "cxGrid6DBTableView1KG_REPROCESSO"), QString("15,000"));
        // 94 of 140 kg, not the average of the rows' yields.
        QCOMPARE(window.footer(grid, "cxGrid6DBTableView1RENDIMENTO"), QString("67,14"));
        // The loss of the totals, 140 - 94 = 46, with the surplus of the families that had no
        // entry taken off.
        QCOMPARE(window.footer(grid, "cxGrid6DBTableView1PERDA_KG"), QString("46,000"));
        // Family 10: 61 kg of 100.
        const int row = 1;
        QCOMPARE(grid->value(row, grid->columnByName("cxGrid6DBTableView1DESCRICAO_FAMILIA")).toString(),
                 QString("DESOSSA TRASEIRO"));
        QCOMPARE(grid->query()->displayText(row, grid->query()->fieldByName("RENDIMENTO")->index()),
                 QString("61,00"));
        QCOMPARE(grid->query()->displayText(row, grid->query()->fieldByName("DIFERENCA_PONTOS")->index()),
                 QString("-19,00"));
    }

    // The same filters on the entry and production tabs: their weight totals are the yield
    // tab's entered and produced totals.
    void totalsEqualTheEntryAndProductionTabs_data()
    {
        QTest::addColumn<bool>("analitico");
        QTest::newRow("sintético") << false;
        QTest::newRow("analítico") << true;
    }
    void totalsEqualTheEntryAndProductionTabs()
    {
        QFETCH(bool, analitico);
        Window window;
        window.search(0, March3, March4, analitico);
        // The footers are kept as text right after each search, since the next search moves on to
        // another tab.
        const QString entrada = window.footer(window.w->cxGrid1DBBandedTableView1,
                                              "cxGrid1DBBandedTableView1PESO");
        window.search(1, March3, March4, analitico);
        const QString producao = window.footer(window.w->cxGrid2DBTableView1,
                                               "cxGrid2DBTableView1PESO");
        window.search(5, March3, March4, analitico);
        QCOMPARE(window.footer(window.grid(), "cxGrid6DBTableView1KG_ENTRADA"), entrada);
        QCOMPARE(window.footer(window.grid(), "cxGrid6DBTableView1KG_PRODUZIDO"), producao);
        // Fixed totals as well, so that equal but wrong footers cannot pass. The first day brings
        // 140 kg in and 94 out, the second 170 and 90.
        QCOMPARE(entrada, QString("310,000"));
        QCOMPARE(producao, QString("184,000"));
    }

    void anEmptyPeriodDisablesPrintingAndLeavesTheYieldEmpty()
    {
        Window window;
        window.search(5, QDate(2025, 4, 1), QDate(2025, 4, 2));
        QCOMPARE(window.grid()->query()->recordCount(), 0);
        QVERIFY(!window.w->b_imprime->isEnabled());
        // Nothing entered leaves no yield to show, so that footer is blank, while the sum of the
        // weights shows a formatted zero.
        QCOMPARE(window.footer(window.grid(), "cxGrid6DBTableView1RENDIMENTO"), QString());
        QCOMPARE(window.footer(window.grid(), "cxGrid6DBTableView1KG_ENTRADA"), QString("0,000"));
        QVERIFY(window.w->rendimentoChart()->drawing().texts().contains("Sem rendimento no período"));
    }

    void theChartShowsEachDayAndFamily()
    {
        Window window;
        window.search(5, March3, March4, true);
        // The texts form a list and contains() compares whole entries, so "DESOSSA PALETA" below
        // does not match the entry "DESOSSA PALETA (previsto)".
        const QStringList texts = window.w->rendimentoChart()->drawing().texts();
        for (const char *expected : {"03/03", "04/03", "DESOSSA TRASEIRO",
                                     "DESOSSA TRASEIRO (previsto)", "DESOSSA PALETA (previsto)"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // Family 30 produced nothing: no yield, only its expected line. Production without a
        // family has neither: it stays out.
        QVERIFY(!texts.contains("DESOSSA PALETA"));
        QVERIFY(!texts.contains(QString::fromUtf8("NÃO POSSUI")));
        // The date column is hidden and groups the rows, as in the other tabs.
        QVERIFY(!window.grid()->columnByName("cxGrid6DBTableView1DATA")->isVisible());
        // Level 0 is the outermost grouping, so the days are the top groups of the grid.
        QCOMPARE(window.grid()->columnByName("cxGrid6DBTableView1DATA")->groupIndex(), 0);
    }

    void theReportPrintsTheTableTheTotalsAndTheChart()
    {
        Window window;
        window.search(5, March3, March3);
        // The directory and the PDF in it are removed when the test ends, also when a check fails.
        QTemporaryDir dir;
        const QString file = dir.filePath("rendimento.pdf");
        window.w->imprimePdf(file);
        const QString text = pdfText(file, false);
        // Here contains() looks for pieces anywhere in the printed text: filter headings, column
        // titles, the family 10 row, the totals and the chart. The last entry is a chart label, so
        // it shows that the drawing was printed too. QVERIFY2 reports which text is absent.
        for (const char *expected :
             {"Rendimento da Desossa", "Empresa: 01 - BOI DOURADO",
              "Período: 03/03/2025 à 03/03/2025", "Linha de Produção: <Todas>", "Família: <Todas>",
              "Kg Entrada", "Kg Produzido", "Rendimento %", "Rend. Previsto %", "Dif. (p.p.)",
              "Perda (Kg)", "DESOSSA TRASEIRO", "61,00", "-19,00", "Total Geral", "140,000",
              "94,000", "67,14", "Rendimento por dia (%) e rendimento previsto",
              "DESOSSA PALETA (previsto)"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

// Needs a full QApplication, unlike the statement tests, because the window and its widgets are
// really created.
QTEST_MAIN(tst_RendimentoTab)
#include "tst_rendimentotab.moc"
