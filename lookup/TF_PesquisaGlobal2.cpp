/*
 * Lets the user pick a row from the caller's statement after wrapping it, and returns one of its
 * columns. Open wraps and runs the statement, sets up the search panel according to the style and
 * shows the dialog. Searches go through applySearch of the base class and title clicks through
 * MarkerStatement::orderQuery, and both act on the statement that Open has set. The value is read
 * from the current row after acceptance, just before the query closes.
 */
#include "TF_PesquisaGlobal2.h"

#include "DataError.h"
#include "LookupGrid.h"
#include "ModuleGridExport.h"
#include "MarkerStatement.h"
#include "MenuKeyRouter.h"
#include "Query.h"
#include "SpeedButton.h"
#include "StatementQuery.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace talqo::lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : PredicateLookupDialog(SearchCondition::OperatorWords, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    setCentred(true);

    Panel1->setFixedHeight(54);
    ComboBox1->setGeometry(8, 4, 200, 21);
    ComboBox2->setGeometry(214, 4, 100, 21);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    Word_Search->setGeometry(320, 4, 280, 21);
    B_Pesquisa = new ui::SpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->setGeometry(606, 2, 92, 25);
    int left = 8;
    // The radios belong to the base class and are only placed here, at x = 8, 118 and 228.
    for (QRadioButton *radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        radio->setGeometry(left, 31, 100, 17);
        left += 110;
    }

    DBGrid1 = new LookupGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesBold(true);
    DBGrid1->setStretchColumns(false);
    DBGrid1->setQuery(Query);
    // Feeds eventFilter, which compares the watched object with this same view.
    DBGrid1->view()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"),
                          {QKeySequence(Qt::Key_F3)});
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), MenuKeyRouter::enterKeys());
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)});
    ModuleGridExport::addTo(PopupMenu1, DBGrid1->grid(),
                            [this] { return ModuleGridExport::titled(windowTitle()); });
    menuKeys().attach(this, PopupMenu1);
    menuKeys().attach(DBGrid1->view(), PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, "Localizar1", QStringLiteral("&Localizar"),
                          MenuKeyRouter::enterKeys());
    // Inside Panel1 the Enter keys belong to Localizar1 and search; in the menu attached to the
    // dialog and the grid's view they belong to OK1 and accept.
    menuKeys().attach(Panel1, PopupMenu2);

    on(B_Pesquisa, &QToolButton::clicked, [this] { B_PesquisaClick(); });
    on(Pesquisar1, &QAction::triggered, [this] { Pesquisar1Click(); });
    on(Localizar1, &QAction::triggered, [this] { Localizar1Click(); });
    on(OK1, &QAction::triggered, [this] { OK1Click(); });
    on(Cancela1, &QAction::triggered, [this] { Cancela1Click(); });
    on(DBGrid1, &LookupGrid::doubleClicked, [this] { DBGrid1DblClick(); });
    on(DBGrid1, &LookupGrid::titleClicked,
       [this](int, const QString &fieldName) { DBGrid1TitleClick(fieldName); });
}

// Runs the statement before the dialog appears, so a statement that fails or a wrong position is
// thrown to the caller without a window being shown.
data::Variant TF_PesquisaGlobal2::Open(const QString &sql, int resultField, int defaultField,
                                       int defaultOperator, pgStyle style)
{
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    statement().close();
    statement().setSql(MarkerStatement::wrap(sql, MarkerStatement::Wrapping::Plain));
    Query->open();
    // The column count comes from the opened query, so the check cannot move before open. With 4
    // columns, 1 to 4 pass.
    if (resultField < 1 || resultField > Query->fieldCount())
        throw data::DataError(QStringLiteral("ResultField %1 fora das colunas da pesquisa (1 a %2)")
                                      .arg(resultField)
                                      .arg(Query->fieldCount()));

    // With a style other than pgWordSearch the panel is hidden and F3 disabled together, since the
    // search controls are then not filled.
    const bool search = style == pgWordSearch;
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    if (search) {
        // Has to come before selectEntry, which picks from the list filled here.
        fillSearchColumns();
        selectEntry(ComboBox1, defaultField, "DefaultField");
        selectEntry(ComboBox2, defaultOperator, "DefaultOperator");
    }

    if (showModal() != ModalResult::OK)
        return data::Variant();
    // Read while the query is still open, as the guard closes it only after the return value is
    // built. Position 1 is field 0.
    return Query->field(resultField - 1)->value();
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisibleTo leaves the dialog's own visibility out of account, so the answer depends on
    // whether Open hid Panel1.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
        Word_Search->setFocus();
        // Without a selection, typing adds to a word already in the box instead of replacing it.
        Word_Search->deselect();
    }
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    applySearch();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

// Hands the focus to the grid so that the arrow keys choose among the rows found and Enter
// accepts.
void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal2::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(int key)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_OKClick();
}

void TF_PesquisaGlobal2::Cancela1Click()
{
    B_CancelaClick();
}

// Orders by field name, so the column's place in the grid does not matter.
void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString &fieldName)
{
    MarkerStatement::orderQuery(statement(), fieldName);
}

bool TF_PesquisaGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    // Reached only by keys that no context-menu item has taken.
    if (watched == DBGrid1->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The handler runs inside guard because exceptions must not pass through Qt's event
        // delivery.
        ui::Application::guard([&] { DBGrid1KeyDown(key); });
    }
    // The key is not consumed here: the base class still decides what happens to it after the
    // handler has run.
    return PredicateLookupDialog::eventFilter(watched, event);
}

} // namespace talqo::lookup
