/*
 * Picks one row, or several marked ones, from a statement described by parametrosPesquisa, with an
 * optional filter on an active flag. Open runs prepare, shows the dialog and lets buildResult turn
 * the choice into strings. FormShow, the check boxes and the search controls all go through
 * B_LocalizaClick, which rebuilds the statement before filtering it. Marks live in the query's SEL
 * column, where markRows and a double click write them and buildResult reads them. The parameters
 * last for a single use and are reset on OK, cancel and failure.
 */
#include "TF_PesquisaGlobal5Report.h"

#include "CheckBox.h"
#include "DataError.h"
#include "MarkerStatement.h"
#include "MenuKeyRouter.h"
#include "ModuleGridExport.h"
#include "MessageService.h"
#include "Query.h"
#include "SpeedButton.h"
#include "StatementQuery.h"
#include "TF_PesquisaGlobal5.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace talqo::lookup {

namespace {
const QColor FocusedBackground(10, 36, 106);

// Upper case for the unaccented letters only.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // The letter c becomes C, as 99 - 97 + 65 = 67, while ç lies outside a to z and stays as
        // it is.
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

// The buttons show only an icon, so the tooltip is the one place where the user can read what they
// do.
ui::SpeedButton *pictureButton(QWidget *parent, const char *name, const QString &hint,
                               QStyle::StandardPixmap picture, int left)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setGeometry(left, 1, 23, 23);
    return button;
}
} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : PredicateLookupDialog(TF_PesquisaGlobal5::OperatorWords, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(526, 380);
    setCentred(true);

    auto *divider = new QFrame(ToolBar2);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(131, 2, 8, 26);
    auto *Panel2 = new QWidget(ToolBar2);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(139, 0, 1, 30);
    B_Localiza = toolButton(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"), 140);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);

    Panel1->setFixedHeight(57);
    ComboBox1->setGeometry(8, 4, 170, 21);
    ComboBox2->setGeometry(184, 4, 100, 21);
    Word_Search->setGeometry(8, 30, 400, 21);
    int top = 4;
    for (QRadioButton *radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        radio->setGeometry(420, top, 100, 16);
        top += 17;
    }

    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    pnlAtivo->setFixedHeight(22);
    chkAtivos = new ui::CheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(8, 2, 80, 18);
    chkAtivos->setChecked(true);
    chkInativos = new ui::CheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(96, 2, 80, 18);

    cxGrid1 = new LookupGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Index 0 is the mark column, Column2 to Column10 take 1 to 9 and grdAtivo takes 10. The
    // columns are later addressed by these positions, so the list has to agree with GridColumns
    // and ActiveColumn.
    QStringList columns = {QStringLiteral("grdColunSelecionado")};
    for (int c = 2; c <= 10; ++c)
        columns << QStringLiteral("cxGrid1DBTableView1Column%1").arg(c);
    columns << QStringLiteral("grdAtivo");
    cxGrid1->setFixedColumns(columns);
    cxGrid1->setColumnMinWidth(1, 50);
    // A cell is checked at 1 and unchecked at 0, the same values that markRows writes and isMarked
    // reads.
    cxGrid1->setCheckColumn(0, QStringLiteral("1"), QStringLiteral("0"));
    cxGrid1->setColumnWidth(0, 41);
    cxGrid1->setTitleAlignment(Qt::AlignCenter);
    // Hidden, yet bound to the flag field by prepare, so that the cell painter can read the flag
    // from it.
    cxGrid1->setColumnVisible(ActiveColumn, false);
    cxGrid1->setQuery(Query);
    cxGrid1->setCellPainter(
            [this](LookupGrid::CellStyle &style) { cxGrid1DBTableView1CustomDrawCell(style); });

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos
            = pictureButton(pnlMultiplasSelecao, "b_SelecionarTodos",
                            QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton, 4);
    b_DesmarcarTodos
            = pictureButton(pnlMultiplasSelecao, "b_DesmarcarTodos",
                            QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogDiscardButton, 28);
    b_InverterSelecao
            = pictureButton(pnlMultiplasSelecao, "b_InverterSelecao",
                            QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload, 52);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(pnlAtivo);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"),
                          {QKeySequence(Qt::Key_F3)});
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), MenuKeyRouter::enterKeys());
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)});
    ModuleGridExport::addTo(PopupMenu1, cxGrid1->grid(),
                            [this] { return ModuleGridExport::titled(windowTitle()); });
    menuKeys().attach(this, PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"),
                          MenuKeyRouter::enterKeys());
    // Enter searches from the word box through this menu; the menu attached to the dialog gives
    // Enter to OK1.
    menuKeys().attach(Word_Search, PopupMenu2);
    Word_Search->installEventFilter(this);

    on(B_Localiza, &QToolButton::clicked, [this] { B_LocalizaClick(); });
    on(Pesquisar1, &QAction::triggered, [this] { Pesquisar1Click(); });
    on(Localizar1, &QAction::triggered, [this] { Localizar1Click(); });
    on(OK1, &QAction::triggered, [this] { OK1Click(); });
    on(Cancela1, &QAction::triggered, [this] { Cancela1Click(); });
    on(Word_Search, &QLineEdit::textChanged, [this] { Word_SearchChange(); });
    on(chkAtivos, &ui::CheckBox::changed, [this] { chkAtivosClick(); });
    on(chkInativos, &ui::CheckBox::changed, [this] { chkInativosClick(); });
    on(cxGrid1, &LookupGrid::doubleClicked, [this] { cxGrid1DBTableView1DblClick(); });
    on(b_SelecionarTodos, &QToolButton::clicked, [this] { b_SelecionarTodosClick(); });
    on(b_DesmarcarTodos, &QToolButton::clicked, [this] { b_DesmarcarTodosClick(); });
    on(b_InverterSelecao, &QToolButton::clicked, [this] { b_InverterSelecaoClick(); });

    ui::Application::guard([this] { FormCreate(); });
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    resetParameters();
}

