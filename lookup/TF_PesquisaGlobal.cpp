/*
 * Runs the caller's statement in a modal grid and returns one column of the row that is current
 * when the dialog is accepted. Open shows the dialog, FormShow binds the search pattern and opens
 * the query, and Open then copies the accepted row before the query closes. Buttons, menu items
 * and double clicks all end in three handlers: B_PesquisaClick runs the query again, while
 * B_OKClick and B_CancelaClick set the modal result.
 */
#include "TF_PesquisaGlobal.h"

#include "DataError.h"
#include "KeywordOrdering.h"
#include "LookupGrid.h"
#include "ModuleGridExport.h"
#include "MenuKeyRouter.h"
#include "Query.h"
#include "SearchCondition.h"
#include "SpeedButton.h"
#include "StatementQueryAdapter.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace talqo::lookup {

namespace {
// The radios share Panel1 as parent, and Qt keeps sibling radio buttons mutually exclusive, so no
// button group is needed.
QRadioButton *modeButton(QWidget *parent, const char *name, const QString &caption,
                         const QString &hint, int left)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setToolTip(hint);
    QFont font(QStringLiteral("Times New Roman"));
    font.setItalic(true);
    font.setPixelSize(11);
    radio->setFont(font);
    radio->setGeometry(left, 8, 110, 17);
    return radio;
}
} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(426, 336);
    setCentred(true);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    ToolBar1 = whitePanel(Panel_ToolBar, "ToolBar1");
    ToolBar1->setGeometry(0, 4, 426, 30);
    B_OK = toolButton(ToolBar1, "B_OK", QStringLiteral("&OK"), 1);
    B_Cancela = toolButton(ToolBar1, "B_Cancela", QStringLiteral("&Cancela"), 66);
    B_Tabela = toolButton(ToolBar1, "B_Tabela", QStringLiteral("&Tabela"), 131);
    B_Tabela->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 95, 17);
    RadioButton1 = modeButton(
            Panel1, "RadioButton1", QStringLiteral("Conteúdo"),
            QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 104);
    // The contents mode is also what searchPattern falls back to when neither of the other two is
    // checked.
    RadioButton1->setChecked(true);
    RadioButton2 = modeButton(
            Panel1, "RadioButton2", QStringLiteral("Iniciado por"),
            QStringLiteral("Considera o início do campo para executar a pesquisa"), 204);
    RadioButton3 = modeButton(Panel1, "RadioButton3", QStringLiteral("Finalizado por"),
                              QStringLiteral("Considera o final do campo para executar a pesquisa"),
                              304);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 32, 310, 21);
    B_Pesquisa = new ui::SpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Pesquisa->setGeometry(324, 30, 90, 25);

    Query = new data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    // The adapter keeps a reference to the query. As a member it is destroyed before the QObject
    // base deletes the child objects, so the reference does not outlive the query.
    m_statement = std::make_unique<StatementQueryAdapter>(*Query);

    DBGrid1 = new LookupGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesBold(true);
    DBGrid1->setStretchColumns(false);
    DBGrid1->setQuery(Query);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    // The grid alone has a stretch factor, so it takes the height that the two fixed panels leave.
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"),
                          {QKeySequence(Qt::Key_F3)});
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), MenuKeyRouter::enterKeys());
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)});
    // The title is read when the callback runs, so a title the caller sets after construction is
    // the one used.
    ModuleGridExport::addTo(PopupMenu1, DBGrid1->grid(),
                            [this] { return ModuleGridExport::titled(windowTitle()); });
    menuKeys().attach(DBGrid1->view(), PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = menuItem(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"),
                          MenuKeyRouter::enterKeys());
    // The Enter keys stand in both menus: on the grid's view they belong to OK1, inside Panel1 to
    // Pesquisar2. Attaching a menu elsewhere changes what Enter does there.
    menuKeys().attach(Panel1, PopupMenu2);

    on(B_Pesquisa, &QToolButton::clicked, [this] { B_PesquisaClick(); });
    on(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    on(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
    on(Pesquisar1, &QAction::triggered, [this] { Pesquisar1Click(); });
    on(Pesquisar2, &QAction::triggered, [this] { Pesquisar2Click(); });
    on(OK1, &QAction::triggered, [this] { OK1Click(); });
    on(Cancela1, &QAction::triggered, [this] { Cancela1Click(); });
    on(DBGrid1, &LookupGrid::doubleClicked, [this] { DBGrid1DblClick(); });
    on(DBGrid1, &LookupGrid::titleClicked,
       [this](int, const QString &fieldName) { DBGrid1TitleClick(fieldName); });
}

// Defined here because destroying the unique_ptr needs the complete StatementQueryAdapter, which
// the header only declares.
TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// The query is opened by FormShow, not here, so the statement, ResultField and WordSearch have to
// be set before the call.
data::Variant TF_PesquisaGlobal::Open()
{
    // Closes the query on every way out, a cancel or an exception included. The return value is
    // built before the guard runs.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    if (showModal() != ModalResult::OK)
        return data::Variant();
    const int columns = Query->fieldCount();
    // Checked before Results is assigned, so a bad position leaves the previous row in place. With
    // 3 columns, 1 to 3 pass and 0 or 4 throws.
    if (ResultField < 1 || ResultField > columns)
        throw data::DataError(QStringLiteral("ResultField %1 fora das colunas da pesquisa (1 a %2)")
                                      .arg(ResultField)
                                      .arg(columns));
    QList<data::Variant> row;
    for (int i = 0; i < columns; ++i)
        row << Query->field(i)->value();
    Results = row;
    return Results.at(ResultField - 1);
}

// Reads the copied row, so it works after Open has closed the query. While Results is empty, every
// column number throws.
data::Variant TF_PesquisaGlobal::GetResults(int column) const
{
    if (column < 1 || column > Results.size())
        throw data::DataError(QStringLiteral("Coluna %1 fora do resultado da pesquisa (1 a %2)")
                                      .arg(column)
                                      .arg(Results.size()));
    return Results.at(column - 1);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    // Cleared before bindSearchPattern reads it, so a word left from an earlier use does not
    // narrow the first rows. The checked search mode is kept.
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        bindSearchPattern();
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    // Comes after the binding, because a new pattern only shows once the statement runs again.
    Query->close();
    Query->open();
}

// With a converted word of ANA, the contents mode gives %ANA%, "Iniciado por" gives ANA% and
// "Finalizado por" gives %ANA.
QString TF_PesquisaGlobal::searchPattern() const
{
    const QString word
            = SearchCondition::convertWord(Word_Search->text(), SearchCondition::CaseMode::Upper);
    const QString any = QStringLiteral("%");
    if (RadioButton2->isChecked())
        return word + any;
    if (RadioButton3->isChecked())
        return any + word;
    return any + word + any;
}

// Looking up a parameter the statement lacks throws DataError, which is why FormShow comes here
// only with WordSearch on.
void TF_PesquisaGlobal::bindSearchPattern()
{
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(searchPattern());
}

// With WordSearch off, the panel holding the button is hidden and Pesquisar1 is disabled, so a
// statement without the parameter is not searched from them.
void TF_PesquisaGlobal::B_PesquisaClick()
{
    bindSearchPattern();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

// Moves the focus to the grid, so that the next Enter accepts the row instead of searching again.
void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

// Only sets the result; the row is read by Open once showModal returns, so the query has to stay
// open until then.
void TF_PesquisaGlobal::B_OKClick()
{
    setModalResult(ModalResult::OK);
}

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    setModalResult(ModalResult::Cancel);
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

// Works through the adapter because the ordering takes a StatementQuery. Replacing the lines keeps
// the values of same-named parameters, so the bound pattern survives a new order.
void TF_PesquisaGlobal::DBGrid1TitleClick(const QString &fieldName)
{
    AlternaOrdemTitulo(m_statement.get(), fieldName);
}

} // namespace talqo::lookup
