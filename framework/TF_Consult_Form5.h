#pragma once

#include "TF_Single_Form5.h"

class QFrame;

namespace talqo::lookup {
class StatementQuery;
}

namespace talqo::framework {

// A query window: the buttons to search, show details, print and chart, and the ordering of a plain
// grid's query by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QFrame *ToolButton1;
    ui::SpeedButton *B_Localiza;
    ui::SpeedButton *b_detalhe;
    ui::SpeedButton *b_imprime;
    ui::SpeedButton *b_grafico;

    // Re-orders the grid's query by the clicked column's field, ascending: the ordering section is
    // replaced (a statement without one gains the filter marker first) and the query reopened,
    // its parameter values kept. The cursor is the hourglass meanwhile, restored on every path;
    // a failure to reopen goes on to the exception handler with the new ordering kept.
    virtual void CliqueTitulo(lookup::StatementQuery &query, const QString &fieldName);

protected:
    // Takes the focus away from the focused control, so that its exit handling runs before the
    // derived window's search.
    virtual void B_LocalizaClick();
};

} // namespace talqo::framework
