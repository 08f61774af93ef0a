#pragma once

#include "LookupDialog.h"
#include "Variant.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace talqo::data {
class Query;
}

namespace talqo::lookup {

class StatementQueryAdapter;
class LookupGrid;

// The simplest record-picking dialog: it runs the caller's statement unchanged, narrows it through
// the statement's own text parameter WordSearch (bound with the typed word as a LIKE pattern, never
// spliced into the text) and hands back one column of the row the user picked.
//
// Calling contract: set Query's statement (with a WordSearch parameter when WordSearch is on),
// ResultField and WordSearch, then Open. Column titles order the rows by the keyword convention.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Every column of the row accepted by the last Open that ended with OK.
    QList<data::Variant> Results;
    // 1-based position of the column whose value Open returns.
    int ResultField = 1;
    // On: the search panel is shown and the WordSearch parameter bound.
    bool WordSearch = false;
    // Kept for the suite's callers; no behaviour here.
    QWidget *TableForm = nullptr;

    // The value of column ResultField of the picked row, or Null when the user cancelled. The
    // query is closed when it returns. A ResultField outside the columns throws DataError.
    data::Variant Open();
    // Column `column` (1-based) of the row the last accepted use picked; DataError outside them.
    data::Variant GetResults(int column) const;

    QWidget *Panel_ToolBar;
    QWidget *ToolBar1;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    ui::SpeedButton *B_Tabela;
    QWidget *Panel1;
    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Word_Search;
    ui::SpeedButton *B_Pesquisa;
    LookupGrid *DBGrid1;
    data::Query *Query;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Pesquisar2;

protected:
    void FormShow() override;
    virtual void B_PesquisaClick();
    virtual void Pesquisar1Click();
    virtual void Pesquisar2Click();
    virtual void B_OKClick();
    virtual void OK1Click();
    virtual void DBGrid1DblClick();
    virtual void B_CancelaClick();
    virtual void Cancela1Click();
    virtual void DBGrid1TitleClick(const QString &fieldName);

private:
    // The typed word as the LIKE pattern the checked search mode asks for.
    QString searchPattern() const;
    void bindSearchPattern();

    std::unique_ptr<StatementQueryAdapter> m_statement;
};

} // namespace talqo::lookup
