/*
 * Builds the controls and the query shared by the predicate search dialogs, and runs their
 * searches. A search reads the panel, builds a condition against the query's current lines,
 * splices it in, binds the value and reopens the query. A dialog can then call acceptSingleRow to
 * settle the outcome. The column list comes from the open query's fields, so it is to be filled
 * after the query has been opened.
 */
#include "PredicateLookupDialog.h"

#include "Abort.h"
#include "DataError.h"
#include "HourglassCursor.h"
#include "MarkerStatement.h"
#include "Query.h"
#include "SpeedButton.h"
#include "StatementQueryAdapter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace talqo::lookup {

PredicateLookupDialog::PredicateLookupDialog(const QStringList &operatorWords, QWidget *parent)
    : LookupDialog(parent)
{
    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    ToolBar2 = whitePanel(Panel_ToolBar, "ToolBar2");
    ToolBar2->setGeometry(0, 4, 800, 30);
    B_OK = toolButton(ToolBar2, "B_OK", QStringLiteral("&OK"), 1);
    B_Cancela = toolButton(ToolBar2, "B_Cancela", QStringLiteral("&Cancela"), 66);
    B_Tabela = toolButton(ToolBar2, "B_Tabela", QStringLiteral("&Tabela"), 270);
    B_Tabela->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operatorWords);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Capitals are the initial mode. The three buttons share one parent, so Qt keeps them mutually
    // exclusive.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    Query = new data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    // The adapter refers to the query, so the query must exist first.
    m_statement = std::make_unique<StatementQueryAdapter>(*Query);

    // The handlers are virtual and called through lambdas, so a dialog's override runs on the
    // click without a connection of its own.
    on(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    on(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
}

// Defined here because the unique_ptr needs the complete adapter type to delete it, and the header
// only declares that type.
PredicateLookupDialog::~PredicateLookupDialog() = default;

SearchCondition::Predicate PredicateLookupDialog::Predicado(const QString &operador,
                                                            const QString &valor) const
{
    // Taking the name from the query's present statement gives the same parameter that a search on
    // that statement would use.
    return SearchCondition::Predicado(operador, valor,
                                      SearchCondition::parameterNameFor(Query->sql()));
}

SearchCondition::CaseMode PredicateLookupDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return SearchCondition::CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return SearchCondition::CaseMode::Identical;
    // Reached when neither of the other buttons is checked, so capitals also serve as the
    // fallback.
    return SearchCondition::CaseMode::Upper;
}

StatementQuery &PredicateLookupDialog::statement() const
{
    return *m_statement;
}

void PredicateLookupDialog::applySearch(const QStringList &extraLines)
{
    ui::HourglassCursor hourglass;
    // The edits are made on a copy of the lines; the query keeps its old statement until setSql.
    QStringList lines = Query->sql();
    const SearchCondition::Condition condition
            = SearchCondition::build(lines, ComboBox1->currentText(), caseMode(),
                                     ComboBox2->currentText(), Word_Search->text());
    MarkerStatement::spliceFilter(lines, condition.line);
    lines << extraLines;
    // The statement goes in before the value, because the parameter belongs to the condition just
    // spliced in.
    statement().setSql(lines);
    statement().setParameter(condition.parameter, condition.value);
    Query->close();
    Query->open();
}

void PredicateLookupDialog::acceptSingleRow()
{
    if (Query->isEmpty())
        return;
    // Moving to the first row comes before the count test, so that row is current even when Abort
    // leaves the method. Because Abort is thrown, a caller's code after this call runs only for no
    // row or a single one.
    Query->first();
    if (Query->recordCount() > 1)
        throw ui::Abort();
    B_OKClick();
}

void PredicateLookupDialog::fillSearchColumns()
{
    // Clearing first keeps a second call from listing the columns twice. The names are added
    // unchanged because applySearch passes the chosen text on as the column name.
    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i)->name());
}

void PredicateLookupDialog::selectEntry(QComboBox *combo, int position, const char *argument)
{
    // In a list of nine, position 1 selects index 0 and position 10 throws with the range 1 to 9.
    // An empty list rejects every position.
    if (position < 1 || position > combo->count())
        throw data::DataError(QStringLiteral("%1 %2 fora da lista (1 a %3)")
                                      .arg(QLatin1String(argument))
                                      .arg(position)
                                      .arg(combo->count()));
    combo->setCurrentIndex(position - 1);
}

void PredicateLookupDialog::B_OKClick()
{
    setModalResult(ModalResult::OK);
}

void PredicateLookupDialog::B_CancelaClick()
{
    setModalResult(ModalResult::Cancel);
}

} // namespace talqo::lookup
