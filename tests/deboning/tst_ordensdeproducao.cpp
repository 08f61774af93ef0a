// The "Ordens de Produção" tab of the deboning query window on a small plant: the order field as
// the keyboard drives it, the lookup through F3 and its button, the grid's bands and columns, and
// the load the field's exit runs.

#include "DataGridView.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "Field.h"
#include "FormatSettings.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridTreeView.h"
#include "MessageRecorder.h"
#include "OrdemProducaoLoad.h"
#include "OrdensTestData.h"
#include "PeriodCheck.h"
#include "Query.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_PesquisaGlobal5.h"
#include "TNumEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace talqo;
using namespace talqo::deboning;

namespace {

const QDate March1(2025, 3, 1);
const QDate March31(2025, 3, 31);

// The window's services, recorded: the order lookups asked for and the orders read.
struct Services
{
    std::function<data::Variant(const QString &sql)> pesquisaOrdem;
    QStringList lookupStatements;
    int ordersRead = 0;
    QStringList keyTableCalls;

    DesossaServices services()
    {
        DesossaServices s;
        s.empresaAtual = [] { return data::Variant::fromInteger(1); };
        s.descricaoFamilia = [](const QString &) { return data::Variant(); };
        s.keyTable = {[this] { keyTableCalls << QStringLiteral("clear"); },
                      [this](const data::Variant &v) { keyTableCalls << v.toString(); }};
        s.pesquisaFamilia = [](const QString &) { return std::optional<QStringList>(); };
        s.buscaOrdem = [this](const QString &campo, double numero) {
            ++ordersRead;
            return OrdemProducaoLoad::BuscaOrdem(campo, numero);
        };
        s.pesquisaOrdem = [this](const QString &sql) {
            lookupStatements << sql;
            return pesquisaOrdem ? pesquisaOrdem(sql) : data::Variant();
        };
        return s;
    }
};

// The window open on March 2025, its order tab active and the window active, so that focus moves
// as it does on a screen.
struct Window
{
    explicit Window(Services &services) : db(DesossaTestDatabase::plant() + ordenstest::ordens())
    {
        w = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(
                services.services());
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        w->AdrockDateTimeEdit1->setDate(March1);
        w->AdrockDateTimeEdit2->setDate(March31);
        w->pgCtrl->setCurrentIndex(4);
    }
    ~Window() { delete w; }

    // Types the number into the empty field and leaves it with Tab, as the keyboard does.
    void type(const QString &number)
    {
        w->NumEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->NumEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->NumEdit1, Qt::Key_Backspace);
        QTest::keyClicks(w->NumEdit1, number);
        leave();
    }
    // The focus goes on to the grid.
    void leave() { w->cxGrid5DBBandedTableView1->treeView()->setFocus(Qt::TabFocusReason); }

    QStringList products() const
    {
        QStringList codes;
        data::Query *items = w->Q_ItensProduzidos;
        if (!items->isActive())
            return codes;
        for (int row = 0; row < items->recordCount(); ++row)
            codes << items->value(row, items->fieldByName("CODIGO_PRODUTO")->index()).toString();
        return codes;
    }
    QString focusedProduct() const
    {
        ui::DataGridView *view = w->cxGrid5DBBandedTableView1;
        const int row = view->focusedRow();
        return row < 0
                ? QString()
                : view->value(row, view->columnByName("cxGrid5DBBandedTableView1CODIGO_PRODUTO"))
                          .toString();
    }

    DesossaTestDatabase db;
    TF_ConsultaEntradaProducaoDesossa *w = nullptr;
};

// Answers the next predicate lookup dialog that comes up modally with `steps`; a dialog the steps
// leave open is cancelled.
void whenLookupShown(std::function<void(lookup::TF_PesquisaGlobal5 &)> steps)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, steps] {
        auto *dialog
                = qobject_cast<lookup::TF_PesquisaGlobal5 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->activateWindow();
        // Offscreen, activation may not be reported; the steps drive the dialog either way.
        (void)QTest::qWaitForWindowActive(dialog);
        steps(*dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    timer->start();
}

} // namespace

