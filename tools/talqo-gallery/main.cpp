// talqo-gallery --png DIR: renders each window of the framework, the lookup dialogs, the query
// window and the error handler's two windows with sample data and saves one PNG per window, so
// that their look can be judged without a display.

#include "Application.h"
#include "CheckBox.h"
#include "Connection.h"
#include "DataGridView.h"
#include "DetailWindow.h"
#include "DataSource.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateEdit.h"
#include "DemoDataGenerator.h"
#include "DesossaReport.h"
#include "Field.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "LookupGrid.h"
#include "ModalDisplay.h"
#include "Query.h"
#include "RadioGroup.h"
#include "ReportViewer.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "TF_Consult_Form5.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace talqo::framework;
using namespace talqo::lookup;
using namespace talqo::ui;

namespace {

// Returns false without writing a file or printing a line if the window is not exposed within the
// test library's timeout. The caller keeps ownership of the window. `focus` may be null, and the
// picture then shows whatever focus the window took by itself.
bool save(QWidget *window, QWidget *focus, const QDir &dir, const QString &name)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Focus by Tab makes Qt's line edits select their text, so the picture shows a field as a
    // keyboard user would meet it.
    if (focus)
        focus->setFocus(Qt::TabFocusReason);
    // Delivers the pending focus, layout and paint events first, so that the grab does not catch a
    // half-updated window.
    QApplication::processEvents();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // QPixmap picks the image format from the suffix, so the ".png" in the path decides it.
    const bool ok = window->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    // Hiding makes a later show() count as a new showing. renderQueryWindow relies on that when it
    // reuses one window for several pictures.
    window->hide();
    return ok;
}

// The edit is created without a parent. It belongs to the caller until a layout adopts it, as the
// grids in main do.
TNumEdit *numEdit(double value, int decimals, Qt::Alignment alignment)
{
    auto *edit = new TNumEdit;
    edit->setDecimals(decimals);
    edit->setAlignment(alignment);
    edit->setValue(value);
    return edit;
}