// Replaces the whole structure, so no setting leaks into the next use and the caller has to fill
// it again before each Open.
void TF_PesquisaGlobal5Report::resetParameters()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// No value means a cancel or a failure; m_lastFailure stays null after a cancel and so tells them
// apart. An accepted use without a row or a mark gives an empty list instead.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    m_lastFailure = nullptr;
    try {
        prepare();
        if (showModal() != ModalResult::OK) {
            // The parameters are not reset here because FormCloseQuery does that for a result
            // other than OK.
            Query->close();
            return std::nullopt;
        }
        // Has to come before the reset and the close, since it reads the parameters as well as the
        // open query's rows.
        QStringList result = buildResult();
        resetParameters();
        Query->close();
        return result;
    } catch (...) {
        // Open's own failures end the use quietly: the caller gets nothing, and may ask
        // lastFailure() what went wrong.
        m_lastFailure = std::current_exception();
        resetParameters();
        Query->close();
        return std::nullopt;
    }
}

// Fits the grid and the search controls to the statement. Old bindings go first, the fields are
// known only after open, and the default entries are selected last, when the flag and SEL have
// left the search list.
void TF_PesquisaGlobal5Report::prepare()
{
    TParametrosPesquisa &p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    cxGrid1->setColumnVisible(0, multi);

    // Applies when the caller named no flag field: a statement such as "select nome, ativo from t"
    // contains ATIVO once upper-cased, which turns the filter on.
    if (p.nomeCampoAtivo.isEmpty() && asciiUpper(p.Sql).contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    m_activeFilter = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(m_activeFilter);
    // Drops the bindings of the previous use. A column left unbound reports an empty field further
    // down and is hidden for it.
    for (int c = 0; c < GridColumns; ++c)
        cxGrid1->bindColumn(c, QString());
    if (m_activeFilter) {
        cxGrid1->bindColumn(ActiveColumn, p.nomeCampoAtivo);
        // Hides only the boxes, not the filter: FormShow still checks chkAtivos, so the user then
        // sees just the active rows.
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
    }

    statement().setSql(MarkerStatement::wrap(p.Sql, MarkerStatement::Wrapping::Report));
    Query->open();

    B_Localiza->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);
    fillSearchColumns();

    int activePosition = -1;
    int selPosition = -1;
    for (int position = 0; position < Query->fieldCount(); ++position) {
        const QString name = Query->field(position)->name();
        // Only the field's name is upper-cased, so nomeCampoAtivo has to be given in upper case to
        // match.
        if (name.toUpper() == p.nomeCampoAtivo && m_activeFilter)
            activePosition = position;
        if (multi && name.toUpper() == QLatin1String("SEL"))
            selPosition = position;
        // Column 0 is reserved for the marks. Without multiple selection, field 0 therefore goes
        // to column 1; with it, field 0 goes to column 0, so the statement has to return SEL first
        // to place it under the check boxes.
        const int column = multi ? position : position + 1;
        // Single selection leaves column 0 unused and so holds one field fewer than multiple
        // selection.
        if (column >= GridColumns)
            throw data::DataError(QStringLiteral("A pesquisa tem mais colunas que a grade."));
        cxGrid1->bindColumn(column, name);
    }
    // Uses the field's position as the list index, which holds only while the list still has an
    // entry for each field. That is why this removal comes before the one for SEL.
    if (activePosition >= 0)
        ComboBox1->removeItem(activePosition);

    // Shown: the columns bound to a field, except the active flag, which only colours the rows.
    for (int column = 1; column < ActiveColumn; ++column) {
        const QString field = cxGrid1->columnField(column);
        cxGrid1->setColumnVisible(column, !field.isEmpty() && field.toUpper() != p.nomeCampoAtivo);
        cxGrid1->setColumnCaption(column, field);
    }
    cxGrid1->setColumnCaption(0, multi ? QString() : cxGrid1->columnField(0));
    // SEL is still in the list here. With multiple selection, SEL and two other entries make 3 and
    // stretch the columns, while SEL and three others make 4 and do not.
    cxGrid1->setStretchColumns(ComboBox1->count() <= 3);

    // Searched by name, because removing the flag may have shifted the entries: with the flag at
    // position 1 and SEL at 2, SEL is now entry 1.
    if (selPosition >= 0)
        ComboBox1->removeItem(
                ComboBox1->findText(Query->field(selPosition)->name(), Qt::MatchExactly));
    // The position counts the entries that are left, so neither the flag nor SEL is included.
    selectEntry(ComboBox1, p.DefaultField, "DefaultField");
    selectEntry(ComboBox2, p.DefaultOperator, "DefaultOperator");
}

