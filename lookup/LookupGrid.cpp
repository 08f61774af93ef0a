#include "LookupGrid.h"

#include "Application.h"
#include "Query.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace talqo::lookup {

namespace {
struct Column
{
    QString field;
    QString caption;
    bool hasCaption = false;
    bool visible = true;
    bool check = false;
    QString checkedValue;
    QString uncheckedValue;
};
} // namespace

// The rows of the grid's query as a table model; the columns are the grid's.
class LookupGridModel : public QAbstractTableModel
{
public:
    explicit LookupGridModel(LookupGrid *grid) : QAbstractTableModel(grid), m_grid(grid) { }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        const data::Query *query = m_grid->query();
        return parent.isValid() || !query || !query->isActive() ? 0 : query->recordCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }

    // The query's field index of a column, or -1.
    int fieldIndex(int column) const
    {
        const data::Query *query = m_grid->query();
        if (!query || !query->isActive() || column < 0 || column >= int(columns.size()))
            return -1;
        const data::Field *field = query->findField(columns.at(column).field);
        return field ? field->index() : -1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int field = fieldIndex(index.column());
        if (field < 0)
            return QVariant();
        const Column &column = columns.at(index.column());
        const data::Query *query = m_grid->query();
        if (column.check) {
            if (role == Qt::CheckStateRole)
                return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
            return QVariant();
        }
        switch (role) {
        case Qt::DisplayRole:
            return query->displayText(index.row(), field);
        case Qt::TextAlignmentRole: {
            const data::Field *f = query->field(field);
            const bool number
                    = f->type() == data::FieldType::Integer || f->type() == data::FieldType::Float;
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default:
            return QVariant();
        }
    }

    bool isChecked(int row, int column) const
    {
        const int field = fieldIndex(column);
        return field >= 0
                && m_grid->query()->displayText(row, field) == columns.at(column).checkedValue;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int field = fieldIndex(index.column());
        if (role != Qt::CheckStateRole || field < 0 || !columns.at(index.column()).check)
            return false;
        const Column &column = columns.at(index.column());
        const bool checked = value.toInt() == Qt::Checked;
        return ui::Application::guard([&] {
            m_grid->query()->setCachedValue(
                    index.row(), field,
                    data::Variant::fromString(checked ? column.checkedValue
                                                      : column.uncheckedValue));
        });
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() < int(columns.size()) && columns.at(index.column()).check)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole
            || section >= int(columns.size()))
            return QAbstractTableModel::headerData(section, orientation, role);
        const Column &column = columns.at(section);
        return column.hasCaption ? column.caption : column.field;
    }

    // Automatic columns follow the fields; a new set of names brings every column back.
    void refresh()
    {
        beginResetModel();
        const data::Query *query = m_grid->query();
        if (automatic && query && query->isActive()) {
            QStringList names;
            for (int i = 0; i < query->fieldCount(); ++i)
                names << query->field(i)->name();
            QStringList current;
            for (const Column &column : columns)
                current << column.field;
            if (names != current) {
                columns.clear();
                for (const QString &name : names) {
                    Column column;
                    column.field = name;
                    columns.push_back(column);
                }
            }
        }
        endResetModel();
    }

    void cellChanged(int row, int fieldIndexChanged)
    {
        for (int c = 0; c < int(columns.size()); ++c) {
            if (row >= 0 && fieldIndex(c) == fieldIndexChanged)
                emit dataChanged(index(row, c), index(row, c));
        }
        if (row < 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns.size()) - 1));
    }

    bool automatic = true;
    std::vector<Column> columns;

private:
    LookupGrid *m_grid;
};

namespace {
// Paints a cell with the colours the grid's painting hook chose, then its content.
class PaintingDelegate : public QStyledItemDelegate
{
public:
    explicit PaintingDelegate(LookupGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const LookupGrid::CellStyle style = m_grid->cellStyle(index.row(), index.column());
        painter->fillRect(option.rect, style.background);
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.palette.setColor(QPalette::Text, style.text);
        plain.palette.setColor(QPalette::WindowText, style.text);
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    LookupGrid *m_grid;
};
} // namespace

LookupGrid::LookupGrid(QWidget *parent)
    : QWidget(parent), m_view(new QTableView(this)), m_model(new LookupGridModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new PaintingDelegate(this));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->setDefaultSectionSize(18);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->viewport()->installEventFilter(this);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit titleClicked(column, columnField(column)); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_movingQuery || !m_query || !m_query->isActive() || !current.isValid())
                    return;
                m_movingQuery = true;
                ui::Application::guard([&] { m_query->moveTo(current.row()); });
                m_movingQuery = false;
            });
    applyColumnLayout();
}

LookupGrid::~LookupGrid() = default;

