// The drill-down of the deboning query window: from a row of a result tab to the detail window of
// the lots, weighings and ledger movements behind it.
#include "DataGridView.h"
#include "DetailStatements.h"
#include "DetailWindow.h"
#include "Field.h"
#include "GridTreeView.h"
#include "MessageService.h"
#include "Query.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"

#include <QTabWidget>
#include <memory>

namespace talqo::deboning {

void TF_ConsultaEntradaProducaoDesossa::buildDetails()
{
    for (int tab = 0; tab < int(m_resultTabs.size()); ++tab) {
        if (!DetailStatements::sourceOfTab(tab))
            continue;
        ui::DataGridView *grid = m_resultTabs[std::size_t(tab)].grid;
        on(grid, &ui::DataGridView::doubleClicked, [this, tab] { abreDetalheDaLinha(tab); });
        grid->treeView()->installEventFilter(
                new GridEnterFilter(grid, [this, tab] { abreDetalheDaLinha(tab); }));
    }
}

DetailWindow *TF_ConsultaEntradaProducaoDesossa::abreDetalheDaLinha(int tab)
{
    const ResultTab *result = resultTab(tab);
    if (!result || !DetailStatements::sourceOfTab(tab) || !result->screen->isActive())
        return nullptr;
    const int row = result->grid->focusedRow();
    if (row < 0)
        return nullptr;
    const data::Variant produto = result->grid->value(row, result->product);
    if (produto.isNull() || produto.toString().isEmpty())
        return nullptr;
    const TFiltroDesossa filtro = DetailStatements::filtroOf(*result->screen);
    DetailKey key {produto.toString(), {}};
    if (filtro.FORMATO == QLatin1String("A")) {
        const data::Variant day = result->grid->value(row, result->date);
        if (!day.isNull())
            key.dia = day.toDateTime().date();
    }
    return mostraDetalhe(tab, filtro, key);
}

QObject *TF_ConsultaEntradaProducaoDesossa::abreDetalhe(const QString &produto, const QDate &dia)
{
    const int tab = pgCtrl->currentIndex();
    const ResultTab *result = resultTab(tab);
    if (!result || !DetailStatements::sourceOfTab(tab)) {
        ui::MessageService::error(
                QStringLiteral("A aba \"%1\" não tem detalhe.").arg(pgCtrl->tabText(tab)));
        return nullptr;
    }
    const TFiltroDesossa filtro = DetailStatements::filtroOf(*result->screen);
    data::Query &screen = *result->screen;
    const data::Field *code = screen.findField(QStringLiteral("CODIGO_PRODUTO"));
    const data::Field *date = screen.findField(QStringLiteral("DATA"));
    bool found = false;
    for (int row = 0; code && row < screen.recordCount() && !found; ++row) {
        if (screen.value(row, code->index()).toString() != produto)
            continue;
        found = !dia.isValid()
                || (date && screen.value(row, date->index()).toDateTime().date() == dia);
    }
    if (!found) {
        const QString what = dia.isValid()
                ? QStringLiteral("%1 em %2").arg(produto, dia.toString(QStringLiteral("dd/MM/yyyy")))
                : produto;
        ui::MessageService::error(QStringLiteral("O produto %1 não consta da aba \"%2\".")
                                          .arg(what, pgCtrl->tabText(tab)));
        return nullptr;
    }
    DetailKey key {produto, {}};
    if (dia.isValid())
        key.dia = dia;
    return mostraDetalhe(tab, filtro, key);
}

DetailWindow *TF_ConsultaEntradaProducaoDesossa::mostraDetalhe(int tab, const TFiltroDesossa &filtro,
                                                              const DetailKey &key)
{
    // Loaded before it is shown: a failing statement leaves no window behind.
    auto window = std::make_unique<DetailWindow>(*DetailStatements::sourceOfTab(tab), filtro, key,
                                                 exportHeading(tab).lines(), this);
    window->load();
    window->show();
    window->activateWindow();
    window->grid()->treeView()->setFocus(Qt::OtherFocusReason);
    return window.release();
}

} // namespace talqo::deboning
