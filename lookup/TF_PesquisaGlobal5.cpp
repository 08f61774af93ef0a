/*
 * Lets the user pick a row from the wrapped statement, with the ROWID column kept out of sight but
 * still counted in the positions. Open runs the statement, prepares the search controls and
 * records in m_tag whether they are offered, which FormShow reads to place the focus. Each search
 * runs applySearch and then acceptSingleRow, so a single hit ends the dialog. QueryAfterOpen hides
 * ROWID whenever the query opens, after searches and new orders as well.
 */
#include "TF_PesquisaGlobal5.h"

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
#include <QVBoxLayout>

namespace talqo::lookup {

namespace {
// Ignores case, so rowid and RowId match too. The search list and the grid both use this test and
// so agree on which column is left out.
bool isRowId(const QString &name)
{
    return name.toUpper() == QLatin1String("ROWID");
}
} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : PredicateLookupDialog(OperatorWords, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);

    auto *divider = new QFrame(ToolBar2);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(131, 2, 8, 26);
    B_Localiza = toolButton(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"), 140);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Matches the empty word box; Word_SearchChange enables the button once there is text.
    B_Localiza->setEnabled(false);

    Panel1->setFixedHeight(54);
    ComboBox1->setGeometry(8, 4, 170, 21);
    ComboBox2->setGeometry(184, 4, 100, 21);
    Word_Search->setGeometry(8, 28, 420, 21);
    QFont radioFont(QStringLiteral("Tahoma"));
    radioFont.setPixelSize(9);
    radioFont.setBold(true);
    int top = 2;
    // The radios stand below each other at y = 2, 19 and 36, each 16 high, with one pixel between
    // them.
    for (QRadioButton *radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        radio->setFont(radioFont);
        radio->setGeometry(440, top, 96, 16);
        top += 17;
    }

    DBGrid1 = new LookupGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitlesBold(true);
    DBGrid1->setStretchColumns(false);
    DBGrid1->setQuery(Query);
    // Hooked to the query rather than called from Open, because every search opens the query
    // again.
    Query->setAfterOpen([this](data::Query &) { QueryAfterOpen(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"),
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
    Localizar1 = menuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"),
                          MenuKeyRouter::enterKeys());
    // The word box has its own menu, in which Enter searches; elsewhere in the dialog Enter
    // belongs to OK1 and accepts.
    menuKeys().attach(Word_Search, PopupMenu2);
    Word_Search->installEventFilter(this);

    on(B_Localiza, &QToolButton::clicked, [this] { B_LocalizaClick(); });
    on(Pesquisar1, &QAction::triggered, [this] { Pesquisar1Click(); });
    on(Localizar1, &QAction::triggered, [this] { Localizar1Click(); });
    on(OK1, &QAction::triggered, [this] { OK1Click(); });
    on(Cancela1, &QAction::triggered, [this] { Cancela1Click(); });
    on(Word_Search, &QLineEdit::textChanged, [this] { Word_SearchChange(); });
    on(DBGrid1, &LookupGrid::doubleClicked, [this] { DBGrid1DblClick(); });
    on(DBGrid1, &LookupGrid::titleClicked,
       [this](int, const QString &fieldName) { DBGrid1TitleClick(fieldName); });
}

data::Variant TF_PesquisaGlobal5::Open(const QString &sql, int resultField, int defaultField,
                                       int defaultOperator, pgStyle style,
                                       const QString &orderField)
{
    // Closes the query on a cancel and on an exception too, after the return value has been taken
    // from the current row.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    statement().close();
    // The first ordering is part of the wrapped statement, so the first display needs no second
    // run.
    statement().setSql(MarkerStatement::wrap(sql, MarkerStatement::Wrapping::Plain, orderField));
    Query->open();
    if (resultField < 1 || resultField > Query->fieldCount())
        throw data::DataError(QStringLiteral("ResultField %1 fora das colunas da pesquisa (1 a %2)")
                                      .arg(resultField)
                                      .arg(Query->fieldCount()));

    if (style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        fillSearchColumns();
        // Only looks up the ROWID entry and leaves it in the list for now, because defaultField
        // counts it. With NOME, ROWID and CIDADE, a defaultField of 3 must select CIDADE before
        // the list shrinks to two entries.
        int rowId = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (isRowId(ComboBox1->itemText(i)))
                rowId = i;
        }
        selectEntry(ComboBox1, defaultField, "DefaultField");
        if (rowId >= 0) {
            // When the current entry is removed, Qt moves the selection to a neighbour. Clearing
            // it keeps a column the caller did not ask for from becoming the search column.
            const bool wasCurrent = ComboBox1->currentIndex() == rowId;
            ComboBox1->removeItem(rowId);
            if (wasCurrent)
                ComboBox1->setCurrentIndex(-1);
        }
        selectEntry(ComboBox2, defaultOperator, "DefaultOperator");
        // Read by FormShow. Both branches set it, since the dialog object can be opened again with
        // another style.
        m_tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        m_tag = 0;
    }

    if (showModal() != ModalResult::OK)
        return data::Variant();
    // Counts all the query's fields, so a hidden ROWID in first place is returned for resultField
    // 1.
    return Query->field(resultField - 1)->value();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_tag == 1) {
        Word_Search->setFocus();
        // Selects the old word, so that typing replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// The order matters: acceptSingleRow has to judge the rows that applySearch has just fetched.
void TF_PesquisaGlobal5::B_LocalizaClick()
{
    applySearch();
    acceptSingleRow();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    // Matters when the search did not end the dialog by itself: the user can go on choosing in the
    // grid.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_LocalizaClick();
}

// An empty word disables only the button. F3 and Enter call the search handler without looking at
// the button's state.
void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_CancelaClick();
}

// Edits the statement that Open wrapped, so the click orders by the field's name and not by its
// position in the grid.
void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString &fieldName)
{
    MarkerStatement::orderQuery(statement(), fieldName);
}

// Goes through the grid's columns by field name, so ROWID is found wherever the statement puts it.
// It relies on the grid already having its columns when the query reports the opening.
void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        if (isRowId(DBGrid1->columnField(c)))
            DBGrid1->setColumnVisible(c, false);
    }
}

bool TF_PesquisaGlobal5::eventFilter(QObject *watched, QEvent *event)
{
    // Reached only by keys that no context-menu item has taken.
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Exceptions must not pass through Qt's event delivery, so the handler runs inside guard.
        ui::Application::guard([&] { Word_SearchKeyDown(key); });
    }
    // The key goes on to the base class even after it has started a search.
    return PredicateLookupDialog::eventFilter(watched, event);
}

} // namespace talqo::lookup
