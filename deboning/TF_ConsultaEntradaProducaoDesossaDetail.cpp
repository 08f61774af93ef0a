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

// Leads from a grid row, or from a code and a day, to a window with the rows behind it. A double
// click or Enter reaches abreDetalheDaLinha and a caller with a code uses abreDetalhe; both settle
// a key and meet in mostraDetalhe, which builds, loads and shows the window. The filters are read
// back from the tab's screen result set, so the detail rows follow the search and not later edits
// of the controls. The tabs and their records must exist before buildDetails runs, because it
// walks the pages once.
void TF_ConsultaEntradaProducaoDesossa::buildDetails()
{
    for (int tab = 0; tab < pgCtrl->count(); ++tab) {
        const ResultTab *result = resultTab(tab);
        if (!result || !DetailStatements::sourceOfTab(tab))
            continue;
        ui::DataGridView *grid = result->grid;
        // The tab is captured by value: the handler runs long after the loop variable is gone.
        on(grid, &ui::DataGridView::doubleClicked, [this, tab] { abreDetalheDaLinha(tab); });
        grid->treeView()->installEventFilter(
                new GridEnterFilter(grid, [this, tab] { abreDetalheDaLinha(tab); }));
    }
}

DetailWindow *TF_ConsultaEntradaProducaoDesossa::abreDetalheDaLinha(int tab)
{
    const ResultTab *result = resultTab(tab);
    // A closed result set has no row to take a key from, so the gesture is dropped before the grid
    // is asked for its focus.
    if (!result || !DetailStatements::sourceOfTab(tab) || !result->screen->isActive())
        return nullptr;
    const int row = result->grid->focusedRow();
    if (row < 0)
        return nullptr;
    // The row's own key: on the yield its family, elsewhere its product; a row without one
    // (nothing searched, or a row the grid adds) opens nothing.
    const data::Field *own = result->screen->findField(tab == RendimentoIndex
                                                               ? QStringLiteral("CODIGO_FAMILIA")
                                                               : QStringLiteral("CODIGO_PRODUTO"));
    if (!own)
        return nullptr;
    const data::Variant value = result->screen->value(row, own->index());
    if (value.isNull() || value.toString().isEmpty())
        return nullptr;
    const TFiltroDesossa filtro = DetailStatements::filtroOf(*result->screen);
    const DetailKey key = DetailStatements::keyOfRow(tab, *result->screen, row, filtro,
                                                     entradaSomaTaras(*result->screen));
    return mostraDetalhe(tab, filtro, key);
}

bool TF_ConsultaEntradaProducaoDesossa::entradaSomaTaras(const data::Query &screen) const
{
    // The entry statements are switched by copying their text into Q_Entrada, so the text tells
    // which one is in force. The address test comes first and answers false for the other tabs'
    // result sets.
    return &screen == Q_Entrada && Q_Entrada->sql() == Q_EntradaAgrupadoTara->sql();
}

QObject *TF_ConsultaEntradaProducaoDesossa::abreDetalhe(const QString &codigo, const QDate &dia)
{
    const int tab = pgCtrl->currentIndex();
    const ResultTab *result = resultTab(tab);
    if (!result || !DetailStatements::sourceOfTab(tab)) {
        ui::MessageService::error(
                QStringLiteral("A aba \"%1\" não tem detalhe.").arg(pgCtrl->tabText(tab)));
        return nullptr;
    }
    // On the yield the code is a family's; elsewhere a product's.
    const bool rendimento = tab == RendimentoIndex;
    const TFiltroDesossa filtro = DetailStatements::filtroOf(*result->screen);
    data::Query &screen = *result->screen;
    const data::Field *code = screen.findField(rendimento ? QStringLiteral("CODIGO_FAMILIA")
                                                          : QStringLiteral("CODIGO_PRODUTO"));
    const data::Field *date = screen.findField(QStringLiteral("DATA"));
    bool isFamily = false;
    // Text that is not a whole number leaves isFamily false and so matches no family. Families
    // compare as numbers, so "007" finds family 7; products compare as text, so "007" does not
    // find "7".
    const int familia = codigo.toInt(&isFamily);
    const auto matches = [&](const data::Variant &value) {
        if (value.isNull())
            return false;
        if (rendimento)
            return isFamily && value.toInteger() == familia;
        return value.toString() == codigo;
    };
    bool found = false;
    // Without a code column the body never runs and the search ends in the "não consta" message.
    for (int row = 0; code && row < screen.recordCount() && !found; ++row) {
        if (!matches(screen.value(row, code->index())))
            continue;
        // With no day the first row of the code is enough. With a day the time is dropped before
        // comparing, so a row of 14:30 on 5 March matches 5 March; a result set without DATA
        // matches no day.
        found = !dia.isValid()
                || (date && screen.value(row, date->index()).toDateTime().date() == dia);
    }
    if (!found) {
        const QString what = dia.isValid()
                ? QStringLiteral("%1 em %2").arg(codigo, dia.toString(QStringLiteral("dd/MM/yyyy")))
                : codigo;
        ui::MessageService::error(QStringLiteral("%1 %2 não consta da aba \"%3\".")
                                          .arg(rendimento ? QStringLiteral("A família")
                                                          : QStringLiteral("O produto"),
                                               what, pgCtrl->tabText(tab)));
        return nullptr;
    }
    // Every row of the code (and day): of every family, company, location and line it has.
    DetailKey key;
    if (rendimento)
        key.familia = familia;
    else
        key.produto = codigo;
    if (dia.isValid())
        key.dia = dia;
    return mostraDetalhe(tab, filtro, key);
}

// The source is dereferenced unchecked, so callers must first have made sure that the tab has one.
DetailWindow *TF_ConsultaEntradaProducaoDesossa::mostraDetalhe(int tab, const TFiltroDesossa &filtro,
                                                              const DetailKey &key)
{
    // Loaded before it is shown: a failing statement leaves no window behind.
    auto window = std::make_unique<DetailWindow>(*DetailStatements::sourceOfTab(tab), filtro, key,
                                                 exportHeading(tab).lines(), this);
    // If this throws, the unique_ptr destroys the half-built window and the error passes on to the
    // caller.
    window->load();
    window->show();
    window->activateWindow();
    window->grid()->treeView()->setFocus(Qt::OtherFocusReason);
    // The unique_ptr gives the window up only here, after loading and showing have succeeded.
    return window.release();
}

} // namespace talqo::deboning
