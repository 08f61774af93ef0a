/*
 * Presents the rows of a data source's query as a flat Qt table with configurable columns. When
 * the source opens, closes or changes its data set, reset() caches the row count and
 * resolveBindings() maps each column to a field index. Reading, editing and flags then work from
 * those cached figures instead of looking up field names for each cell. Edits go into the query's
 * cached values, and single value changes reported by the source reach the views through
 * queryDataChanged().
 */
#include "QueryTableModel.h"

#include "DataSource.h"
#include "Field.h"
#include "Query.h"
#include "VariantConverter.h"

namespace talqo::ui {

QueryTableModel::QueryTableModel(QObject *parent) : QAbstractTableModel(parent) { }

void QueryTableModel::setDataSource(data::DataSource *source)
{
    if (source == m_source)
        return;
    // Without this the former source would go on resetting the model after it was replaced.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::opened, this, &QueryTableModel::reset);
        connect(source, &data::DataSource::closed, this, &QueryTableModel::reset);
        connect(source, &data::DataSource::dataSetChanged, this, &QueryTableModel::reset);
        connect(source, &data::DataSource::dataChanged, this, &QueryTableModel::queryDataChanged);
        connect(source, &QObject::destroyed, this, &QueryTableModel::reset);
    }
    reset();
}

data::Query *QueryTableModel::query() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void QueryTableModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Must run before the reset ends: views read again at once, and m_fieldOf needs one entry per
    // column by then.
    resolveBindings();
    endResetModel();
}

int QueryTableModel::addColumn(const Column &column)
{
    const int index = int(m_columns.size());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.append(column);
    resolveBindings();
    endInsertColumns();
    return index;
}

void QueryTableModel::setColumn(int index, const Column &column)
{
    // The index must name an existing column; unlike fieldIndexOf(), nothing here checks the
    // range.
    m_columns[index] = column;
    resolveBindings();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (m_rows > 0)
        emit dataChanged(this->index(0, index), this->index(m_rows - 1, index));
}

int QueryTableModel::fieldIndexOf(int column) const
{
    // An out-of-range column gives -1, the same answer as a column bound to no field.
    return column >= 0 && size_t(column) < m_fieldOf.size() ? m_fieldOf[size_t(column)] : -1;
}

void QueryTableModel::reset()
{
    beginResetModel();
    const data::Query *q = query();
    // A missing or closed query counts as zero rows, while the configured columns stay, so the
    // headers remain visible.
    m_rows = q && q->isActive() ? q->recordCount() : 0;
    resolveBindings();
    endResetModel();
}

void QueryTableModel::resolveBindings()
{
    const data::Query *q = query();
    const bool active = q && q->isActive();
    // Every column starts unbound, and the loop is skipped for a closed query, so no field index
    // survives from an earlier result.
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    for (qsizetype c = 0; active && c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        // A field name takes precedence over a field index. A name the query lacks leaves the
        // column at -1, even if fieldIndex is valid.
        if (!column.fieldName.isEmpty()) {
            if (const data::Field *field = q->findField(column.fieldName))
                m_fieldOf[size_t(c)] = field->index();
        } else if (column.fieldIndex >= 0 && column.fieldIndex < q->fieldCount()) {
            m_fieldOf[size_t(c)] = column.fieldIndex;
        }
    }
}

void QueryTableModel::queryDataChanged(int row, int field)
{
    if (m_rows == 0 || row >= m_rows)
        return;
    for (size_t c = 0; c < m_fieldOf.size(); ++c) {
        // No break after a match, since several columns may show the same field.
        if (m_fieldOf[c] != field)
            continue;
        // A negative row means the whole column: with 5 rows, -1 announces rows 0 to 4, while 2
        // announces row 2 alone.
        const int first = row < 0 ? 0 : row;
        const int last = row < 0 ? m_rows - 1 : row;
        emit dataChanged(index(first, int(c)), index(last, int(c)));
    }
}

// Checked against the counts held here: the base class asks rowCount and columnCount through
// virtual calls, and a view lays out a million rows through this.
QModelIndex QueryTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return QModelIndex();
    return createIndex(row, column);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool QueryTableModel::isChecked(int row, int field, const Column &column) const
{
    const data::Variant &value = query()->value(row, field);
    // The comparison is on text, and Null is unchecked even when checkedValue is empty.
    return !value.isNull() && value.toString() == column.checkedValue;
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    // Answered before the binding is looked at, so a column without a field still gives its row
    // number.
    if (role == QueryRowRole)
        return row;
    const Column &column = m_columns.at(index.column());
    const int field = m_fieldOf[size_t(index.column())];
    const data::Query *q = query();
    if (field < 0 || !q || !q->isActive())
        return QVariant();

    switch (role) {
    case Qt::DisplayRole:
        // A check box column shows no text; its state goes out under CheckStateRole instead.
        return column.checkBox ? QVariant() : QVariant(q->displayText(row, field));
    case Qt::EditRole:
        return q->value(row, field).toString();
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return QVariant();
        return isChecked(row, field, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (column.checkBox)
            return int(Qt::AlignCenter);
        const data::FieldType type = q->field(field)->type();
        const bool number = type == data::FieldType::Float || type == data::FieldType::Integer;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case ValueRole:
        return QVariant::fromValue(q->value(row, field));
    case KeyRole: {
        // Dates by their day count: ordered the same, and far cheaper than a QDateTime per row.
        const data::Variant &value = q->value(row, field);
        if (value.type() == data::VariantType::DateTime)
            return value.toDateTime().dayCount();
        return VariantConverter::toQt(value);
    }
    default:
        return QVariant();
    }
}

bool QueryTableModel::canEdit(const QModelIndex &index) const
{
    // Editing needs the source's permission, an editable column and a bound field. Both flags()
    // and setData() ask here, so what a view offers and what is accepted agree.
    return index.isValid() && m_source && m_source->allowsEditing()
           && m_columns.at(index.column()).editable && m_fieldOf[size_t(index.column())] >= 0;
}

bool QueryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !canEdit(index))
        return false;
    const Column &column = m_columns.at(index.column());
    data::Variant cell;
    // The role must suit the column: check boxes take only CheckStateRole, the others only
    // EditRole. Anything but Checked, a partial check included, stores uncheckedValue.
    if (column.checkBox && role == Qt::CheckStateRole)
        cell = data::Variant::fromString(value.value<Qt::CheckState>() == Qt::Checked
                                                 ? column.checkedValue
                                                 : column.uncheckedValue);
    else if (!column.checkBox && role == Qt::EditRole)
        cell = VariantConverter::fromQt(value);
    else
        return false;
    // A text that is no value of the field's type is refused, as a grid editor refuses it.
    try {
        // No dataChanged is emitted here; queryDataChanged() does that when the source signals the
        // change.
        query()->setCachedValue(index.row(), m_fieldOf[size_t(index.column())], cell);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (canEdit(index))
        flags |= m_columns.at(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole: {
        // A caption that is set wins, then the name of the bound field. The configured field name
        // comes last, which keeps a heading in place while the query is closed.
        if (column.caption)
            return *column.caption;
        const int field = fieldIndexOf(section);
        if (field >= 0)
            return query()->field(field)->name();
        return column.fieldName;
    }
    case Qt::TextAlignmentRole:
        return int(column.headerAlignment);
    default:
        return QVariant();
    }
}

} // namespace talqo::ui
