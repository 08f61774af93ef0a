// The drill-down of the deboning query window on a small plant: Enter or a double click on a row
// of a result tab opens the detail window of the rows behind it, whose footer equals the row's
// figures; Esc closes it; group rows open nothing; a failing statement reaches the error handler
// and opens nothing; the detail orders, and exports, its rows.
#include "Application.h"
#include "DataGridView.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "DetailWindow.h"
#include "Field.h"
#include "FormatSettings.h"
#include "GridColumn.h"
#include "GridExportActions.h"
#include "GridTreeView.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "RadioGroup.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::deboning;

namespace {

DesossaServices services()
{
    DesossaServices s;
    s.empresaAtual = [] { return data::Variant::fromInteger(1); };
    s.descricaoFamilia = [](const QString &) { return data::Variant(); };
    s.keyTable = {[] {}, [](const data::Variant &) {}};
    s.pesquisaFamilia = [](const QString &) { return std::optional<QStringList>(); };
    return s;
}

// The window of company 1 with the plant's weighings and lots, searched over 03 and 04/03/2025.
struct Window
{
    Window() : db(DesossaTestDatabase::weighings() + DesossaTestDatabase::lots())
    {
        app.setExceptionHandler([this](const std::exception &error) { errors << error.what(); });
        w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(services());
        w->show();
        QApplication::processEvents();
    }
    ~Window() { delete w; }

    // Searches the tab; its record, none for the order tab.
    const ResultTab *searchTab(int tab, int formatItem = 1)
    {
        w->pgCtrl->setCurrentIndex(tab);
        w->AdrockDateTimeEdit1->setDate(QDate(2025, 3, 3));
        w->AdrockDateTimeEdit2->setDate(QDate(2025, 3, 4));
        w->cxRadioGroup1->setItemIndex(formatItem);
        w->B_Localiza->click();
        return w->resultTab(tab);
    }

    const ResultTab &search(int tab, int formatItem = 1) { return *searchTab(tab, formatItem); }

    // Focuses the first data row of `produto` in the tab's grid; its query row.
    int focusProduct(const ResultTab &tab, const QString &produto)
    {
        for (int row : tab.grid->displayedRows()) {
            if (tab.grid->value(row, tab.product).toString() == produto) {
                tab.grid->setFocusedRow(row);
                return row;
            }
        }
        return -1;
    }

    QList<DetailWindow *> details() const { return w->findChildren<DetailWindow *>(); }

    ui::Application app;
    QStringList errors;
    DesossaTestDatabase db;
    TF_ConsultaEntradaProducaoDesossa *w = nullptr;
};

double sum(data::Query &query, const char *column)
{
    double total = 0;
    const int index = query.fieldByName(QLatin1String(column))->index();
    for (int row = 0; row < query.recordCount(); ++row) {
        const data::Variant value = query.value(row, index);
        if (!value.isNull())
            total += value.toDouble();
    }
    return total;
}

} // namespace

