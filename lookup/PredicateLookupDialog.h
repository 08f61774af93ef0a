#pragma once

#include "LookupDialog.h"
#include "SearchCondition.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace talqo::data {
class Query;
}

namespace talqo::lookup {

class StatementQueryAdapter;
class StatementQuery;

// What the dialogs that search by a column, an operator word, a case mode and a word share: the
// toolbar's OK and Cancel, the search panel's controls, the query on "Data_Base" that runs the
// wrapped statement, and the search itself (the condition spliced at the filter marker, the word
// bound as a text parameter). Each dialog lays the controls out and adds its own behaviour.
class PredicateLookupDialog : public LookupDialog
{
    Q_OBJECT
public:
    ~PredicateLookupDialog() override;

    QWidget *Panel_ToolBar;
    QWidget *ToolBar2;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    ui::SpeedButton *B_Tabela; // kept hidden, without behaviour
    QWidget *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    data::Query *Query;

    // The comparison for an operator word and the value to bind.
    SearchCondition::Predicate Predicado(const QString &operador, const QString &valor) const;

protected:
    PredicateLookupDialog(const QStringList &operatorWords, QWidget *parent);

    SearchCondition::CaseMode caseMode() const;
    StatementQuery &statement() const;

    // Replaces the filter section by the search panel's condition (followed by `extraLines`),
    // binds the word and reopens the query; the hourglass shows meanwhile.
    void applySearch(const QStringList &extraLines = {});
    // After a search: no row, nothing; one row, it is accepted (B_OKClick); more, the first row
    // becomes current and the action ends silently (Abort).
    void acceptSingleRow();

    // Fills the column list with the open query's field names in statement order.
    void fillSearchColumns();
    // Selects the 1-based entry of a list; outside the list is the caller's error (DataError
    // naming the argument).
    static void selectEntry(QComboBox *combo, int position, const char *argument);

    virtual void B_OKClick();
    virtual void B_CancelaClick();

private:
    std::unique_ptr<StatementQueryAdapter> m_statement;
};

} // namespace talqo::lookup
