// The query window's layout: its widgets, result sets and grids and the records of its result
// tabs. What the window does with them is in TF_ConsultaEntradaProducaoDesossa.cpp.

#include "TF_ConsultaEntradaProducaoDesossa.h"

#include "CheckBox.h"
#include "DataGridView.h"
#include "DataSource.h"
#include "DateEdit.h"
#include "DesossaLookupStatements.h"
#include "DesossaReport.h"
#include "DrawingView.h"
#include "EntradaStatements.h"
#include "FamilyLabel.h"
#include "Field.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "ItensProduzidosStatement.h"
#include "LookupComboBox.h"
#include "LupaIcon.h"
#include "OrdemProducaoLoad.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "RadioGroup.h"
#include "ReimpressaoStatement.h"
#include "RendimentoChart.h"
#include "ReprocessoStatement.h"
#include "SpeedButton.h"
#include "TabDefinition.h"
#include "TNumEdit.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace talqo::deboning {

namespace {

// Builds the window's widgets, queries and grids in code, from small helpers that name each object
// and tie query, data source and grid together. The constructor makes the lookup queries first,
// then the filter panel that binds to them, then the pages in index order, and after these the
// reports, exports and details that need the finished grids. Signals are connected last, so the
// starting values set on the way run no handler. Each result tab ends as a ResultTab record,
// through which other code reaches its grid, columns and queries without knowing the tab's own
// members.
const QString DataBase = QStringLiteral("Data_Base");

// The query belongs to the owner and is only prepared here: it gets its name, connection and text
// but is not opened.
data::Query *newQuery(QObject *owner, const char *name, const QStringList &sql = {})
{
    auto *query = new data::Query(owner);
    query->setObjectName(QLatin1String(name));
    query->setDatabaseName(DataBase);
    query->setSql(sql);
    return query;
}

// The three lookup lists pass false for editing; the sources behind the grids keep the default.
data::DataSource *newSource(QObject *owner, const char *name, data::Query *query,
                            bool allowsEditing = true)
{
    auto *source = new data::DataSource(owner);
    source->setObjectName(QLatin1String(name));
    source->setDataSet(query);
    source->setAllowsEditing(allowsEditing);
    return source;
}

// The text is right-aligned and ends at x 99, four pixels before the lookup boxes that start at
// 103.
QLabel *filterLabel(QWidget *panel, const char *name, const QString &text, int top)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, top, 99, 21); // right edge at 99
    return label;
}

// The key field supplies what keyValue() answers and the list field is the text shown. The box
// ends at x 559 (103 + 456), the same right edge as the family description.
ui::LookupComboBox *lookupBox(QWidget *panel, const char *name, data::DataSource *source,
                              const QString &keyField, const QString &listField, int top)
{
    auto *box = new ui::LookupComboBox(panel);
    box->setObjectName(QLatin1String(name));
    box->setListSource(source);
    box->setKeyField(keyField);
    box->setListField(listField);
    box->setGeometry(103, top, 456, 21);
    return box;
}

// Returns the column so that a caller can go on to set its footer or editing. The band stays null
// in the grids that have no bands.
ui::GridColumn *column(ui::DataGridView *view, const char *name, const QString &caption,
                       const QString &field, int width, ui::GridBand *band = nullptr)
{
    ui::GridColumn *column = view->addColumn(QLatin1String(name), caption, field, width, band);
    column->setHeaderAlignment(Qt::AlignCenter);
    return column;
}

// The view is only made and bound here; the caller still has to add it to the page's layout.
ui::DataGridView *gridView(QWidget *tab, const char *name, data::DataSource *source)
{
    auto *view = new ui::DataGridView(tab);
    view->setObjectName(QLatin1String(name));
    view->setDataSource(source);
    return view;
}

// A tab of the page control whose one child fills it.
QWidget *tabSheet(QTabWidget *pages, const char *name, const QString &caption)
{
    // Made without a parent because addTab hands the page to the tab widget, which then owns it.
    // Pages are appended, so the order of the calls decides the index.
    auto *sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    pages->addTab(sheet, caption);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    return sheet;
}

// A column of a result tab's table view; width -1 is the grid's default.
struct GridColumnLayout
{
    const char *name;
    const char *caption;
    const char *field;
    int width;
};

