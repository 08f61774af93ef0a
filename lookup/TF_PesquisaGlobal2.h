#pragma once

#include "PredicateLookupDialog.h"
#include "Variant.h"
#include "pgStyle.h"

class QAction;
class QMenu;

namespace talqo::lookup {

class LookupGrid;

// The predicate lookup dialog in its plainer form: the caller's statement wrapped in an outer
// select, filtered by a column, an operator word, a case mode and a word, ordered by a click on a
// column title. A search only shows its result (no automatic acceptance) and every column, ROWID
// included, is an ordinary one.
class TF_PesquisaGlobal2 : public PredicateLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    // Declared for the suite's callers; Open takes everything from its arguments.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;

    // The value of column resultField (1-based) of the accepted row, or Null when the user
    // cancelled; as TF_PesquisaGlobal5::Open without an initial ordering.
    data::Variant Open(const QString &sql, int resultField, int defaultField, int defaultOperator,
                       pgStyle style);

    ui::SpeedButton *B_Pesquisa;
    LookupGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

protected:
    void FormShow() override;
    virtual void B_PesquisaClick();
    virtual void Pesquisar1Click();
    virtual void Localizar1Click();
    virtual void OK1Click();
    virtual void DBGrid1DblClick();
    virtual void DBGrid1KeyDown(int key);
    virtual void Cancela1Click();
    virtual void DBGrid1TitleClick(const QString &fieldName);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace talqo::lookup