// The cells are plain text already in Brazilian notation ("1.234,560"), so no locale or display
// format touches them. `parent` owns the model; a view given this model does not take it over.
QStandardItemModel *sampleRows(QObject *parent)
{
    auto *model = new QStandardItemModel(0, 4, parent);
    model->setHorizontalHeaderLabels({"Código", "Produto", "Peso (kg)", "Caixas"});
    const QList<QStringList> rows = {{"1001", "Alcatra", "1.234,560", "52"},
                                     {"1002", "Contrafilé", "987,125", "41"},
                                     {"1003", "Picanha", "412,000", "18"},
                                     {"1004", "Maminha", "206,300", "9"}};
    for (const auto &row : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < row.size(); ++c) {
            auto *item = new QStandardItem(row.at(c));
            // Columns 2 and 3 hold the weight and the box count, which line up on the right like
            // numbers although they are strings.
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

// A few weighings of the deboning room on three days, in a fresh engine database.
std::unique_ptr<talqo::data::DatabaseHandle> sampleDatabase(const QTemporaryDir &dir)
{
    talqo::engine::Connection::Options options;
    // The engine file lives inside the caller's temporary directory, so `dir` has to outlive the
    // returned handle.
    options.file = dir.filePath(QStringLiteral("gallery.db"));
    options.user = QStringLiteral("gallery");
    options.create = true;
    auto handle = std::make_unique<talqo::data::DatabaseHandle>(
            talqo::engine::Connection::open(options));
    // The inserts below name no columns, so the order of these eleven columns must match the order
    // of the values in each row.
    handle->connection().execute(QStringLiteral(
            "create table entrada (data date, codigo_produto varchar2(10), descricao_produto "
            "varchar2(60),"
            " peso number, quantidade number, tara_gancheira number, tara_carretilha number,"
            " tara_balancim number, tara_gancheira_produto number, tara_carretilha_produto number,"
            " usuario varchar2(20))"));
    // The last two tares are the per-piece tares times the quantity: for 12 pieces, 12 x 1.850 =
    // 22.200 and 12 x 0.950 = 11.400. Keep that relation when changing a quantity, or the two tare
    // bands in the picture will contradict each other.
    const QStringList rows = {
            "'14/12/2026', '10012', 'QUARTO TRASEIRO C/ OSSO', 2854.320, 12, 1.850, 0.950, 2.1, "
            "22.200, 11.400, 'MARCIA'",
            "'14/12/2026', '10020', 'QUARTO DIANTEIRO C/ OSSO', 1987.115, 9, 1.850, 0.950, 2.1, "
            "16.650, 8.550, 'MARCIA'",
            "'14/12/2026', '10033', 'PONTA DE AGULHA', 642.900, 6, 1.850, 0.950, 0, 11.100, 5.700, "
            "'JOAO'",
            "'15/12/2026', '10012', 'QUARTO TRASEIRO C/ OSSO', 3120.050, 13, 1.850, 0.950, 2.1, "
            "24.050, 12.350, 'JOAO'",
            "'15/12/2026', '10020', 'QUARTO DIANTEIRO C/ OSSO', 2210.400, 10, 1.850, 0.950, 2.1, "
            "18.500, 9.500, 'JOAO'",
            "'16/12/2026', '10012', 'QUARTO TRASEIRO C/ OSSO', 2698.775, 11, 1.850, 0.950, 2.1, "
            "20.350, 10.450, 'MARCIA'",
            "'16/12/2026', '10020', 'QUARTO DIANTEIRO C/ OSSO', 1876.240, 8, 1.850, 0.950, 2.1, "
            "14.800, 7.600, 'MARCIA'",
            "'16/12/2026', '10033', 'PONTA DE AGULHA', 731.660, 7, 1.850, 0.950, 0, 12.950, 6.650, "
            "'JOAO'",
    };
    // Takes each row by value because the text is rewritten in place before it is inserted.
    for (QString row : rows) {
        // The quoted date is the first 12 characters, ten for the date and two for the quotes.
        // '14/12/2026' becomes to_date('14/12/2026', 'DD/MM/YYYY'), so the insert does not depend
        // on the session's date format. A date written with another length would break the cut.
        row.replace(0, 12,
                    QStringLiteral("to_date(") + row.left(12) + QStringLiteral(", 'DD/MM/YYYY')"));
        handle->connection().execute(QStringLiteral("insert into entrada values (%1)").arg(row));
    }
    return handle;
}

// Grabs a lookup dialog once its Open has shown it (after `prepare`), then cancels it.
void saveWhenShown(LookupDialog *dialog, const QDir &dir, const QString &name, bool &ok,
                   std::function<void()> prepare = {})
{
    // The zero timer fires on the next turn of the event loop, which is the one the dialog's Open
    // runs, so this must be queued before Open is called. The lambda copies `dir`, `name` and
    // `prepare` but refers to `ok`, which must still exist when it runs. With `dialog` as context,
    // the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [=, &ok] {
        if (prepare)
            prepare();
        // Unlike save(), a failed wait does not return early, because the close() below must still
        // run to let Open return.
        ok &= QTest::qWaitForWindowExposed(dialog);
        QApplication::processEvents();
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        // Kept apart from `ok` so that the printed line tells about this picture and not about an
        // earlier failure.
        const bool saved = dialog->grab().save(path);
        QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
        ok &= saved;
        // Ends the dialog's modal loop; without it the tool would stop here waiting for a user.
        dialog->close();
    });
}

