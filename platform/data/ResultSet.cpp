/*
 * Stores a query result column by column and finds or reads cells by row number. Values enter
 * through append while rows are fetched, or later through setValue. Both settle the column's type
 * before they store anything. Each column keeps its null flags in step with either its reals or
 * its codes, so one row number indexes both once the type is known. Readers test the null flag
 * first, because the number stored under a null means nothing.
 */
#include "ResultSet.h"

#include "DataError.h"

namespace talqo::data {

namespace {

// The column type that holds a value of this type; Unknown for types no column holds.
FieldType holderOf(VariantType type)
{
    switch (type) {
    case VariantType::Double:
        return FieldType::Float;
    case VariantType::Integer:
        return FieldType::Integer;
    case VariantType::DateTime:
        return FieldType::DateTime;
    case VariantType::String:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

} // namespace

ResultSet::ResultSet(const std::vector<FieldType> &types)
{
    m_columns.resize(types.size());
    for (size_t c = 0; c < types.size(); ++c)
        m_columns[c].type = types[c];
}

void ResultSet::settleType(Column &column, const Variant &value)
{
    const FieldType wanted = holderOf(value.type());
    // The subtraction recovers the column's index, so `column` must be an element of m_columns and
    // not a copy.
    if (column.type == FieldType::Unknown)
        settleUnknown(int(&column - m_columns.data()), wanted);
    // An integer is refused by a Float column too: nothing is converted here.
    if (wanted == FieldType::Unknown || wanted != column.type)
        throw DataError(QStringLiteral("A %1 value cannot be held in a column of another type")
                                .arg(Variant::typeName(value.type())));
}

void ResultSet::settleUnknown(int c, FieldType type)
{
    Column &column = m_columns[size_t(c)];
    if (column.type != FieldType::Unknown || type == FieldType::Unknown)
        return;
    column.type = type;
    // Rows already appended were all null and have no slot yet. After three nulls, a first value
    // of 2.5 makes reals three zeros long, and append then adds the fourth slot for it.
    if (holdsReals(type))
        column.reals.resize(column.nulls.size());
    else
        column.codes.resize(column.nulls.size());
}

void ResultSet::store(Column &column, size_t row, const Variant &value)
{
    switch (column.type) {
    case FieldType::Float:
        column.reals[row] = value.toDouble();
        break;
    case FieldType::DateTime:
        column.reals[row] = value.toDateTime().dayCount();
        break;
    case FieldType::Integer:
        column.codes[row] = value.toInteger();
        break;
    case FieldType::String: {
        // A text that shares its characters with the one stored last is that one: a column of a
        // month of weighings repeats the same few texts row after row, handed over shared.
        const QString text = value.toString();
        // Comparing addresses avoids hashing the text. m_strings keeps those characters alive, so
        // their address cannot pass to a different text. Equal text at another address goes
        // through intern and gets the same code.
        if (column.lastCode >= 0) {
            const QString &last = m_strings.at(column.lastCode);
            if (last.constData() == text.constData() && last.size() == text.size()) {
                column.codes[row] = column.lastCode;
                break;
            }
        }
        column.codes[row] = column.lastCode = intern(text);
        break;
    }
    case FieldType::Unknown:
        break;
    }
}

void ResultSet::append(int c, const Variant &value)
{
    Column &column = m_columns[size_t(c)];
    const size_t row = column.nulls.size();
    // Must come before the null flag is added: settling fills slots for the earlier rows only, and
    // a refused value leaves the column's length unchanged.
    if (!value.isNull())
        settleType(column, value);
    column.nulls.push_back(value.isNull());
    // Until a type is known, the null flags alone count the rows.
    if (column.type == FieldType::Unknown)
        return;
    if (holdsReals(column.type))
        column.reals.push_back(0.0);
    else
        column.codes.push_back(0);
    if (!value.isNull())
        store(column, row, value);
}

void ResultSet::setValue(int row, int c, const Variant &value)
{
    Column &column = m_columns[size_t(c)];
    // The old number or code stays in its slot, hidden by the flag.
    if (value.isNull()) {
        column.nulls[size_t(row)] = true;
        return;
    }
    settleType(column, value);
    column.nulls[size_t(row)] = false;
    store(column, size_t(row), value);
}

Variant ResultSet::value(int row, int c) const
{
    const Column &column = m_columns[size_t(c)];
    if (column.nulls[size_t(row)])
        return Variant();
    switch (column.type) {
    case FieldType::Float:
        return Variant::fromDouble(column.reals[size_t(row)]);
    case FieldType::DateTime:
        return Variant::fromDateTime(DateTime(column.reals[size_t(row)]));
    case FieldType::Integer:
        return Variant::fromInteger(column.codes[size_t(row)]);
    case FieldType::String:
        return Variant::fromString(m_strings.at(column.codes[size_t(row)]));
    case FieldType::Unknown:
        break;
    }
    return Variant();
}

double ResultSet::number(int row, int c) const
{
    const Column &column = m_columns[size_t(c)];
    // The type test also guards the index, since reals is empty in Integer and String columns.
    if (column.nulls[size_t(row)] || !holdsReals(column.type))
        return 0.0;
    return column.reals[size_t(row)];
}

int ResultSet::find(int c, const Variant &key, int from) const
{
    const Column &column = m_columns[size_t(c)];
    if (key.isNull()) {
        // Stops at m_rows, so a row not yet closed by endRow is not searched.
        for (int r = from; r < m_rows; ++r) {
            if (column.nulls[size_t(r)])
                return r;
        }
        return -1;
    }
    if (holderOf(key.type()) != column.type)
        return -1;
    // Compared in the column's own form: one lookup of the text instead of one per row.
    switch (column.type) {
    case FieldType::Float:
    case FieldType::DateTime: {
        // Equality is exact, without tolerance: a cell computed as 0.1 + 0.2 does not match 0.3.
        const double wanted
                = column.type == FieldType::Float ? key.toDouble() : key.toDateTime().dayCount();
        for (int r = from; r < m_rows; ++r) {
            if (!column.nulls[size_t(r)] && column.reals[size_t(r)] == wanted)
                return r;
        }
        return -1;
    }
    case FieldType::Integer:
    case FieldType::String: {
        const qint32 wanted
                = column.type == FieldType::Integer ? key.toInteger() : stringIndex(key.toString());
        // Limited to strings because -1 means "not in the table" there but is an ordinary value in
        // an Integer column.
        if (column.type == FieldType::String && wanted < 0)
            return -1;
        for (int r = from; r < m_rows; ++r) {
            if (!column.nulls[size_t(r)] && column.codes[size_t(r)] == wanted)
                return r;
        }
        return -1;
    }
    case FieldType::Unknown:
        break;
    }
    return -1;
}

qint32 ResultSet::intern(const QString &text)
{
    const auto found = m_stringIndex.constFind(text);
    if (found != m_stringIndex.constEnd())
        return *found;
    // The index is the text's position in the list: storing A, B, A gives codes 0, 1, 0. Entries
    // are never removed or moved, even when setValue replaces their last use, so codes already
    // stored stay valid.
    const auto index = qint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

qint64 ResultSet::memoryUsed() const
{
    qint64 bytes = 0;
    for (const Column &column : m_columns) {
        // vector<bool> packs its flags as bits, hence eight cells to a byte.
        bytes += qint64(column.nulls.capacity() / 8);
        bytes += qint64(column.reals.capacity() * sizeof(double));
        bytes += qint64(column.codes.capacity() * sizeof(qint32));
    }
    for (const QString &text : m_strings)
        bytes += qint64(sizeof(QString) + text.capacity() * sizeof(QChar)) * 2; // list and hash
    return bytes;
}

} // namespace talqo::data