class tst_DetailWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void enterOpensTheRowsDetailAndEscClosesIt_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("footerPeso");
        QTest::newRow("entry: two weighings") << 0 << "1001" << 2 << "121,500";
        QTest::newRow("production: one lot") << 1 << "1001" << 1 << "20,000";
        QTest::newRow("reprocessing: one lot") << 2 << "1001" << 1 << "15,000";
        QTest::newRow("reprint: one lot") << 3 << "3003" << 1 << "12,000";
    }
    void enterOpensTheRowsDetailAndEscClosesIt()
    {
        QFETCH(int, tab);
        QFETCH(QString, produto);
        QFETCH(int, rows);
        QFETCH(QString, footerPeso);
        Window window;
        const ResultTab &result = window.search(tab);
        const int row = window.focusProduct(result, produto);
        QVERIFY(row >= 0);

        result.grid->treeView()->setFocus();
        QTest::keyClick(result.grid->treeView(), Qt::Key_Return);
        QCOMPARE(window.errors, QStringList());
        QCOMPARE(window.details().size(), 1);
        QPointer<DetailWindow> detail = window.details().first();
        QVERIFY(detail->isVisible());
        QVERIFY(!detail->isModal());
        QCOMPARE(detail->query()->recordCount(), rows);
        ui::GridColumn *peso = detail->grid()->columnByName(QStringLiteral("PESO"));
        QCOMPARE(detail->grid()->footerText(peso), footerPeso);
        // The footer is the row's own figures.
        for (const char *figure : {"PESO", "QUANTIDADE"}) {
            const int column = result.screen->fieldByName(QLatin1String(figure))->index();
            QCOMPARE(sum(*detail->query(), figure), result.screen->value(row, column).toDouble());
        }
        QVERIFY(detail->windowTitle().startsWith(QStringLiteral("Detalhe - ")));

        // The offscreen platform has no window manager to activate the new window, as a desktop's
        // would on show.
        QApplication::setActiveWindow(detail);
        QCOMPARE(QApplication::focusWidget(), detail->grid()->treeView());
        QTest::keyClick(detail->grid()->treeView(), Qt::Key_Escape);
        QVERIFY(window.w->isVisible()); // the query window stays
        QVERIFY(!detail->isVisible());
        QTRY_VERIFY(detail.isNull()); // released once the event loop runs
        QCOMPARE(window.details().size(), 0);
    }

    void doubleClickOpensTheDetailOfTheDay()
    {
        Window window;
        const ResultTab &result = window.search(1, 0); // format "A": grouped by day
        QVERIFY(window.focusProduct(result, QStringLiteral("3003")) >= 0);
        emit result.grid->doubleClicked();
        QCOMPARE(window.details().size(), 1);
        DetailWindow *detail = window.details().first();
        QCOMPARE(detail->key().produto, QStringLiteral("3003"));
        QCOMPARE(detail->key().dia, std::optional<QDate>(QDate(2025, 3, 4)));
        QCOMPARE(detail->query()->recordCount(), 1);
        QCOMPARE(sum(*detail->query(), "PESO"), 10.0);
    }

    // A row of the yield opens both sides behind it: the family's weighings and its lots, on the
    // row's line; the footer is the row's kilograms entered, produced and reprocessed.
    void yieldRowOpensBothSides()
    {
        Window window;
        const ResultTab &result = window.search(TF_ConsultaEntradaProducaoDesossa::RendimentoIndex);
        const int familia = result.screen->fieldByName(QStringLiteral("CODIGO_FAMILIA"))->index();
        int row = -1;
        for (int r : result.grid->displayedRows()) {
            if (result.screen->value(r, familia).toInteger() == 10)
                row = r;
        }
        QVERIFY(row >= 0);
        result.grid->setFocusedRow(row);
        result.grid->treeView()->setFocus();
        QTest::keyClick(result.grid->treeView(), Qt::Key_Return);
        QCOMPARE(window.errors, QStringList());
        QCOMPARE(window.details().size(), 1);
        DetailWindow *detail = window.details().first();
        QCOMPARE(detail->key().familia, std::optional<int>(10));
        QCOMPARE(detail->key().linha, std::optional<int>(1));
        QCOMPARE(detail->key().produto, QString());
        QCOMPARE(detail->windowTitle(), QStringLiteral("Detalhe - Rendimento - Família 10 - Linha 1"));
        // Three weighings and two lots.
        QCOMPARE(detail->query()->recordCount(), 5);
        for (const char *figure : {"KG_ENTRADA", "KG_PRODUZIDO", "KG_REPROCESSO"}) {
            const int column = result.screen->fieldByName(QLatin1String(figure))->index();
            QCOMPARE(sum(*detail->query(), figure), result.screen->value(row, column).toDouble());
        }
        ui::DataGridView *grid = detail->grid();
        QCOMPARE(grid->footerText(grid->columnByName(QStringLiteral("KG_ENTRADA"))),
                 QStringLiteral("134,000"));
        QCOMPARE(grid->footerText(grid->columnByName(QStringLiteral("KG_PRODUZIDO"))),
                 QStringLiteral("30,000"));
    }

    void groupRowOpensNothing()
    {
        Window window;
        const ResultTab &result = window.search(1, 0);
        ui::GridTreeView *tree = result.grid->treeView();
        tree->setCurrentIndex(tree->model()->index(0, 0)); // the first day's group row
        QCOMPARE(result.grid->focusedRow(), -1);
        QTest::keyClick(tree, Qt::Key_Return);
        emit result.grid->doubleClicked();
        QCOMPARE(window.details().size(), 0);
        QCOMPARE(window.errors, QStringList());
    }

    // The statement fails (its table is gone): the error handler gets the server's message, no
    // detail stays open, and the tab keeps its rows.
    void failingStatementOpensNothing()
    {
        Window window;
        const ResultTab &result = window.search(2);
        const int rows = result.screen->recordCount();
        QVERIFY(window.focusProduct(result, QStringLiteral("1001")) >= 0);
        data::Query drop;
        drop.setDatabaseName(QStringLiteral("Data_Base"));
        drop.setSql({QStringLiteral("DROP TABLE TALQO_PCP.LOTE_ENTRADA_ESTORNO")});
        drop.execSQL();
        QTest::keyClick(result.grid->treeView(), Qt::Key_Return);
        QCOMPARE(window.errors.size(), 1);
        QVERIFY2(window.errors.first().contains(QLatin1String("ORA-")),
                 qPrintable(window.errors.first()));
        QCOMPARE(window.details().size(), 0);
        QCOMPARE(result.screen->recordCount(), rows);
    }

    void headlessDetailOfAProductOrAMessage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("formatItem");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("message");
        QTest::newRow("a product of the tab") << 1 << 1 << "1001" << QDate() << QString();
        QTest::newRow("a day of it") << 1 << 0 << "3003" << QDate(2025, 3, 4) << QString();
        QTest::newRow("a product the tab does not have")
                << 1 << 1 << "9999" << QDate() << "O produto 9999 não consta da aba \"Produção\".";
        QTest::newRow("a day the product has no row")
                << 1 << 0 << "3003" << QDate(2025, 3, 3)
                << "O produto 3003 em 03/03/2025 não consta da aba \"Produção\".";
        QTest::newRow("the orders tab") << 4 << 1 << "1001" << QDate()
                                         << "A aba \"Ordens de Produção\" não tem detalhe.";
        QTest::newRow("a family of the yield") << 5 << 1 << "10" << QDate() << QString();
        QTest::newRow("a family the yield does not have")
                << 5 << 1 << "99" << QDate() << "A família 99 não consta da aba \"Rendimento\".";
    }
    void headlessDetailOfAProductOrAMessage()
    {
        QFETCH(int, tab);
        QFETCH(int, formatItem);
        QFETCH(QString, produto);
        QFETCH(QDate, dia);
        QFETCH(QString, message);
        Window window;
        window.searchTab(tab, formatItem);
        ui::MessageRecorder messages;
        QObject *detail = window.w->abreDetalhe(produto, dia);
        QCOMPARE(detail == nullptr, !message.isEmpty());
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(window.details().size(), message.isEmpty() ? 1 : 0);
    }

    void ordersByAColumnAndExportsItsRows()
    {
        Window window;
        window.search(0);
        auto *detail = qobject_cast<DetailWindow *>(
                window.w->abreDetalhe(QStringLiteral("1001"), QDate()));
        QVERIFY(detail);
        const int peso = detail->query()->fieldByName(QStringLiteral("PESO"))->index();
        detail->orderBy(QStringLiteral("PESO"), true);
        QCOMPARE(detail->query()->value(0, peso).toDouble(), 61.0);
        detail->orderBy(QStringLiteral("PESO"), false);
        QCOMPARE(detail->query()->value(0, peso).toDouble(), 60.5);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("detalhe.csv"));
        detail->exports()->writeCsv(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY2(text.contains(QLatin1String(";60,5;")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Operador")), qPrintable(text));
    }
};

QTEST_MAIN(tst_DetailWindow)
#include "tst_detailwindow.moc"