// Product families of a small plant, some inactive, in an embedded suite database.
QStringList sampleFamilies()
{
    // Each arg() call returns a new string and leaves the template as it is, so one template
    // serves the seven rows. The last value is ATIVO: families 3 and 6 have 0, which gives the
    // report dialog inactive rows to deal with. The word "cortes" typed into two of the dialogs
    // occurs in the descriptions of families 5 and 6.
    const QString insert = QStringLiteral(
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (%1)");
    return {insert.arg("1, 10, 'TRASEIRO COM OSSO', 72.5, 1"),
            insert.arg("2, 20, 'DIANTEIRO', 68.25, 1"),
            insert.arg("3, 30, 'PONTA DE AGULHA', 61, 0"),
            insert.arg("4, 40, 'MIÚDOS', 95, 1"),
            insert.arg("5, 50, 'CORTES ESPECIAIS', 58.75, 1"),
            insert.arg("6, 60, 'CORTES DE EXPORTAÇÃO', 57.4, 0"),
            insert.arg("7, 70, 'RECORTES', 88, 1")};
}

// Opens the dialogs one after another against one fixture. Each stands in its own block, so it is
// destroyed before the next one opens and before the handle is detached at the end.
void renderLookupDialogs(const QDir &dir, bool &ok)
{
    talqo::suitedb::SuiteFixture fixture(sampleFamilies());
    // Declared after the fixture and before the database, so that on return the database goes
    // first, then the handle, then the fixture it is connected to.
    talqo::data::DatabaseHandle handle(
            fixture.connect(QLatin1String(talqo::suitedb::SuiteFixture::DefaultUser)));
    talqo::data::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(&handle);
    const QString families
            = QStringLiteral("SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Descrição\" FROM "
                             "TALQO_PCP.FAMILIA");

    {
        TF_PesquisaGlobal simple;
        // The :WordSearch parameter stands in the statement itself here, whereas the dialogs that
        // follow receive a plain select and the search options through Open.
        simple.Query->setSql({QStringLiteral(
                "SELECT CODIGO_FAMILIA, DESCRICAO FROM TALQO_PCP.FAMILIA WHERE DESCRICAO LIKE "
                ":WordSearch")});
        simple.ResultField = 1;
        simple.WordSearch = true;
        saveWhenShown(&simple, dir, QStringLiteral("TF_PesquisaGlobal"), ok);
        simple.Open();
    }
    {
        TF_PesquisaGlobal2 plain;
        // The word is typed from the prepare step, thus after Open has started and not before it,
        // where Open's own set-up could come after it.
        saveWhenShown(&plain, dir, QStringLiteral("TF_PesquisaGlobal2"), ok,
                      [&] { plain.Word_Search->setText(QStringLiteral("cortes")); });
        plain.Open(families, 1, 2, 1, pgWordSearch);
    }
    {
        TF_PesquisaGlobal5 predicate;
        saveWhenShown(&predicate, dir, QStringLiteral("TF_PesquisaGlobal5"), ok, [&] {
            predicate.Word_Search->setText(QStringLiteral("cortes"));
            predicate.Word_Search->selectAll();
        });
        // The last argument repeats the alias "Descrição" given in `families`, so the two must be
        // changed together.
        predicate.Open(families, 1, 2, 1, pgWordSearch, QStringLiteral("Descrição"));
    }
    {
        TF_PesquisaGlobal5Report report;
        report.parametrosPesquisa.Sql = QStringLiteral(
                "select codigo_familia as \"Código\", descricao as \"Descrição\", "
                "rendimento_total as \"Rendimento %\", ativo from talqo_pcp.familia");
        // The inactive-families box is ticked while the dialog is already open, so the picture
        // shows the state after a user's click.
        saveWhenShown(&report, dir, QStringLiteral("TF_PesquisaGlobal5Report"), ok,
                      [&] { report.chkInativos->setChecked(true); });
        report.Open();
    }
    {
        TF_PesquisaGlobal5Report marks;
        marks.parametrosPesquisa.Sql = QStringLiteral(
                "SELECT 0 AS SEL, CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Descrição\", "
                "ATIVO FROM TALQO_PCP.FAMILIA");
        marks.parametrosPesquisa.utilizaMultiplasSelecao = true;
        saveWhenShown(&marks, dir, QStringLiteral("TF_PesquisaGlobal5Report_multiplas"), ok, [&] {
            // The select delivers 0 in SEL, its column 0, for each family. The two values of 1 are
            // set after Open has the rows, so that the picture shows marked and unmarked rows side
            // by side.
            marks.Query->setCachedValue(1, 0, talqo::data::Variant::fromInteger(1));
            marks.Query->setCachedValue(3, 0, talqo::data::Variant::fromInteger(1));
        });
        marks.Open();
    }
    // Detaches the handle while both objects still exist, so the database no longer points at it
    // when the locals are destroyed.
    database.setHandle(nullptr);
}

// The last production order programmed on `day` on a line the session's user works on.
double lastOrderOf(const QDate &day)
{
    // "Last" means the highest ID_TABELA_PCP. The join on USER keeps only orders of lines assigned
    // to the connected user, so the result depends on the session as well as on the day.
    talqo::data::Query query;
    // The query reaches its connection through this name, so the caller must have a Database of
    // the same name with a handle attached.
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(
            {QStringLiteral("SELECT MAX(t.ID_TABELA_PCP) ORDEM"),
             QStringLiteral("  FROM TALQO_PCP.TABELA_PCP t, TALQO_PCP.USUARIO_LINHA_PRODUCAO ul"),
             QStringLiteral(" WHERE ul.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO"),
             QStringLiteral("   AND ul.USUARIO = USER AND t.DATA_PROGRAMACAO = :dia")});
    query.paramByName(QStringLiteral("dia")).setAsDate(day);
    // An aggregate without GROUP BY gives exactly one row, so field 0 is there even if no order
    // matches the day; its value is then null.
    query.open();
    return query.field(0)->asFloat();
}

// The deboning query window on a small demo plant, its last week searched in the analytic format,
// on the "Entrada" and the "Produção" tabs; then its production-order tab with an order of the
// day before loaded.
// The detail of the production row in focus: the lots behind its figures, as Enter opens it.
void renderDetailWindow(talqo::deboning::TF_ConsultaEntradaProducaoDesossa &window, const QDir &dir,
                        bool &ok)
{
    // The production tab must already hold rows, as renderQueryWindow checks before calling. The
    // row number is the one the caller has focused. The returned window belongs to this function,
    // which deletes it on both paths.
    talqo::deboning::DetailWindow *detail = window.abreDetalheDaLinha(1);
    // An empty detail counts as a failure too, since its picture would save without error and show
    // nothing. Deleting a null pointer below does no harm.
    if (!detail || detail->query()->isEmpty()) {
        QTextStream(stdout) << "FAILED the production row opened no detail\n";
        ok = false;
        delete detail;
        return;
    }
    detail->resize(1100, 420);
    ok &= save(detail, detail->grid(), dir,
               QStringLiteral("TF_ConsultaEntradaProducaoDesossa_detalhe"));
    delete detail;
}

// Takes the pictures from one window object by showing it anew, setting the period again and
// changing the tab. The order inside each step matters: show first, then the dates, then the tab,
// because showing resets the period and choosing a tab may search with it.
void renderQueryWindow(const QDir &dir, bool &ok)
{
    // Called before the fixture is built, as in renderErrorWindows. Both functions call server
    // packages, while the lookup dialogs only read a table.
    talqo::suitedb::registerServerObjects();
    talqo::suitedb::SuiteFixture fixture;
    const QString user = QLatin1String(talqo::suitedb::SuiteFixture::DefaultUser);
    talqo::suitedb::DemoDataGenerator::Options options;
    options.scale = 0.05;
    // The demo data is generated for the same user the handle connects as, which lastOrderOf
    // needs, because it filters on USER.
    options.user = user;
    // A fixed day instead of the clock keeps the searched dates the same from run to run.
    options.today = QDate(2026, 12, 15);
    talqo::suitedb::DemoDataGenerator(fixture.connection(), options).generate();
    talqo::data::DatabaseHandle handle(fixture.connect(user));
    // The company is set for this session, so the call has to go through the same connection the
    // window's queries use.
    handle.connection().execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(0); END;"));
    talqo::data::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(&handle);

    talqo::deboning::TF_ConsultaEntradaProducaoDesossa window;
    window.show();
    // Both ends count, so 15 December minus 6 days gives 9 to 15 December, seven days. The dates
    // are set after show(); save() calls show() again, but the window is already visible then, so
    // the start-up does not run and the period stays.
    window.AdrockDateTimeEdit1->setDate(options.today.addDays(-6));
    window.AdrockDateTimeEdit2->setDate(options.today);
    window.cxRadioGroup1->setItemIndex(0);
    ok &= save(&window, window.cxGrid1DBBandedTableView1, dir,
               QStringLiteral("TF_ConsultaEntradaProducaoDesossa"));

    // The "Produção" tab: choosing it searches the same week.
    window.show(); // showing again runs the start-up, which puts the period back on today
    window.AdrockDateTimeEdit1->setDate(options.today.addDays(-6));
    window.AdrockDateTimeEdit2->setDate(options.today);
    window.cxRadioGroup1->setItemIndex(0);
    window.pgCtrl->setCurrentIndex(1);
    window.cxGrid2DBTableView1->setFocusedRow(1);
    // An empty grid would still give a PNG that saves well, so the missing rows are reported here
    // as a failure of their own.
    if (window.Q_Producao->isEmpty()) {
        QTextStream(stdout) << "FAILED the Produção tab found no rows\n";
        ok = false;
    }
    ok &= save(&window, window.cxGrid2DBTableView1, dir,
               QStringLiteral("TF_ConsultaEntradaProducaoDesossa_producao"));
    renderDetailWindow(window, dir, ok);

    window.show(); // showing again runs the start-up, which puts the period back on today
    window.AdrockDateTimeEdit1->setDate(options.today.addDays(-6));
    window.AdrockDateTimeEdit2->setDate(options.today);
    window.pgCtrl->setCurrentIndex(4);
    // The order comes from 14 December, the day before the demo's today.
    window.NumEdit1->setValue(lastOrderOf(options.today.addDays(-1)));
    // Setting the value in code moves no focus, so the handler for leaving the field is called
    // directly to load the order. The row can be focused only after that.
    window.NumEdit1Exit();
    window.cxGrid5DBBandedTableView1->setFocusedRow(2);
    ok &= save(&window, window.cxGrid5DBBandedTableView1, dir,
               QStringLiteral("TF_ConsultaEntradaProducaoDesossa_ordens"));

    // The "Rendimento" tab over the same week by day, its chart under the grid; then the preview
    // of its report, whose chart ends it.
    window.show();
    window.AdrockDateTimeEdit1->setDate(options.today.addDays(-6));
    window.AdrockDateTimeEdit2->setDate(options.today);
    window.cxRadioGroup1->setItemIndex(0);
    window.pgCtrl->setCurrentIndex(talqo::deboning::TF_ConsultaEntradaProducaoDesossa::RendimentoIndex);
    // The tab belongs to the window, so this pointer is good only while `window` lives. Its grid,
    // data and report are used below.
    const talqo::deboning::ResultTab *rendimento = window.resultTab(
            talqo::deboning::TF_ConsultaEntradaProducaoDesossa::RendimentoIndex);
    if (rendimento->screen->isEmpty()) {
        QTextStream(stdout) << "FAILED the Rendimento tab found no rows\n";
        ok = false;
    }
    ok &= save(&window, rendimento->grid, dir,
               QStringLiteral("TF_ConsultaEntradaProducaoDesossa_rendimento"));
    {
        // The preview has the window as parent but lives on the stack. Being declared later it is
        // destroyed first and leaves the parent's child list, so the window never tries to delete
        // it. The same holds for `preview` below.
        talqo::reports::TF_Preview yieldPreview(&window);
        yieldPreview.resize(1100, 1400);
        yieldPreview.ppViewer1->setReport(rendimento->report);
        yieldPreview.show();
        // qWaitFor keeps the event loop running until Executed turns true or the timeout passes.
        // The && skips the picture after a timeout, and `ok` then becomes false.
        ok &= QTest::qWaitFor([&yieldPreview] { return yieldPreview.Executed; })
                && save(&yieldPreview, yieldPreview.NumEdit1, dir,
                        QStringLiteral("TF_Preview_rendimento"));
    }

    // The preview on the production report of the same week, its first page at page width.
    window.show();
    window.AdrockDateTimeEdit1->setDate(options.today.addDays(-6));
    window.AdrockDateTimeEdit2->setDate(options.today);
    window.pgCtrl->setCurrentIndex(1);
    // Runs the search for the restored period before the tab's report is handed to the preview.
    window.B_Localiza->click();
    talqo::reports::TF_Preview preview(&window);
    preview.resize(1100, 800);
    preview.ppViewer1->setReport(window.resultTab(1)->report);
    preview.show();
    // A preview that never finishes its first page is a failed picture, not a blank one.
    ok &= QTest::qWaitFor([&preview] { return preview.Executed; })
            && save(&preview, preview.NumEdit1, dir, QStringLiteral("TF_Preview"));
}

// The error handler's windows, each grabbed as the handler shows it: a database error worded by the
// server, and the inconsistencies of a failed online accounting posting.
void renderErrorWindows(const QDir &dir, bool &ok)
{
    talqo::suitedb::registerServerObjects();
    // Company 1 has to exist here because SET_EMPRESA(1) below and the first value of each posting
    // refer to it.
    talqo::suitedb::SuiteFixture fixture(
            {QStringLiteral("INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                            "(1, 'Frigorífico Boi Dourado ltda')")});
    talqo::data::DatabaseHandle handle(
            fixture.connect(QLatin1String(talqo::suitedb::SuiteFixture::DefaultUser)));
    handle.connection().execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(1); END;"));
    talqo::data::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(&handle);
    const QStringList postings = {
            "1, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 104522, 'NF SAIDA', '000123', 'Conta "
            "contábil do cliente não informada no cadastro (cliente 4471 - Casa de Carnes Bom "
            "Corte).'",
            "1, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 104523, 'NF SAIDA', '000124', 'Histórico "
            "padrão 310 inexistente para a operação 5101.'",
            "1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 98770, 'NF ENTRADA', '045871', 'Centro de "
            "custo obrigatório para a conta 3.1.02.004 (Compra de gado).'",
            "1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 5521, 'DUPLICATA', '000124-1', 'Período "
            "contábil de 12/2026 fechado para lançamentos.'",
    };
    // Each string is the complete argument list of the procedure, six values in SQL notation. They
    // are registered on the same connection that runs FINALIZA later.
    for (const QString &posting : postings)
        handle.connection().execute(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(" + posting
                + "); END;");

    talqo::ui::Application application;
    // The error window and the handler are both in place before the first statement is made to
    // fail.
    talqo::errors::createErrorWindow(application);
    talqo::errors::installErrorHandler(application);
    QString name;
    // The hook refers to `name`, so assigning it before each failing statement chooses the file
    // name for the window that statement brings up. save() hides the window again, so no one has
    // to dismiss it.
    talqo::errors::ModalDisplay::setHook(
            [&](QWidget *window, const QString &) { ok &= save(window, nullptr, dir, name); });
    auto fail = [&](const QString &statement) {
        // The statement runs inside guard so that its error reaches the installed handler instead
        // of leaving this function.
        talqo::ui::Application::guard([&] {
            talqo::data::Query query;
            query.setDatabaseName(QStringLiteral("Data_Base"));
            query.setSql({statement});
            query.execSQL();
        });
    };
    name = QStringLiteral("TF_Erro");
    // The table does not exist, so the server itself words the error shown.
    fail(QStringLiteral("select * from talqo_pcp.tabela_inexistente"));
    name = QStringLiteral("TF_ProcessarContabilizacaoInconsistencia");
    fail(QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
    // The hook holds references to locals of this function, so it is removed before they go out of
    // scope.
    talqo::errors::ModalDisplay::setHook({});
    talqo::errors::freeErrorWindow();
    // No event loop is running here that would carry out a deleteLater, so the deferred deletions
    // are forced now, while the application object and the database still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    database.setHandle(nullptr);
}

} // namespace

// Exits with 2 on wrong usage, 1 if the directory cannot be made or a picture failed, and 0
// otherwise. A failed picture does not stop the run: `ok` gathers the results, so the remaining
// windows are still rendered.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--png"));
    // Also catches --png as the last argument: with two arguments `at` is 1, and 1 + 1 >= 2 leads
    // to the usage text.
    if (at < 0 || at + 1 >= args.size()) {
        QTextStream(stderr) << "usage: talqo-gallery --png DIR\n";
        return 2;
    }
    QDir dir(args.at(at + 1));
    // mkpath(".") creates the directory itself with its missing parents and succeeds if it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }
    // Set before the first window is built, since QLocale objects and widgets made earlier would
    // keep the previous default.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    app.setFont(TF_Global_Form5::windowFont());
    bool ok = true;

    TF_Global_Form5 global;
    ok &= save(&global, nullptr, dir, QStringLiteral("TF_Global_Form5"));

    TF_Single_Form5 single;
    single.setWindowTitle(QStringLiteral("Cadastro de exemplo"));
    single.resize(420, 260);
    {
        auto *form = new QFormLayout(single.clientArea());
        auto *name = new QLineEdit(QStringLiteral("Desossa Linha 2"));
        auto *date = new DateEdit;
        date->setDate(QDate(2026, 12, 15));
        auto *group = new RadioGroup;
        group->setTitle(QStringLiteral("Formato"));
        group->setItems({QStringLiteral("Analítico"), QStringLiteral("Sintético")});
        group->setColumns(2);
        // The index refers to the items, so it is set after them.
        group->setItemIndex(0);
        auto *check = new CheckBox(QStringLiteral("Somente ativos"));
        check->setChecked(true);
        form->addRow(QStringLiteral("Descrição:"), name);
        form->addRow(QStringLiteral("Data:"), date);
        form->addRow(group);
        form->addRow(check);
        ok &= save(&single, name, dir, QStringLiteral("TF_Single_Form5"));
    }

    TF_Consult_Form5 consult;
    consult.setWindowTitle(QStringLiteral("Consulta de exemplo"));
    consult.resize(560, 300);
    {
        auto *grid = new QGridLayout(consult.clientArea());
        grid->addWidget(new QLabel(QStringLiteral("Família:")), 0, 0);
        auto *family = numEdit(12, 0, Qt::AlignRight);
        grid->addWidget(family, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Período:")), 0, 2);
        auto *from = new DateEdit;
        from->setDate(QDate(2026, 12, 1));
        grid->addWidget(from, 0, 3);
        auto *table = new QTableView;
        // The view does not own its model, so the model is given the window as parent.
        table->setModel(sampleRows(&consult));
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        grid->addWidget(table, 1, 0, 1, 4);
        ok &= save(&consult, table, dir, QStringLiteral("TF_Consult_Form5"));
    }

    // The query window of the module closes the buttons up: b_detalhe hidden and narrowed,
    // b_grafico narrowed, b_imprime moved to 140.
    TF_Consult_Form5 closedUp;
    closedUp.setWindowTitle(QStringLiteral("Consulta de Produção da Desossa"));
    closedUp.resize(560, 160);
    closedUp.b_detalhe->hide();
    closedUp.b_detalhe->resize(1, 26);
    closedUp.b_grafico->resize(1, 26);
    closedUp.b_imprime->move(140, closedUp.b_imprime->y());
    ok &= save(&closedUp, nullptr, dir, QStringLiteral("TF_Consult_Form5_buttons_closed_up"));

    TF_Single_Form5 numbers;
    numbers.setWindowTitle(QStringLiteral("TNumEdit"));
    numbers.resize(460, 240);
    {
        auto *grid = new QGridLayout(numbers.clientArea());
        // Only one field in a window can have the focus, so this one shows the text as typed and
        // the others the form without focus.
        auto *focused = numEdit(1234.5, 2, Qt::AlignRight);
        const QList<std::pair<QString, QWidget *>> rows = {
                {QStringLiteral("Focado (texto digitado):"), focused},
                {QStringLiteral("Sem foco, à direita:"), numEdit(1234567.891, 3, Qt::AlignRight)},
                {QStringLiteral("Sem foco, à esquerda:"), numEdit(-9876.5, 2, Qt::AlignLeft)},
                {QStringLiteral("Sem foco, centralizado:"), numEdit(42, 0, Qt::AlignHCenter)},
        };
        int row = 0;
        for (const auto &[label, edit] : rows) {
            grid->addWidget(new QLabel(label), row, 0);
            // The increment stands in the second call, so label and field share a row. After the
            // loop `row` is 4, where the next pair continues.
            grid->addWidget(edit, row++, 1);
        }
        auto *noSeparator = numEdit(1234.5, 2, Qt::AlignRight);
        static_cast<TNumEdit *>(noSeparator)->setShowSeparator(false);
        grid->addWidget(new QLabel(QStringLiteral("Sem separador de milhar:")), row, 0);
        grid->addWidget(noSeparator, row++, 1);
        auto *disabled = numEdit(500, 2, Qt::AlignRight);
        disabled->setEnabled(false);
        grid->addWidget(new QLabel(QStringLiteral("Desabilitado:")), row, 0);
        grid->addWidget(disabled, row++, 1);
        ok &= save(&numbers, focused, dir, QStringLiteral("TNumEdit"));
    }
    // The entry tab's banded grid: bands over the tares, the footer totals and the date groups
    // expanded, as the query window shows it in the analytic format.
    {
        // Declared first so that it is destroyed last: the queries and the handle are gone before
        // the directory and the engine file in it are removed.
        QTemporaryDir tempDir;
        auto handle = sampleDatabase(tempDir);
        talqo::data::Database database;
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setHandle(handle.get());
        talqo::data::Query entrada;
        entrada.setDatabaseName(QStringLiteral("Data_Base"));
        // The average is computed in the select, for the first row 2854.320 / 12 = 237.860. No
        // sample row has a quantity of 0, which the division needs. Sorting by date first keeps
        // the rows of one day together for the grouping below.
        entrada.setSql({QStringLiteral("select e.*, peso / quantidade media from entrada e"),
                        QStringLiteral(" order by data, codigo_produto")});
        talqo::data::DataSource source;
        source.setDataSet(&entrada);

        TF_Consult_Form5 window;
        window.setWindowTitle(QStringLiteral("Consulta de Produção da Desossa"));
        window.resize(1180, 440);
        auto *layout = new QVBoxLayout(window.clientArea());
        layout->setContentsMargins(4, 4, 4, 4);
        auto *view = new DataGridView;
        layout->addWidget(view);
        view->setDataSource(&source);

        // A point size of -1 lets Qt use its default size. Only the two titled bands get this
        // style.
        const GridStyle bandStyle {QFont(QStringLiteral("Liberation Sans"), -1, QFont::Bold),
                                   Qt::white, QColor(58, 110, 165)};
        // Band widths are given apart from the column widths and need not be their sum: "Tara
        // Pesagem" has 81 + 59 + 67 = 207, while "Tara Produto" has 160 for columns of 123 and
        // 117.
        GridBand *main = view->addBand(QString(), 670);
        GridBand *taraPesagem = view->addBand(QStringLiteral("Tara Pesagem"), 207);
        GridBand *taraProduto = view->addBand(QStringLiteral("Tara Produto"), 160);
        GridBand *user = view->addBand(QString(), 113);
        taraPesagem->setHeaderStyle(bandStyle);
        taraProduto->setHeaderStyle(bandStyle);
        const QString p = QStringLiteral("cxGrid1DBBandedTableView1");
        // The third argument ties a column to a field of the query, so it must match a column of
        // `entrada` or the alias MEDIA. Pointers are kept only for the columns that are configured
        // further below.
        GridColumn *data = view->addColumn(p + "Data", "Data", "DATA", 87, main);
        view->addColumn(p + "CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 92, main);
        view->addColumn(p + "DESCRICAO_PRODUTO", "Descrição", "DESCRICAO_PRODUTO", 235, main);
        GridColumn *peso = view->addColumn(p + "PESO", "Peso", "PESO", 95, main);
        GridColumn *quantidade
                = view->addColumn(p + "QUANTIDADE", "Quantidade", "QUANTIDADE", 99, main);
        view->addColumn(p + "MEDIA", "Média", "MEDIA", 76, main);
        view->addColumn(p + "Column2", "Gancheira", "TARA_GANCHEIRA", 81, taraPesagem);
        view->addColumn(p + "Column3", "Carretilha", "TARA_CARRETILHA", 59, taraPesagem);
        view->addColumn(p + "Column6", "Balancim", "TARA_BALANCIM", 67, taraPesagem);
        view->addColumn(p + "Column4", "Gancheira", "TARA_GANCHEIRA_PRODUTO", 123, taraProduto);
        view->addColumn(p + "Column5", "Carretilha", "TARA_CARRETILHA_PRODUTO", 117, taraProduto);
        view->addColumn(p + "Column1", "Usuário", "USUARIO", 86, user);
        for (GridColumn *column : view->columns())
            column->setHeaderAlignment(Qt::AlignCenter);
        // Over the eight sample rows the totals are 16121.460 for the weight and 76 for the
        // quantity, which helps to check the footer in the picture.
        peso->setFooterSummary(FooterSummary::Kind::Sum, QStringLiteral("##,###,##0.000"));
        quantidade->setFooterSummary(FooterSummary::Kind::Sum, QStringLiteral("0"));
        view->setFooterVisible(true);

        entrada.open();
        // The formats are set on the query's fields, which this code does not create itself, so
        // the query is opened first.
        for (const char *name : {"PESO", "MEDIA", "TARA_GANCHEIRA", "TARA_CARRETILHA",
                                 "TARA_GANCHEIRA_PRODUTO", "TARA_CARRETILHA_PRODUTO"})
            entrada.fieldByName(QLatin1String(name))
                    ->setDisplayFormat(QStringLiteral("##,###,##0.000"));
        entrada.fieldByName(QStringLiteral("QUANTIDADE"))
                ->setDisplayFormat(QStringLiteral("##,###,##0"));
        // The date column is hidden because it becomes the grouping level: three groups, with 3, 2
        // and 3 rows. They are expanded afterwards so that the rows show in the picture.
        data->setVisible(false);
        data->setGroupIndex(0);
        view->expandAll();
        view->setFocusedRow(3);
        ok &= save(&window, view, dir, QStringLiteral("DataGridView_banded"));
    }

    // The block above has already destroyed its own Database named Data_Base. Each of these
    // functions sets up that name again with its own fixture and drops it on return, so they must
    // run one after another.
    renderLookupDialogs(dir, ok);
    renderQueryWindow(dir, ok);
    renderErrorWindows(dir, ok);
    return ok ? 0 : 1;
}