// The table view of a product result tab: centred headers, every column read-only but the date,
// and a footer that sums the boxes and pieces as whole numbers and the weight with three decimals.
ui::DataGridView *productTable(QWidget *tab, const char *name, data::DataSource *source,
                               std::initializer_list<GridColumnLayout> columns)
{
    ui::DataGridView *view = gridView(tab, name, source);
    view->setFooterVisible(true);
    for (const GridColumnLayout &entry : columns) {
        const QString field = QLatin1String(entry.field);
        // Captions carry accents, as in "Descrição", and are decoded as UTF-8; read as Latin-1,
        // each accented letter would turn into two characters. The field names are plain ASCII, so
        // Latin-1 is enough for them.
        ui::GridColumn *c
                = column(view, entry.name, QString::fromUtf8(entry.caption), field, entry.width);
        // Columns are told apart by field name, not by position, so a tab may list them in another
        // order. MEDIA and TARA_MEDIA match no branch and get no footer, since adding up averages
        // gives no useful figure.
        if (field == QLatin1String("DATA"))
            c->setEditable(true);
        else if (field == QLatin1String("QUANTIDADE") || field == QLatin1String("QUANTIDADE_PECA"))
            c->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("0"));
        else if (field == QLatin1String("PESO"))
            c->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("##,###,##0.000"));
    }
    tab->layout()->addWidget(view);
    return view;
}

} // namespace

// Delegates with the suite's own services, so both ways of making the window run the same
// construction.
TF_ConsultaEntradaProducaoDesossa::TF_ConsultaEntradaProducaoDesossa(QWidget *parent)
    : TF_ConsultaEntradaProducaoDesossa(DesossaServices::suite(), parent)
{
}

// The order of the steps matters: each builder uses members that an earlier one has set, and the
// page indexes follow from the order in which the tab builders run.
TF_ConsultaEntradaProducaoDesossa::TF_ConsultaEntradaProducaoDesossa(
        const DesossaServices &services, QWidget *parent)
    : TF_Consult_Form5(parent), m_services(services)
{
    setObjectName(QStringLiteral("F_ConsultaEntradaProducaoDesossa"));
    setWindowTitle(QStringLiteral("Consulta de Produção da Desossa"));
    // Lifts any size limits set by the base form; resize() would otherwise be held within them.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(1143, 636);

    // The visible toolbar buttons close up: Sair, Localizar, Imprime.
    b_detalhe->hide();
    b_detalhe->setFixedWidth(1);
    b_grafico->setFixedWidth(1);
    b_imprime->move(140, b_imprime->y());

    // The lookup sources must exist before buildFilterPanel, which hands them to its combo boxes.
    Q_Empresa = newQuery(this, "Q_Empresa", DesossaLookupStatements::empresa());
    Q_Linha = newQuery(this, "Q_Linha", DesossaLookupStatements::linha());
    Q_LocalP = newQuery(this, "Q_LocalP", DesossaLookupStatements::localProducao());
    DS_Empresa = newSource(this, "DS_Empresa", Q_Empresa, false);
    DS_Linha = newSource(this, "DS_Linha", Q_Linha, false);
    DS_LocalP = newSource(this, "DS_LocalP", Q_LocalP, false);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildFilterPanel();
    layout->addWidget(Panel2);

    pgCtrl = new QTabWidget(clientArea());
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    // The bold font goes on the tab bar alone. Set on the page control, it would pass down to the
    // widgets inside the pages.
    QFont bold = pgCtrl->tabBar()->font();
    bold.setBold(true);
    pgCtrl->tabBar()->setFont(bold);
    // The stretch of 1 gives the pages the height left under the filter panel, which is fixed at
    // 159 pixels.
    layout->addWidget(pgCtrl, 1);
    // These calls fix the page indexes: "Entrada" 0, "Produção" 1, "Reprocesso" 2, "Reimpressão"
    // 3, "Ordens de Produção" 4 and "Rendimento" 5. RendimentoIndex, the slots of m_resultTabs and
    // the test for page 4 in exportHeading rely on them, so a new page in between would shift
    // them.
    buildEntradaTab();
    buildProducaoTab();
    buildReprocessoTab();
    buildReimpressaoTab();
    buildOrdensTab();
    buildRendimentoTab();
    pgCtrl->setCurrentIndex(0);
    // From here on the grids and records are read, so these calls have to follow the tab builders.
    buildReports();
    buildRendimentoReport();
    buildExports();
    buildDetails();
    buildRendimentoExport();

    // Comes last so that choosing the format, zeroing the number fields and selecting the first
    // page do not set off handlers, and with them searches, in a window still being built.
    connectHandlers();
}