// The list has two shapes. Single selection gives all the columns of the current row; multiple
// selection gives the ResultField value of each marked row. A query holding exactly one row takes
// the first shape even with multiple selection, marked or not, and SEL is then among the values.
QStringList TF_PesquisaGlobal5Report::buildResult() const
{
    QStringList result;
    const TParametrosPesquisa &p = parametrosPesquisa;
    if (!p.utilizaMultiplasSelecao || Query->recordCount() == 1) {
        if (Query->isEmpty())
            return result;
        for (int i = 0; i < Query->fieldCount(); ++i)
            result << Query->field(i)->value().toString();
        return result;
    }
    // The position is 0-based here, unlike in TF_PesquisaGlobal5: with SEL at 0 and CODIGO at 1, a
    // ResultField of 1 gives the CODIGO values.
    if (p.ResultField < 0 || p.ResultField >= Query->fieldCount())
        throw data::DataError(
                QStringLiteral("ResultField %1 fora das colunas da pesquisa").arg(p.ResultField));
    for (int row = 0; row < Query->recordCount(); ++row) {
        if (isMarked(row))
            result << Query->value(row, p.ResultField).toString();
    }
    return result;
}

// Finds the mark column by name, so a statement used with multiple selection has to return a field
// called SEL.
int TF_PesquisaGlobal5Report::selField() const
{
    const data::Field *field = Query->findField(QStringLiteral("SEL"));
    if (!field)
        throw data::DataError(QStringLiteral("Field 'SEL' not found"));
    return field->index();
}

bool TF_PesquisaGlobal5Report::isMarked(int row) const
{
    // Only the exact text 1 counts as marked; any other value leaves the row out of the result.
    return Query->value(row, selField()).toString() == QLatin1String("1");
}

