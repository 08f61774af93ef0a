/*
 * Runs one parameterised detail query and shows its rows in a dialog, and separately turns the
 * Enter key on a grid into a callback. The constructor chains query, data source and grid and
 * builds the columns from the DetailSource, but reads nothing: rows appear only once load() has
 * been called. Ordering goes back to the database, since orderBy() stores the new order and calls
 * load() again. The key, the filters and the open query also feed title(), which serves both the
 * window caption and the exports.
 */
#include "DetailWindow.h"

#include "Application.h"
#include "DataGridView.h"
#include "DataSource.h"
#include "Field.h"
#include "GridColumn.h"
#include "GridTreeView.h"
#include "ModuleGridExport.h"
#include "Query.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace talqo::deboning {

// source is kept as a reference, so it must outlive the window; the filters, key and heading are
// copied.
DetailWindow::DetailWindow(const DetailSource &source, const TFiltroDesossa &filtro,
                           const DetailKey &key, const QStringList &heading, QWidget *parent)
    : QDialog(parent),
      m_source(source),
      m_filtro(filtro),
      m_key(key),
      m_heading(heading),
      m_query(new data::Query(this)),
      m_dataSource(new data::DataSource(this)),
      m_grid(new ui::DataGridView(this)),
      m_headingLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("F_Detalhe"));
    // The window frees itself on close, so it must be created with new and no plain pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(1000, 420);

    m_query->setObjectName(QStringLiteral("Q_Detalhe"));
    m_query->setDatabaseName(QStringLiteral("Data_Base"));
    m_query->setAfterOpen(DetailStatements::formatFields);
    m_dataSource->setDataSet(m_query);
    m_dataSource->setAllowsEditing(false);

    m_grid->setObjectName(QStringLiteral("cxGridDetalhe"));
    m_grid->setDataSource(m_dataSource);
    m_grid->setFooterVisible(true);
    for (const DetailColumnLayout &layout : source.columns) {
        ui::GridColumn *column = m_grid->addColumn(
                QLatin1String(layout.field), QString::fromUtf8(layout.caption),
                QLatin1String(layout.field), layout.width);
        column->setHeaderAlignment(Qt::AlignCenter);
        // A null footerFormat means that the column gets no sum.
        if (layout.footerFormat)
            column->setFooterSummary(ui::FooterSummary::Kind::Sum,
                                     QLatin1String(layout.footerFormat));
    }
    // The click runs load(), which can throw, and Qt does not support exceptions that leave a
    // slot.
    ui::Application::connectGuarded(m_grid, &ui::DataGridView::titleClicked, this,
                                    [this](ui::GridColumn *column) {
                                        titleClicked(column->fieldName());
                                    });
    // The title is asked for inside the callback because the query is still closed here and the
    // product's description is not known yet.
    m_exports = lookup::ModuleGridExport::install(m_grid, [this] {
        ui::GridExportActions::Request request = lookup::ModuleGridExport::titled(title());
        request.options.heading = m_heading;
        return request;
    });

    m_grid->treeView()->installEventFilter(this);

    m_headingLabel->setText(m_heading.join(QStringLiteral("   ")));
    m_headingLabel->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headingLabel);
    layout->addWidget(m_grid, 1);
}

DetailWindow::~DetailWindow() = default;

// Parameters are bound after setSql() because they belong to the new text. The title comes last
// because it reads the first row; if open() throws, the previous title stays.
void DetailWindow::load()
{
    m_query->close();
    m_query->setSql(m_source.sql(m_order, m_key));
    DetailStatements::bind(*m_query, m_filtro, m_key);
    m_query->open();
    setWindowTitle(title());
}

// The order is stored before load(), so it remains in force even when the query fails.
void DetailWindow::orderBy(const QString &column, bool descending)
{
    m_order = DetailOrder {column, descending};
    load();
}

void DetailWindow::exportaXlsx(const QString &fileName)
{
    m_exports->writeXlsx(fileName);
}

void DetailWindow::exportaCsv(const QString &fileName)
{
    m_exports->writeCsv(fileName);
}

QString DetailWindow::title() const
{
    QString what;
    // A product wins over a family; with neither, this part and its dash are left out.
    if (!m_key.produto.isEmpty()) {
        what = m_key.produto;
        // Before the first load, or with no rows, the title shows the product code alone.
        if (m_query->isActive() && !m_query->isEmpty()) {
            if (data::Field *description = m_query->findField(QStringLiteral("DESCRICAO_PRODUTO")))
                what += QLatin1Char(' ') + m_query->value(0, description->index()).toString();
        }
    } else if (m_key.familia) {
        what = QStringLiteral("Família %1").arg(*m_key.familia);
    }
    QString text = QStringLiteral("Detalhe - %1").arg(QString::fromUtf8(m_source.caption));
    if (!what.isEmpty())
        text += QStringLiteral(" - ") + what;
    // A negative line stands for rows without one: family 10 with line -1 gives "Família 10 - sem
    // linha".
    if (m_key.linha)
        text += *m_key.linha < 0 ? QStringLiteral(" - sem linha")
                                 : QStringLiteral(" - Linha %1").arg(*m_key.linha);
    if (m_key.dia)
        text += QStringLiteral(" - ") + m_key.dia->toString(QStringLiteral("dd/MM/yyyy"));
    return text;
}

bool DetailWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // With WA_DeleteOnClose, close() defers the deletion, so the object still exists when this
        // returns.
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DetailWindow::titleClicked(const QString &field)
{
    // A second click on the same title turns the order around.
    const bool descending = m_order.column == field && !m_order.descending;
    orderBy(field, descending);
}

// The filter acts only after the caller installs it on a widget, and onEnter must hold a callable
// because it is called unchecked.
GridEnterFilter::GridEnterFilter(QObject *parent, std::function<void()> onEnter)
    : QObject(parent), m_onEnter(std::move(onEnter))
{
}

bool GridEnterFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter or
        // Shift+Enter passes through.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ui::Application::guard([this] { m_onEnter(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace talqo::deboning