// Widgets are placed by fixed coordinates, with the first four rows 24 pixels apart (9, 33, 57,
// 81). The panel has no layout, so a new row means moving the ones below it and raising the fixed
// height.
void TF_ConsultaEntradaProducaoDesossa::buildFilterPanel()
{
    Panel2 = new QWidget(clientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(159);

    Label1 = filterLabel(Panel2, "Label1", QStringLiteral("Empresa"), 9);
    DBLookupComboBox2
            = lookupBox(Panel2, "DBLookupComboBox2", DS_Empresa, QStringLiteral("CODIGO_EMPRESA"),
                        QStringLiteral("RAZAO_SOCIAL"), 9);
    Label4 = filterLabel(Panel2, "Label4", QStringLiteral("Linha de Produção"), 33);
    DBLookupComboBox1
            = lookupBox(Panel2, "DBLookupComboBox1", DS_Linha, QStringLiteral("ID_LINHA_PRODUCAO"),
                        QStringLiteral("DESCRICAO"), 33);

    Label5 = filterLabel(Panel2, "Label5", QStringLiteral("Família"), 57);
    NumEdit2 = new framework::TNumEdit(Panel2);
    NumEdit2->setObjectName(QStringLiteral("NumEdit2"));
    // The field holds a code, not an amount, so it takes neither decimals nor a thousands
    // separator.
    NumEdit2->setDecimals(0);
    NumEdit2->setShowSeparator(false);
    NumEdit2->setAlignment(Qt::AlignRight);
    NumEdit2->setValue(0);
    NumEdit2->setGeometry(102, 57, 81, 21);
    b_familia = new ui::SpeedButton(Panel2);
    b_familia->setObjectName(QStringLiteral("b_familia"));
    b_familia->setFlat(true);
    b_familia->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b_familia->setGeometry(186, 57, 21, 20);
    // Starts with the text for all families, in step with the 0 in NumEdit2; the two must change
    // together because exportHeading passes both to FamilyLabel::reportText.
    Label8 = new QLabel(FamilyLabel::Todas, Panel2);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont labelFont = windowFont();
    labelFont.setBold(true);
    Label8->setFont(labelFont);
    QPalette navy = Label8->palette();
    // WindowText is the palette role a QLabel draws its text with.
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label8->setPalette(navy);
    Label8->setGeometry(212, 57, 347, 21);

    Label6 = filterLabel(Panel2, "Label6", QStringLiteral("Período"), 81);
    AdrockDateTimeEdit1 = new ui::DateEdit(Panel2);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->setGeometry(103, 81, 126, 21);
    AdrockDateTimeEdit2 = new ui::DateEdit(Panel2);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    AdrockDateTimeEdit2->setGeometry(234, 81, 126, 21);
    // The editor's events pass through the window's eventFilter first; leaving this date is one of
    // the things that start a search.
    AdrockDateTimeEdit2->installEventFilter(this);

    // Built by hand because its place differs from what filterLabel gives: it ends at x 95 and is
    // 13 pixels high, not 21.
    Label7 = new QLabel(QStringLiteral("Formato"), Panel2);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(0, 111, 95, 13);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxRadioGroup1 = new ui::RadioGroup(Panel2);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->setFlat(true);
    cxRadioGroup1->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    cxRadioGroup1->setColumns(2);
    cxRadioGroup1->setItems({QStringLiteral("Analítico"), QStringLiteral("Sintético")});
    // The item order gives the index, 0 for "Analítico" and 1 for "Sintético". Starting at 1
    // agrees with cbEntradaAnaliticaPeso, which starts disabled.
    cxRadioGroup1->setItemIndex(1);
    cxRadioGroup1->setGeometry(99, 96, 246, 30);

    Label9 = filterLabel(Panel2, "Label9", QStringLiteral("Local de Produção"), 131);
    dbLookLocalP = lookupBox(Panel2, "dbLookLocalP", DS_LocalP, QStringLiteral("ID_LOCAL_PRODUCAO"),
                             QStringLiteral("DESCRICAO"), 131);

    // Each call puts its second widget right after its first, so the calls must run along the
    // chain in order. The location comes before the format although it is drawn below it, and the
    // family button is left out of the chain.
    setTabOrder(DBLookupComboBox2, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, NumEdit2);
    setTabOrder(NumEdit2, AdrockDateTimeEdit1);
    setTabOrder(AdrockDateTimeEdit1, AdrockDateTimeEdit2);
    setTabOrder(AdrockDateTimeEdit2, dbLookLocalP);
    setTabOrder(dbLookLocalP, cxRadioGroup1);
}

// Built by hand and not through tabSheet and productTable, because this page has a strip of check
// boxes over the grid and its columns sit in bands.
void TF_ConsultaEntradaProducaoDesossa::buildEntradaTab()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pgCtrl->addTab(TabSheet1, QStringLiteral("Entrada"));
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlEntrada = new QWidget(TabSheet1);
    pnlEntrada->setObjectName(QStringLiteral("pnlEntrada"));
    pnlEntrada->setFixedHeight(23);
    cbEntradaAnaliticaPeso = new ui::CheckBox(QStringLiteral("Detalhar Peso à Peso"), pnlEntrada);
    cbEntradaAnaliticaPeso->setObjectName(QStringLiteral("cbEntradaAnaliticaPeso"));
    cbEntradaAnaliticaPeso->setGeometry(8, 3, 170, 17);
    cbEntradaAnaliticaPeso->setEnabled(false); // only in format "A"
    chkAgruparTaras = new ui::CheckBox(QStringLiteral("Agrupar peso das taras"), pnlEntrada);
    chkAgruparTaras->setObjectName(QStringLiteral("chkAgruparTaras"));
    chkAgruparTaras->setGeometry(182, 3, 180, 17);
    layout->addWidget(pnlEntrada);

    Q_EntradaAnalitico = newQuery(this, "Q_EntradaAnalitico", entradaAnaliticoSql());
    Q_EntradaAgrupado = newQuery(this, "Q_EntradaAgrupado", entradaAgrupadoSql());
    Q_EntradaAgrupadoTara = newQuery(this, "Q_EntradaAgrupadoTara", entradaAgrupadoTaraSql());
    // The screen set and its print twin start from the same text. It is copied unchanged because
    // entradaSomaTaras compares Q_Entrada's text with that of Q_EntradaAgrupadoTara to learn
    // whether the tares are summed.
    Q_Entrada = newQuery(this, "Q_Entrada", Q_EntradaAgrupadoTara->sql());
    Q_Entrada_Impressao = newQuery(this, "Q_Entrada_Impressao", Q_EntradaAgrupadoTara->sql());
    // The formats are applied after every opening, and by the same function on both sets, so that
    // the report shows values as the grid does.
    Q_Entrada->setAfterOpen([](data::Query &query) { formatEntradaFields(query); });
    Q_Entrada_Impressao->setAfterOpen([](data::Query &query) { formatEntradaFields(query); });
    DS_Entrada = newSource(this, "DS_Entrada", Q_Entrada);

    auto *view = cxGrid1DBBandedTableView1
            = gridView(TabSheet1, "cxGrid1DBBandedTableView1", DS_Entrada);
    view->setFooterVisible(true);
    ui::GridBand *main = view->addBand(QString(), 670);
    // "Gancheira" and "Carretilha" appear under both tare bands, so the band title is what tells
    // them apart. The fields differ: TARA_GANCHEIRA here, TARA_GANCHEIRA_PRODUTO under "Tara
    // Produto".
    ui::GridBand *taraPesagem = view->addBand(QStringLiteral("Tara Pesagem"), 207);
    ui::GridBand *taraProduto = view->addBand(QStringLiteral("Tara Produto"), 160);
    ui::GridBand *usuario = view->addBand(QString(), 113);
    cxGrid1DBBandedTableView1Data
            = column(view, "cxGrid1DBBandedTableView1Data", QStringLiteral("Data"),
                     QStringLiteral("DATA"), 87, main);
    cxGrid1DBBandedTableView1Data->setEditable(true);
    cxGrid1DBBandedTableView1CODIGO_PRODUTO
            = column(view, "cxGrid1DBBandedTableView1CODIGO_PRODUTO", QStringLiteral("Produto"),
                     QStringLiteral("CODIGO_PRODUTO"), 92, main);
    column(view, "cxGrid1DBBandedTableView1DESCRICAO_PRODUTO", QStringLiteral("Descrição"),
           QStringLiteral("DESCRICAO_PRODUTO"), 235, main);
    column(view, "cxGrid1DBBandedTableView1PESO", QStringLiteral("Peso"), QStringLiteral("PESO"),
           95, main)
            ->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("##,###,##0.000"));
    column(view, "cxGrid1DBBandedTableView1QUANTIDADE", QStringLiteral("Quantidade"),
           QStringLiteral("QUANTIDADE"), 99, main)
            ->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("0"));
    column(view, "cxGrid1DBBandedTableView1MEDIA", QStringLiteral("Média"), QStringLiteral("MEDIA"),
           76, main);
    column(view, "cxGrid1DBBandedTableView1Column2", QStringLiteral("Gancheira"),
           QStringLiteral("TARA_GANCHEIRA"), 81, taraPesagem);
    column(view, "cxGrid1DBBandedTableView1Column3", QStringLiteral("Carretilha"),
           QStringLiteral("TARA_CARRETILHA"), 59, taraPesagem);
    column(view, "cxGrid1DBBandedTableView1Column6", QStringLiteral("Balancim"),
           QStringLiteral("TARA_BALANCIM"), 67, taraPesagem);
    column(view, "cxGrid1DBBandedTableView1Column4", QStringLiteral("Gancheira"),
           QStringLiteral("TARA_GANCHEIRA_PRODUTO"), 123, taraProduto);
    column(view, "cxGrid1DBBandedTableView1Column5", QStringLiteral("Carretilha"),
           QStringLiteral("TARA_CARRETILHA_PRODUTO"), 117, taraProduto);
    column(view, "cxGrid1DBBandedTableView1Column1", QStringLiteral("Usuário"),
           QStringLiteral("USUARIO"), 86, usuario);
    layout->addWidget(view, 1);

    // The braces fill the record by position: page, grid, product column, date column, screen set,
    // print set. The two columns share a type and so do the two queries, so a swapped pair would
    // still compile.
    m_resultTabs[0] = {TabSheet1,
                       view,
                       cxGrid1DBBandedTableView1CODIGO_PRODUTO,
                       cxGrid1DBBandedTableView1Data,
                       Q_Entrada,
                       Q_Entrada_Impressao};
}

