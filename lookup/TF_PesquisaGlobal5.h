#pragma once

#include "PredicateLookupDialog.h"
#include "Variant.h"
#include "pgStyle.h"

class QAction;
class QMenu;

namespace talqo::lookup {

class LookupGrid;

// Record-picking dialog over the caller's statement wrapped in an outer select: the user filters by
// a column, an operator word, a case mode and a word, orders by clicking a column title, and a
// search that finds exactly one row accepts it at once. A ROWID column is neither shown nor
// offered as search column, yet counts in the positions and can be returned.
class TF_PesquisaGlobal5 : public PredicateLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // Declared for the suite's callers; Open takes everything from its arguments.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;

    // The value of column resultField (1-based, among all the statement's columns) of the accepted
    // row, or Null when the user cancelled. defaultField (1-based, ROWID counted) and
    // defaultOperator pre-select the search column and the operator word; orderField, when not
    // empty, orders the first display. A statement the server refuses, and a position outside its
    // list (DataError), are thrown to the caller. The query is closed when it returns.
    data::Variant Open(const QString &sql, int resultField, int defaultField, int defaultOperator,
                       pgStyle style, const QString &orderField);

    ui::SpeedButton *B_Localiza;
    LookupGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    inline static const QStringList OperatorWords
            = {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
               QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
               QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

protected:
    void FormShow() override;
    virtual void B_LocalizaClick();
    virtual void Pesquisar1Click();
    virtual void Localizar1Click();
    virtual void Word_SearchKeyDown(int key);
    virtual void Word_SearchChange();
    virtual void OK1Click();
    virtual void DBGrid1DblClick();
    virtual void Cancela1Click();
    virtual void DBGrid1TitleClick(const QString &fieldName);
    virtual void QueryAfterOpen();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_tag = 0; // 1: this use offers the search panel
};

} // namespace talqo::lookup