class TestOrdensDeProducao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void startsWithNoOrder()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
        QCOMPARE(w->NumEdit1->Value(), 0.0);
        QCOMPARE(w->NumEdit1->Decimals(), 0);
        QVERIFY(w->NumEdit1->ShowSeparator());
        QVERIFY(!w->Q_ItensProduzidos->isActive());
        QCOMPARE(w->SpeedButton6->size(), QSize(22, 21));
        QVERIFY(!w->SpeedButton6->icon().isNull());
        // Selecting the tab searched: the period checked, nothing to print here.
        QVERIFY(!w->b_imprime->isEnabled());
    }

    void gridBandsAndColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("band");
        const QString p = QStringLiteral("cxGrid5DBBandedTableView1");
        QTest::newRow("product") << p + "CODIGO_PRODUTO"
                                 << "Produto"
                                 << "CODIGO_PRODUTO" << 67 << 0;
        QTest::newRow("description") << p + "DESCRICAO_PRODUTO"
                                     << "Descrição"
                                     << "DESCRICAO_PRODUTO" << 155 << 0;
        QTest::newRow("date") << p + "DATA_PRODUCAO_ETIQUETA"
                              << "Data Etiqueta/Produção"
                              << "DATA_PRODUCAO_ETIQUETA" << 143 << 0;
        QTest::newRow("programmed") << p + "QUANTIDADE_PRODUZIR"
                                    << "Programada"
                                    << "QUANTIDADE_PRODUZIR" << 93 << 1;
        QTest::newRow("produced") << p + "QUANTIDADE_PRODUZIDA"
                                  << "Produzida"
                                  << "QUANTIDADE_PRODUZIDA" << 96 << 1;
        QTest::newRow("left to produce") << p + "SALDO_PRODUCAO"
                                         << "Saldo"
                                         << "SALDO_PRODUCAO" << 54 << 1;
        QTest::newRow("produced, for shipping") << p + "QUANTIDADE_PRODUZIDA_EXP"
                                                << "Produzida"
                                                << "QUANTIDADE_PRODUZIDA" << 109 << 2;
        QTest::newRow("shipped") << p + "QUANTIDADE_EXPEDIDA"
                                 << "Expedido"
                                 << "QUANTIDADE_EXPEDIDA" << 98 << 2;
    }
    void gridBandsAndColumns()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QFETCH(int, width);
        QFETCH(int, band);
        Services services;
        Window window(services);
        ui::DataGridView *view = window.w->cxGrid5DBBandedTableView1;
        const ui::GridColumn *column = view->columnByName(name);
        QVERIFY(column);
        QCOMPARE(column->caption(), caption);
        QCOMPARE(column->fieldName(), field);
        QCOMPARE(column->width(), width);
        QCOMPARE(column->band(), view->bands().at(band));
        QCOMPARE(column->headerAlignment(), Qt::Alignment(Qt::AlignCenter));
    }

    void bandHeaders()
    {
        Services services;
        Window window(services);
        const QList<ui::GridBand *> &bands = window.w->cxGrid5DBBandedTableView1->bands();
        QCOMPARE(bands.size(), 3);
        QCOMPARE(bands.at(0)->caption(), QString());
        QCOMPARE(bands.at(0)->width(), 365);
        QCOMPARE(bands.at(1)->caption(), QStringLiteral("Produção"));
        QCOMPARE(bands.at(1)->width(), 234);
        QCOMPARE(bands.at(2)->caption(), QStringLiteral("Expedição"));
        QCOMPARE(bands.at(2)->width(), 210);
        for (const ui::GridBand *band : {bands.at(1), bands.at(2)}) {
            const ui::GridStyle &style = band->headerStyle();
            QVERIFY(style.font);
            QCOMPARE(style.font->family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(style.font->pixelSize(), 13);
            QVERIFY(style.font->bold());
            QCOMPARE(style.textColor, QColor(Qt::white));
            QCOMPARE(style.color, QColor(58, 110, 165));
        }
    }

    // Typing a number and leaving the field loads the order; leaving it again with the same number
    // runs no statement. 0 afterwards looks up order 0, which does not exist.
    void typingLoadsOnceThenZeroClears()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));

        window.type(QStringLiteral("50"));
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(window.products(), QStringList({"1001", "2002", "3003"}));
        QCOMPARE(w->numEditVlAntigo(), 50.0);
        // The masks are set on opening.
        QCOMPARE(w->Q_ItensProduzidos->fieldByName("QUANTIDADE_PRODUZIDA")->displayText(),
                 QStringLiteral("5,000"));
        const int read = services.ordersRead;

        w->NumEdit1->setFocus(Qt::TabFocusReason);
        window.leave();
        QCOMPARE(services.ordersRead, read);

        window.type(QStringLiteral("0"));
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
        QVERIFY(window.products().isEmpty());
        QCOMPARE(w->cxGrid5DBBandedTableView1->displayedRows().size(), 0);
    }

    // An order of a line the user is not granted shows as no order: no description, no items.
    void orderOfALineNotGrantedShowsNothing()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        window.type(QStringLiteral("50"));
        window.type(QStringLiteral("53"));
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
        QVERIFY(window.products().isEmpty());
        QCOMPARE(w->cxGrid5DBBandedTableView1->displayedRows().size(), 0);
    }

    // After a number of no order, that number is the one the tab shows: the exit the print road
    // runs again looks nothing up, and the order shown before loads again when it is typed.
    void comingBackToAnOrderLoadsItAgain()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        window.type(QStringLiteral("50"));
        window.type(QStringLiteral("4711"));
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
        QVERIFY(window.products().isEmpty());
        const int read = services.ordersRead;
        w->NumEdit1Exit();
        QCOMPARE(services.ordersRead, read);

        window.type(QStringLiteral("50"));
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(window.products(), QStringList({"1001", "2002", "3003"}));
    }

    // Only keys that make a number reach the field.
    void fieldTakesNumbersOnly()
    {
        Services services;
        Window window(services);
        QVERIFY(QTest::qWaitForWindowActive(window.w));
        window.type(QStringLiteral("5x0,7"));
        QCOMPARE(window.w->NumEdit1->Value(), 507.0);
        QCOMPARE(window.w->Label3->text(), QStringLiteral("<Nenhuma>"));
    }

    // F3 opens the lookup with the window's filters written into its statement; cancelling it
    // leaves field, label and grid as they were.
    void f3ThenCancel()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        window.type(QStringLiteral("50"));
        const int read = services.ordersRead;

        w->NumEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->NumEdit1, Qt::Key_F3);
        QCOMPARE(services.lookupStatements.size(), 1);
        const QString sql = services.lookupStatements.first();
        QVERIFY(sql.contains("BETWEEN '01/03/2025' AND '31/03/2025'"));
        QVERIFY(sql.contains("decode(1,0,t.codigo_empresa,1)")); // company 1, the session's
        QVERIFY(sql.contains("decode(0,0,nvl(t.id_linha_producao,0),0)"));
        QVERIFY(sql.contains("decode(0,0,nvl(f.codigo_familia,0),0)"));
        QCOMPARE(w->NumEdit1->Value(), 50.0);
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(window.products().size(), 3);
        QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
        window.leave();
        QCOMPARE(services.ordersRead, read);
    }

    // An order picked in the lookup loads at once, without leaving the field.
    void buttonPicksAndLoads()
    {
        Services services;
        services.pesquisaOrdem = [](const QString &) { return data::Variant::fromDouble(57); };
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->NumEdit2->setValue(10);
        w->SpeedButton6->click();
        QVERIFY(services.lookupStatements.first().contains(
                "decode(10,0,nvl(f.codigo_familia,0),10)"));
        QCOMPARE(w->NumEdit1->Value(), 57.0);
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 06/03"));
        QCOMPARE(window.products(), QStringList({"3003", "2002"}));
    }

    // The module's own lookup: the shared predicate dialog searching the description with
    // "Iniciado"; a search that finds one order accepts it.
    void suiteLookupDialog()
    {
        Services services;
        services.pesquisaOrdem = DesossaServices::suite().pesquisaOrdem;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        QString column;
        QString operatorWord;
        int rows = -1;
        whenLookupShown([&](lookup::TF_PesquisaGlobal5 &dialog) {
            column = dialog.ComboBox1->currentText();
            operatorWord = dialog.ComboBox2->currentText();
            rows = dialog.Query->recordCount();
            dialog.Word_Search->setText(QStringLiteral("TRASEIRO 06"));
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        });
        w->NumEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->NumEdit1, Qt::Key_F3);
        QCOMPARE(column, QStringLiteral("Descrição"));
        QCOMPARE(operatorWord, QStringLiteral("Iniciado"));
        QCOMPARE(rows, 4); // the orders of company 1, the session's, in March, on granted lines
        QCOMPARE(w->NumEdit1->Value(), 57.0);
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 06/03"));
    }

    void suiteLookupCancelled()
    {
        Services services;
        services.pesquisaOrdem = DesossaServices::suite().pesquisaOrdem;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        bool shown = false;
        whenLookupShown([&](lookup::TF_PesquisaGlobal5 &dialog) {
            shown = true;
            QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
        });
        w->SpeedButton6->click();
        QVERIFY(shown);
        QCOMPARE(w->NumEdit1->Value(), 0.0);
        QCOMPARE(w->Label3->text(), QStringLiteral("<Nenhuma>"));
        QVERIFY(!w->Q_ItensProduzidos->isActive());
    }

    // A bad period ends the load with the search's message: the label is emptied over the empty
    // grid (no order shows that is not loaded), and the order loads once the period is valid,
    // whichever way the window's search runs again; the same number is not refused.
    void invalidPeriodWhileLoading_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("Localizar") << "localizar";
        QTest::newRow("leaving the second date") << "second date";
        QTest::newRow("leaving the order field with the same number") << "order field";
    }
    void invalidPeriodWhileLoading()
    {
        QFETCH(QString, then);
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->AdrockDateTimeEdit1->setDate(QDate());
        ui::MessageRecorder recorder;
        window.type(QStringLiteral("50"));
        QCOMPARE(recorder.texts(), QStringList({PeriodCheck::DataInvalida}));
        QCOMPARE(QApplication::focusWidget(), w->AdrockDateTimeEdit1);
        QCOMPARE(w->Label3->text(), QString());
        QVERIFY(!w->Q_ItensProduzidos->isActive());
        QVERIFY(w->ordemPendente());

        w->AdrockDateTimeEdit1->setDate(March1);
        recorder.clear();
        if (then == QLatin1String("localizar")) {
            w->B_Localiza->click();
        } else if (then == QLatin1String("second date")) {
            w->AdrockDateTimeEdit2->setFocus(Qt::TabFocusReason);
            window.leave();
        } else {
            w->NumEdit1->setFocus(Qt::TabFocusReason);
            window.leave();
        }
        QVERIFY(recorder.texts().isEmpty());
        QCOMPARE(w->Label3->text(), QStringLiteral("TRASEIRO 03/03"));
        QVERIFY(w->Q_ItensProduzidos->isActive());
        QCOMPARE(window.products(), QStringList({"1001", "2002", "3003"}));
        QVERIFY(!w->ordemPendente());
    }

    // Still a bad period: nothing loads and the label stays empty.
    void periodStillInvalid()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->AdrockDateTimeEdit1->setDate(QDate());
        ui::MessageRecorder recorder;
        window.type(QStringLiteral("50"));
        recorder.clear();
        w->B_Localiza->click();
        QCOMPARE(recorder.texts(), QStringList({PeriodCheck::DataInvalida}));
        QCOMPARE(w->Label3->text(), QString());
        QVERIFY(!w->Q_ItensProduzidos->isActive());
        QVERIFY(w->ordemPendente());
    }

    // The product row selected before a reload is selected again when the new order has it, and
    // written under key 0.
    void productRowSelectedAgain()
    {
        Services services;
        Window window(services);
        auto *w = window.w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        window.type(QStringLiteral("50"));
        w->cxGrid5DBBandedTableView1->setFocusedRow(1);
        QCOMPARE(window.focusedProduct(), QStringLiteral("2002"));
        services.keyTableCalls.clear();

        window.type(QStringLiteral("57"));
        QCOMPARE(window.products(), QStringList({"3003", "2002"}));
        QCOMPARE(window.focusedProduct(), QStringLiteral("2002"));
        QCOMPARE(services.keyTableCalls, QStringList({"clear", "2002"}));
    }

    // The print road's call after a print: with the number unchanged, nothing reloads.
    void exitCalledAgainChangesNothing()
    {
        Services services;
        Window window(services);
        QVERIFY(QTest::qWaitForWindowActive(window.w));
        window.type(QStringLiteral("50"));
        const int read = services.ordersRead;
        window.w->NumEdit1Exit();
        QCOMPARE(services.ordersRead, read);
        QCOMPARE(window.products().size(), 3);
    }
};

QTEST_MAIN(TestOrdensDeProducao)
#include "tst_ordensdeproducao.moc"