// Screen and print use two queries with the same text, so a report can open and move through its
// rows without disturbing the grid.
void TF_ConsultaEntradaProducaoDesossa::buildProducaoTab()
{
    TabSheet2 = tabSheet(pgCtrl, "TabSheet2", QStringLiteral("Produção"));
    Q_Producao = newQuery(this, "Q_Producao", producaoSql());
    Q_Producao_Impressao = newQuery(this, "Q_Producao_Impressao", producaoSql());
    // Both sets get the same formats and the same type for DATA. abreDetalhe reads that field as a
    // date-time when it looks for a day.
    for (data::Query *query : {Q_Producao, Q_Producao_Impressao}) {
        query->setAfterOpen([](data::Query &q) { formatProducaoFields(q); });
        query->setFieldType(QStringLiteral("DATA"), data::FieldType::DateTime);
    }
    DS_Producao = newSource(this, "DS_Producao", Q_Producao);
    cxGrid2DBTableView1 = productTable(
            TabSheet2, "cxGrid2DBTableView1", DS_Producao,
            {{"cxGrid2DBTableView1DATA", "Data", "DATA", -1},
             {"cxGrid2DBTableView1CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 72},
             {"cxGrid2DBTableView1DESCRICAO_PRODUTO", "Descrição", "DESCRICAO_PRODUTO", 278},
             {"cxGrid2DBTableView1QUANTIDADE", "Caixas", "QUANTIDADE", 109},
             {"cxGrid2DBTableView1QUANTIDADE_PECA", "Peças", "QUANTIDADE_PECA", 94},
             {"cxGrid2DBTableView1PESO", "Peso", "PESO", 99},
             {"cxGrid2DBTableView1MEDIA", "Média", "MEDIA", 84},
             {"cxGrid2DBTableView1TARA_MEDIA", "Tara", "TARA_MEDIA", 67}});
    // productTable returns only the view, so the two columns the record needs are found again by
    // name. The names must match the list above letter for letter.
    cxGrid2DBTableView1DATA
            = cxGrid2DBTableView1->columnByName(QStringLiteral("cxGrid2DBTableView1DATA"));
    cxGrid2DBTableView1CODIGO_PRODUTO = cxGrid2DBTableView1->columnByName(
            QStringLiteral("cxGrid2DBTableView1CODIGO_PRODUTO"));
    // The slot number is the page index, so record 1 belongs to the second page.
    m_resultTabs[1] = {TabSheet2,
                       cxGrid2DBTableView1,
                       cxGrid2DBTableView1CODIGO_PRODUTO,
                       cxGrid2DBTableView1DATA,
                       Q_Producao,
                       Q_Producao_Impressao};
}

// Follows the same steps as the production tab, with its own statement and formats. QUANTIDADE is
// headed "Quantidade" here and not "Caixas".
void TF_ConsultaEntradaProducaoDesossa::buildReprocessoTab()
{
    TabSheet3 = tabSheet(pgCtrl, "TabSheet3", QStringLiteral("Reprocesso"));
    Q_Reprocesso = newQuery(this, "Q_Reprocesso", reprocessoSql());
    Q_Reprocesso_Impressao = newQuery(this, "Q_Reprocesso_Impressao", reprocessoSql());
    for (data::Query *query : {Q_Reprocesso, Q_Reprocesso_Impressao}) {
        query->setAfterOpen([](data::Query &q) { formatReprocessoFields(q); });
        query->setFieldType(QStringLiteral("DATA"), data::FieldType::DateTime);
    }
    DS_Reprocesso = newSource(this, "DS_Reprocesso", Q_Reprocesso);
    cxGrid3DBTableView1 = productTable(
            TabSheet3, "cxGrid3DBTableView1", DS_Reprocesso,
            {{"cxGrid3DBTableView1DATA", "Data", "DATA", -1},
             {"cxGrid3DBTableView1CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 79},
             {"cxGrid3DBTableView1DESCRICAO_PRODUTO", "Descrição", "DESCRICAO_PRODUTO", 280},
             {"cxGrid3DBTableView1QUANTIDADE", "Quantidade", "QUANTIDADE", 89},
             {"cxGrid3DBTableView1QUANTIDADE_PECA", "Peças", "QUANTIDADE_PECA", 89},
             {"cxGrid3DBTableView1PESO", "Peso", "PESO", 91},
             {"cxGrid3DBTableView1MEDIA", "Média", "MEDIA", 80},
             {"cxGrid3DBTableView1TARA_MEDIA", "Tara", "TARA_MEDIA", 70}});
    // As on the production tab, the lookup by name depends on the names given in the list just
    // above.
    cxGrid3DBTableView1DATA
            = cxGrid3DBTableView1->columnByName(QStringLiteral("cxGrid3DBTableView1DATA"));
    cxGrid3DBTableView1CODIGO_PRODUTO = cxGrid3DBTableView1->columnByName(
            QStringLiteral("cxGrid3DBTableView1CODIGO_PRODUTO"));
    m_resultTabs[2] = {TabSheet3,
                       cxGrid3DBTableView1,
                       cxGrid3DBTableView1CODIGO_PRODUTO,
                       cxGrid3DBTableView1DATA,
                       Q_Reprocesso,
                       Q_Reprocesso_Impressao};
}

// This tab has a single query, so its record ends with a null print set. Code that goes through
// the records must allow for that before it uses the print set.
void TF_ConsultaEntradaProducaoDesossa::buildReimpressaoTab()
{
    TabSheet4 = tabSheet(pgCtrl, "TabSheet4", QStringLiteral("Reimpressão"));
    qryReimpressao = newQuery(this, "qryReimpressao", reimpressaoSql());
    qryReimpressao->setAfterOpen([](data::Query &q) { formatReimpressaoFields(q); });
    qryReimpressao->setFieldType(QStringLiteral("DATA"), data::FieldType::DateTime);
    dsReimpressao = newSource(this, "dsReimpressao", qryReimpressao);
    cxGridDBTableView1
            = productTable(TabSheet4, "cxGridDBTableView1", dsReimpressao,
                           {{"cxGridDBDATA", "Data", "DATA", -1},
                            {"cxGridDBCODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 79},
                            {"cxGridDBDESCRICAO_PRODUTO", "Descrição", "DESCRICAO_PRODUTO", 263},
                            {"cxGridDBQUANTIDADE", "Quantidade", "QUANTIDADE", 104},
                            {"cxGridDBQUANTIDADE_PECA", "Peças", "QUANTIDADE_PECA", 100},
                            {"cxGridDBPESO", "Peso", "PESO", 102},
                            {"cxGridDBMEDIA", "Média", "MEDIA", 80},
                            {"cxGridDBTARA_MEDIA", "Tara", "TARA_MEDIA", 80}});
    cxGridDBDATA = cxGridDBTableView1->columnByName(QStringLiteral("cxGridDBDATA"));
    cxGridDBCODIGO_PRODUTO
            = cxGridDBTableView1->columnByName(QStringLiteral("cxGridDBCODIGO_PRODUTO"));
    // One result set serves the screen and the report.
    m_resultTabs[3] = {TabSheet4,    cxGridDBTableView1, cxGridDBCODIGO_PRODUTO,
                       cxGridDBDATA, qryReimpressao,     nullptr};
}

// This page gets no ResultTab record, so it takes no part in the detail windows. Its rows belong
// to the order typed in NumEdit1, and its items query is kept in members of its own.
void TF_ConsultaEntradaProducaoDesossa::buildOrdensTab()
{
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    pgCtrl->addTab(TabSheet5, QStringLiteral("Ordens de Produção"));
    auto *layout = new QVBoxLayout(TabSheet5);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(TabSheet5);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Label2 = new QLabel(QStringLiteral("Número da Ordem de Produção:"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 12, 160, 17);
    NumEdit1 = new framework::TNumEdit(Panel1);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    // Unlike the family code, the order number is shown with a thousands separator; exportHeading
    // writes it without one.
    NumEdit1->setShowSeparator(true);
    NumEdit1->setAlignment(Qt::AlignRight);
    // Zero means no order and agrees with the "<Nenhuma>" label below. It also equals the starting
    // value of v_numEdit_vl_antigo, so leaving the untouched field loads nothing.
    NumEdit1->setValue(0);
    NumEdit1->setGeometry(170, 10, 90, 21);
    SpeedButton6 = new ui::SpeedButton(Panel1);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setFlat(true);
    SpeedButton6->setIcon(LupaIcon::icon());
    SpeedButton6->setGeometry(262, 10, 22, 21);
    SpeedButton6->setToolTip(QStringLiteral("Pesquisar ordem de produção (F3)"));
    Label3 = new QLabel(OrdemProducaoLoad::Nenhuma, Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The label later shows text that comes with an order. With QLabel's automatic detection, a
    // text holding a tag such as <b> would be drawn as markup.
    Label3->setTextFormat(Qt::PlainText);
    QFont labelFont = windowFont();
    labelFont.setBold(true);
    Label3->setFont(labelFont);
    QPalette navy = Label3->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label3->setPalette(navy);
    Label3->setGeometry(292, 12, 500, 17);
    layout->addWidget(Panel1);

    Q_ItensProduzidos = newQuery(this, "Q_ItensProduzidos", itensProduzidosSql());
    // The lambda calls the virtual handler when the query opens, by which time construction is
    // over, so an override in a derived class is honoured.
    Q_ItensProduzidos->setAfterOpen([this](data::Query &) { Q_ItensProduzidosAfterOpen(); });
    DS_ItensProduzidos = newSource(this, "DS_ItensProduzidos", Q_ItensProduzidos);
    auto *view = cxGrid5DBBandedTableView1
            = gridView(TabSheet5, "cxGrid5DBBandedTableView1", DS_ItensProduzidos);
    ui::GridStyle bandStyle;
    // Tahoma's place on Linux: Liberation Sans, which the suite installs and draws its windows
    // in, at the same 13-pixel character height.
    QFont bandFont(QStringLiteral("Liberation Sans"));
    bandFont.setPixelSize(13);
    bandFont.setBold(true);
    // The style is filled in completely before it goes to the two titled bands, which share it.
    // The untitled item band keeps the grid's own look.
    bandStyle.font = bandFont;
    bandStyle.textColor = Qt::white;
    bandStyle.color = QColor(58, 110, 165);
    ui::GridBand *item = view->addBand(QString(), 365);
    ui::GridBand *producao = view->addBand(QStringLiteral("Produção"), 234);
    producao->setHeaderStyle(bandStyle);
    ui::GridBand *expedicao = view->addBand(QStringLiteral("Expedição"), 210);
    expedicao->setHeaderStyle(bandStyle);
    column(view, "cxGrid5DBBandedTableView1CODIGO_PRODUTO", QStringLiteral("Produto"),
           QStringLiteral("CODIGO_PRODUTO"), 67, item);
    column(view, "cxGrid5DBBandedTableView1DESCRICAO_PRODUTO", QStringLiteral("Descrição"),
           QStringLiteral("DESCRICAO_PRODUTO"), 155, item);
    column(view, "cxGrid5DBBandedTableView1DATA_PRODUCAO_ETIQUETA",
           QStringLiteral("Data Etiqueta/Produção"), QStringLiteral("DATA_PRODUCAO_ETIQUETA"), 143,
           item);
    column(view, "cxGrid5DBBandedTableView1QUANTIDADE_PRODUZIR", QStringLiteral("Programada"),
           QStringLiteral("QUANTIDADE_PRODUZIR"), 93, producao);
    column(view, "cxGrid5DBBandedTableView1QUANTIDADE_PRODUZIDA", QStringLiteral("Produzida"),
           QStringLiteral("QUANTIDADE_PRODUZIDA"), 96, producao);
    column(view, "cxGrid5DBBandedTableView1SALDO_PRODUCAO", QStringLiteral("Saldo"),
           QStringLiteral("SALDO_PRODUCAO"), 54, producao);
    // QUANTIDADE_PRODUZIDA is shown twice: above against the programmed quantity, and here against
    // the dispatched one. The _EXP ending keeps the two column names distinct although the field
    // is the same.
    column(view, "cxGrid5DBBandedTableView1QUANTIDADE_PRODUZIDA_EXP", QStringLiteral("Produzida"),
           QStringLiteral("QUANTIDADE_PRODUZIDA"), 109, expedicao);
    column(view, "cxGrid5DBBandedTableView1QUANTIDADE_EXPEDIDA", QStringLiteral("Expedido"),
           QStringLiteral("QUANTIDADE_EXPEDIDA"), 98, expedicao);
    column(view, "cxGrid5DBBandedTableView1SALDO_EXPEDICAO", QStringLiteral("Saldo"),
           QStringLiteral("SALDO_EXPEDICAO"), -1, expedicao);
    // The grid takes the height that remains between the 41-pixel strip above and the 20-pixel
    // strip below.
    layout->addWidget(view, 1);

    Panel5 = new QWidget(TabSheet5);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(20);
    layout->addWidget(Panel5);
    setTabOrder(NumEdit1, SpeedButton6);
}

// Does from a description what the other builders do by hand: page, two queries, source, grid and
// columns. It appends a page to pgCtrl, so the moment of the call decides the tab's index. The
// record is returned for the caller to store.
ResultTab TF_ConsultaEntradaProducaoDesossa::buildResultTab(const TabDefinition &definition)
{
    // The temporary from toLatin1() lives until the end of the statement, which is enough because
    // the helper copies the name into a QString. A pointer to it kept in a variable would dangle.
    QWidget *sheet
            = tabSheet(pgCtrl, definition.sheetName.toLatin1().constData(), definition.caption);
    ResultTab tab;
    tab.sheet = sheet;
    tab.screen = newQuery(this, definition.screenName.toLatin1().constData(),
                          definition.statement());
    tab.print
            = newQuery(this, definition.printName.toLatin1().constData(), definition.statement());
    // Formats and the type of DATA go on both sets, so that screen and print cannot drift apart.
    for (data::Query *query : {tab.screen, tab.print}) {
        query->setAfterOpen(definition.afterOpen);
        query->setFieldType(QStringLiteral("DATA"), data::FieldType::DateTime);
    }
    data::DataSource *source
            = newSource(this, definition.sourceName.toLatin1().constData(), tab.screen);
    tab.grid = gridView(sheet, definition.gridName.toLatin1().constData(), source);
    tab.grid->setFooterVisible(true);
    for (const TabDefinition::Column &entry : definition.columns) {
        ui::GridColumn *c = column(tab.grid, entry.name.toLatin1().constData(), entry.caption,
                                   entry.field, entry.width);
        // Editing is set on every column, true for the one named as the date column and false for
        // the rest, so the grid's default plays no part.
        c->setEditable(entry.name == definition.dateColumn);
        if (!entry.footer.isNone())
            c->setFooterSummary(entry.footer);
    }
    // Found by name, so this must come after the loop has added the columns.
    tab.date = tab.grid->columnByName(definition.dateColumn);
    // A tab that is not listed by product gives an empty name, and tab.product then stays as the
    // record was created. Readers of the record must check it before use.
    if (!definition.productColumn.isEmpty())
        tab.product = tab.grid->columnByName(definition.productColumn);
    sheet->layout()->addWidget(tab.grid);
    return tab;
}

// Has to be the sixth tab built, because RendimentoIndex says 5. The record goes into
// m_rendimentoTab and not into m_resultTabs, whose four slots belong to the first four pages.
void TF_ConsultaEntradaProducaoDesossa::buildRendimentoTab()
{
    const TabDefinition definition = rendimentoTab();
    m_rendimentoTab = buildResultTab(definition);
    // The chart under the grid, redrawn from the screen rows each time they are opened.
    m_rendimentoChart = new report::DrawingView(m_rendimentoTab.sheet);
    m_rendimentoChart->setObjectName(QStringLiteral("RendimentoGrafico"));
    // Keeps the chart readable when the window is low; the grid gives up its height first.
    m_rendimentoChart->setMinimumHeight(220);
    // The cast holds because tabSheet gives its pages a QVBoxLayout. Another layout type there
    // would make it invalid without a compile error.
    static_cast<QVBoxLayout *>(m_rendimentoTab.sheet->layout())->addWidget(m_rendimentoChart);
    data::Query *screen = m_rendimentoTab.screen;
    // The chart is the context object, so the connection ends with it and the lambda cannot draw
    // on a destroyed view. Only the screen set is connected; opening the print set leaves the
    // chart alone.
    connect(screen, &data::Query::opened, m_rendimentoChart, [this, screen] {
        m_rendimentoChart->setDrawing(RendimentoChart::draw(*screen), RendimentoChart::size());
    });
}

} // namespace talqo::deboning