// With ATIVO as the field, only "Ativos" checked gives " AND ATIVO = 1 " and only "Inativos" gives
// " AND ATIVO = 0 ". Both checked give an empty line, which restricts nothing. Neither checked
// would give the = 0 form too, but B_LocalizaClick stops before that. The leading AND needs a
// condition in front of it.
QString TF_PesquisaGlobal5Report::activeLine() const
{
    const bool active = chkAtivos->isChecked();
    const bool inactive = chkInativos->isChecked();
    if (active && inactive)
        return QString();
    return QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo
            + (active ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    {
        // Both states set first and searched once: unchecking "Inativos" on its own would leave
        // neither checked for a moment and show the "Informe" message for nothing.
        const QSignalBlocker blockActive(chkAtivos);
        const QSignalBlocker blockInactive(chkInativos);
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
    }
    // Runs the statement again with the starting filter, since prepare opened it without one. If
    // this leaves exactly one row, acceptSingleRow can end the dialog before the user has typed
    // anything.
    B_LocalizaClick();
}

// Keeps the parameters on OK, because buildResult still needs them after the dialog has closed.
// The argument is left untouched, so closing is not refused here.
void TF_PesquisaGlobal5Report::FormCloseQuery(bool &)
{
    if (modalResult() != ModalResult::OK)
        resetParameters();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // Stops before the statement is replaced, so the rows and marks on display stay as they are.
    if (m_activeFilter && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageService::information(InformeSituacao);
        return;
    }
    // A fresh statement: earlier filters and every mark are gone.
    statement().setSql(
            MarkerStatement::wrap(parametrosPesquisa.Sql, MarkerStatement::Wrapping::Report));
    // Without a flag field no extra line is passed, as nomeCampoAtivo is then empty and would give
    // a broken condition.
    applySearch(m_activeFilter ? QStringList {activeLine()} : QStringList());
    // Has to follow applySearch, because it judges the rows just fetched.
    acceptSingleRow();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_LocalizaClick();
    // Lets the user go on in the grid when the search did not accept a row by itself.
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_LocalizaClick();
}

// Governs the button alone: F3, Enter and the check boxes also search with an empty word.
void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// Changing a box searches at once, with the word and column set at that moment. Marks made before
// are lost, since the statement starts afresh.
void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    // Without a current row there is nothing to mark or return, so the dialog stays open.
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The double-clicked row joins the rows already marked; without its mark, buildResult would
    // leave it out.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        Query->setCachedValue(Query->currentRow(), selField(), data::Variant::fromInteger(1));
    B_OKClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(LookupGrid::CellStyle &style)
{
    // The focus colours win over the flag, so a focused inactive row is white on the dark
    // background and not red.
    if (style.focused) {
        style.text = Qt::white;
        style.background = FocusedBackground;
        return;
    }
    const bool active = cxGrid1->displayText(style.row, ActiveColumn) == QLatin1String("1");
    // Red needs both an active filter and a flag other than 1. Without a filter the flag column
    // says nothing about the row, so the text stays black.
    style.text = active || !m_activeFilter ? QColor(Qt::black) : QColor(Qt::red);
}

// Sets SEL in every row the grid displays to the answer of mark. The argument handed to mark is
// true when SEL is 0, that is, for a row not yet marked.
void TF_PesquisaGlobal5Report::markRows(const std::function<bool(bool marked)> &mark)
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The current row is put back at the end, so marking does not move the user's place in the
    // grid.
    const int remembered = Query->currentRow();
    // Looked up before the loop, so a statement without SEL throws before any row is changed.
    const int sel = selField();
    for (int displayRow = 0; displayRow < cxGrid1->displayRowCount(); ++displayRow) {
        if (!Query->isActive())
            Query->open();
        // Display order can differ from the query's own order, so the row number is translated
        // before the query is read or written.
        const int row = cxGrid1->queryRowAt(displayRow);
        const bool zero = Query->value(row, sel).toString() == QLatin1String("0");
        Query->setCachedValue(row, sel, data::Variant::fromInteger(mark(zero) ? 1 : 0));
    }
    Query->moveTo(remembered);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    markRows([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    markRows([](bool) { return false; });
}

// Returning the argument unchanged inverts the marks: SEL 0 passes true and becomes 1, SEL 1
// passes false and becomes 0.
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    markRows([](bool zero) { return zero; });
}

void TF_PesquisaGlobal5Report::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5Report::Cancela1Click()
{
    B_CancelaClick();
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject *watched, QEvent *event)
{
    // Reached only by keys that no context-menu item has taken.
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Exceptions must not pass through Qt's event delivery, so the search runs inside guard.
        ui::Application::guard([&] { Word_SearchKeyDown(key); });
    }
    // The base class still receives the key, because the handler does not consume it.
    return PredicateLookupDialog::eventFilter(watched, event);
}

} // namespace talqo::lookup
