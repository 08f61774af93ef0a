#pragma once

#include "TF_Single_Form5.h"

#include <QString>
#include <QStringList>
#include <memory>

class QFrame;

namespace talqo::data {
class DataSource;
class Query;
} // namespace talqo::data

namespace talqo::ui {
class DataGridView;
class SpeedButton;
} // namespace talqo::ui

namespace talqo::errors {

class RelatorioInconsistencia;

// "Inconsistências Contábeis": the inconsistencies of a failed online accounting posting, as the
// server stored them for this session, in a grid ordered by date and kind, with their count in
// the footer; "Imprime" prints them through the print dialog, each description whole. Only the
// error handler opens it: made for one error, its query reopened, shown modally when it has
// rows, then released; the handler clears the stored rows afterwards.
class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Builds the window, opens Q_Inconsistencia and runs FormCreate. Unlike Create<T>(), a
    // failure propagates to the caller (the window is freed first): the error handler decides.
    static TF_ProcessarContabilizacaoInconsistencia *create(QWidget *parent = nullptr);

    static QStringList inconsistenciaStatement();
    // Widths of the grid's columns but the last, which takes the rest of the grid's width.
    static constexpr int FixedWidths[] = {76, 74, 69, 126, 146};

    // The grid's rows as plain text, one line each, the columns' display texts separated by " | ".
    QString rowsText() const;

    // Fills the report's company and period lines as it starts.
    void RelatorioBeforePrint();

    ui::SpeedButton *B_Imprime;
    QFrame *ToolButton1;
    data::Query *Q_Inconsistencia;
    data::DataSource *DS_Inconsistencia;
    ui::DataGridView *cxGrid1;
    // The printed listing; its data pipeline (Q_Relatorio) is the grid's query, read in the
    // grid's order.
    std::unique_ptr<RelatorioInconsistencia> Relatorio;
    // The report's company and period lines.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

protected:
    void FormCreate() override;
    void FormShow() override;
    // Prints Relatorio on a printer chosen in the print dialog; a print that fails (a file that
    // cannot be written, a printer that refused) raises its message for the error window.
    virtual void B_ImprimeClick();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitDescriptionColumn();
};

} // namespace talqo::errors