void LookupGrid::setQuery(data::Query *query)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        auto reset = [this] {
            m_model->refresh();
            applyColumnLayout();
            if (m_query && m_query->isActive())
                followQueryRow(m_query->currentRow());
        };
        connect(query, &data::Query::opened, this, reset);
        connect(query, &data::Query::closed, this, reset);
        connect(query, &data::Query::currentRowChanged, this,
                [this](int row) { followQueryRow(row); });
        connect(query, &data::Query::dataChanged, this,
                [this](int row, int column) { m_model->cellChanged(row, column); });
    }
    m_model->refresh();
    applyColumnLayout();
}

void LookupGrid::setFixedColumns(int count)
{
    m_model->automatic = count <= 0;
    m_model->columns.assign(size_t(qMax(count, 0)), Column());
    m_model->refresh();
    applyColumnLayout();
}

int LookupGrid::columnCount() const
{
    return int(m_model->columns.size());
}

void LookupGrid::bindColumn(int column, const QString &fieldName)
{
    m_model->columns.at(size_t(column)).field = fieldName;
    m_model->refresh();
    applyColumnLayout();
}

QString LookupGrid::columnField(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->columns.at(size_t(column)).field
                                                 : QString();
}

void LookupGrid::setColumnVisible(int column, bool visible)
{
    m_model->columns.at(size_t(column)).visible = visible;
    m_view->setColumnHidden(column, !visible);
}

bool LookupGrid::isColumnVisible(int column) const
{
    return m_model->columns.at(size_t(column)).visible;
}

void LookupGrid::setColumnCaption(int column, const QString &caption)
{
    Column &c = m_model->columns.at(size_t(column));
    c.caption = caption;
    c.hasCaption = true;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

QString LookupGrid::columnCaption(int column) const
{
    return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void LookupGrid::setColumnWidth(int column, int width)
{
    m_view->setColumnWidth(column, width);
}

int LookupGrid::columnWidth(int column) const
{
    return m_view->columnWidth(column);
}

void LookupGrid::setCheckColumn(int column, const QString &checkedValue,
                                const QString &uncheckedValue)
{
    Column &c = m_model->columns.at(size_t(column));
    c.check = true;
    c.checkedValue = checkedValue;
    c.uncheckedValue = uncheckedValue;
}

bool LookupGrid::isChecked(int row, int column) const
{
    return m_model->isChecked(row, column);
}

QString LookupGrid::displayText(int row, int column) const
{
    const int field = m_model->fieldIndex(column);
    return field >= 0 && row >= 0 && row < m_model->rowCount() ? m_query->displayText(row, field)
                                                               : QString();
}

void LookupGrid::setStretchColumns(bool stretch)
{
    m_stretch = stretch;
    applyColumnLayout();
}

void LookupGrid::setTitlesBold(bool bold)
{
    QFont font = m_view->horizontalHeader()->font();
    font.setBold(bold);
    m_view->horizontalHeader()->setFont(font);
}

void LookupGrid::setTitleAlignment(Qt::Alignment alignment)
{
    m_view->horizontalHeader()->setDefaultAlignment(alignment);
}

LookupGrid::CellStyle LookupGrid::cellStyle(int row, int column) const
{
    CellStyle style;
    style.row = row;
    style.column = column;
    style.focused = m_query && m_query->isActive() && row == m_query->currentRow();
    const QPalette &palette = m_view->palette();
    style.text = style.focused ? palette.color(QPalette::HighlightedText)
                               : palette.color(QPalette::Text);
    style.background
            = style.focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    if (m_painter)
        m_painter(style);
    return style;
}

int LookupGrid::displayRowCount() const
{
    return m_model->rowCount();
}

int LookupGrid::queryRowAt(int displayRow) const
{
    return displayRow;
}

QRect LookupGrid::cellRect(int row, int column) const
{
    return m_view->visualRect(m_model->index(row, column));
}

QPoint LookupGrid::titlePosition(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
}

bool LookupGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Anywhere in the rows' area, as the suite's grids do; the view still sees the event.
        emit doubleClicked();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void LookupGrid::followQueryRow(int row)
{
    if (m_movingQuery)
        return;
    m_movingQuery = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex current = m_view->currentIndex();
        int column = current.isValid() ? current.column() : 0;
        while (column < columnCount() - 1 && m_view->isColumnHidden(column))
            ++column;
        m_view->setCurrentIndex(m_model->index(row, column));
    }
    m_movingQuery = false;
    m_view->viewport()->update();
}

void LookupGrid::applyColumnLayout()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
        m_view->setColumnHidden(c, !m_model->columns.at(size_t(c)).visible);
    if (m_stretch) {
        header->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(QHeaderView::Interactive);
        m_view->resizeColumnsToContents();
    }
}

} // namespace talqo::lookup
