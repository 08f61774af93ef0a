#pragma once

#include "DetailStatements.h"
#include "TFiltroDesossa.h"

#include <QDialog>
#include <functional>

class QLabel;

namespace talqo::data {
class DataSource;
class Query;
} // namespace talqo::data

namespace talqo::ui {
class DataGridView;
class GridExportActions;
} // namespace talqo::ui

namespace talqo::deboning {

// The rows behind one row of a result tab of the deboning query window: the lots, weighings or
// ledger movements of that row's key (DetailKey) under the filters the tab was searched with. A
// window of its own beside the query window, not modal, so that the user can compare it with the
// tab; Esc closes it and it is released when it closes. Its grid sums the boxes, pieces, weight
// and tares (on the yield's: each side's kilograms) in the footer, leaving out the rows that do
// not count, is ordered by a click on a column's title (again for the other direction), and copies
// and exports as the tabs' grids do.
class DetailWindow : public QDialog
{
    Q_OBJECT
public:
    // `heading` is what the window and its exports say above the rows (the tab's filters).
    DetailWindow(const DetailSource &source, const TFiltroDesossa &filtro, const DetailKey &key,
                 const QStringList &heading, QWidget *parent = nullptr);
    ~DetailWindow() override;

    // Runs the statement; database errors propagate and the window stays unshown.
    void load();
    // Orders the rows by a column of the grid's (one of DetailStatements::columnNames()).
    void orderBy(const QString &column, bool descending);

    data::Query *query() const { return m_query; }
    ui::DataGridView *grid() const { return m_grid; }
    ui::GridExportActions *exports() const { return m_exports; }
    const DetailKey &key() const { return m_key; }
    // The grid's export to a file chosen already, as its context menu writes it (desossa-report);
    // throws when the file cannot be written.
    Q_INVOKABLE void exportaXlsx(const QString &fileName);
    Q_INVOKABLE void exportaCsv(const QString &fileName);
    // "Detalhe - Produção - 9001 PICANHA - 03/03/2025": the tab, the product (on the yield's:
    // "Família 10", and the line when the rows are per line) and the day.
    QString title() const;

protected:
    // Esc closes the window from its grid too, which keeps the keys it is given.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void titleClicked(const QString &field);

    const DetailSource &m_source;
    TFiltroDesossa m_filtro;
    DetailKey m_key;
    QStringList m_heading;
    DetailOrder m_order;
    data::Query *m_query;
    data::DataSource *m_dataSource;
    ui::DataGridView *m_grid;
    QLabel *m_headingLabel;
    ui::GridExportActions *m_exports = nullptr;
};

// Enter or Return on a grid's rows asks for their detail; the key is taken so that the window's
// Enter-as-Tab does not move the focus as well.
class GridEnterFilter : public QObject
{
public:
    GridEnterFilter(QObject *parent, std::function<void()> onEnter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onEnter;
};

} // namespace talqo::deboning
