#pragma once

#include "LookupGrid.h"
#include "PredicateLookupDialog.h"
#include "pgStyle.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace talqo::ui {
class CheckBox;
}

namespace talqo::lookup {

// The call parameters of TF_PesquisaGlobal5Report; the defaults are the values after a reset.
struct TParametrosPesquisa
{
    QString Sql; // a single query usable as a sub-select, without parameters
    int ResultField = 1; // multi-selection: 0-based field collected from each marked row (SEL is 0)
    int DefaultField = 2; // 1-based search column, counted without the active flag and SEL
    int DefaultOperator = 3; // 1-based operator word ("Contendo")
    QString nomeCampoAtivo; // the active-flag column in upper case; empty: found by itself
    pgStyle Style = pgWordSearch; // not consulted: the search panel is always offered
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false; // hides the two check boxes; the filter stays
};

// Record-picking dialog with an active/inactive filter (inactive rows painted red) and an optional
// multi-selection mode in which the user marks rows in a check-box column SEL; the marks live in
// the query's local cache and are never written. It wraps the caller's statement like the
// predicate dialogs and accepts a single row found by a search at once.
//
// Calling contract: set parametrosPesquisa (they are reset after every use), then Open.
class TF_PesquisaGlobal5Report : public PredicateLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Single selection: every column of the accepted row as text. Multi-selection: with exactly one
    // row, every column of it (SEL first); otherwise field ResultField of every marked row, in row
    // order. Nothing (nullopt) when the user cancelled or the statement could not be shown.
    std::optional<QStringList> Open();
    // Why the last Open returned nothing without the user's cancel (a statement the server
    // refused); null after a use that did not fail.
    std::exception_ptr lastFailure() const { return m_lastFailure; }

    ui::SpeedButton *B_Localiza;
    QWidget *pnlAtivo;
    ui::CheckBox *chkAtivos;
    ui::CheckBox *chkInativos;
    QWidget *pnlMultiplasSelecao;
    ui::SpeedButton *b_SelecionarTodos;
    ui::SpeedButton *b_DesmarcarTodos;
    ui::SpeedButton *b_InverterSelecao;
    LookupGrid *cxGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    static constexpr int GridColumns = 11;
    static constexpr int ActiveColumn = 10; // grdAtivo, always hidden
    inline static const QString InformeSituacao
            = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");

protected:
    virtual void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &canClose) override;
    virtual void B_LocalizaClick();
    virtual void Pesquisar1Click();
    virtual void Localizar1Click();
    virtual void Word_SearchKeyDown(int key);
    virtual void Word_SearchChange();
    virtual void chkAtivosClick();
    virtual void chkInativosClick();
    virtual void cxGrid1DBTableView1DblClick();
    virtual void cxGrid1DBTableView1CustomDrawCell(LookupGrid::CellStyle &style);
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    virtual void OK1Click();
    virtual void Cancela1Click();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetParameters();
    // Open's steps before the dialog is shown; a failure throws.
    void prepare();
    QStringList buildResult() const;
    QString activeLine() const;
    int selField() const;
    bool isMarked(int row) const;
    // Sets SEL on every row in the grid's order: marked (1) or not (0), told from whether the
    // row's SEL is 0 now.
    void markRows(const std::function<bool(bool zero)> &mark);

    bool m_activeFilter = false; // pnlAtivo is part of this use
    std::exception_ptr m_lastFailure;
};

} // namespace talqo::lookup
