/*
 * Holds a parameterised statement and, once open, all its rows in memory with a cursor over them.
 * open() prepares and binds through the database, fetch() reads the engine statement to its end
 * into a ResultSet and binds the fields, and finishOpen() marks the query active, registers it
 * with the database and places the cursor. openWithRowsOf() skips the server by sharing the
 * ResultSet of a twin, which is therefore copied before a cell is changed. Navigation and cell
 * access need an open query, and changing the session, database or text closes it first.
 */
#include "Query.h"

#include "DataError.h"
#include "Database.h"
#include "ResultSet.h"
#include "Session.h"

#include "Connection.h"
#include "Statement.h"

#include <QSet>
#include <cmath>

namespace talqo::data {

namespace {

// No column type maps to FieldType::Integer; a field becomes one through setFieldType().
FieldType fieldTypeOf(engine::ColumnType type)
{
    switch (type) {
    case engine::ColumnType::Number:
        return FieldType::Float;
    case engine::ColumnType::Text:
        return FieldType::String;
    case engine::ColumnType::Date:
        return FieldType::DateTime;
    case engine::ColumnType::Unknown:
        break;
    }
    return FieldType::Unknown;
}

// Used for columns whose type the engine does not know: each value then speaks for itself, and
// NULL says nothing.
FieldType fieldTypeOf(const engine::Value &value)
{
    switch (value.kind) {
    case engine::Value::Kind::Integer:
    case engine::Value::Kind::Real:
        return FieldType::Float;
    case engine::Value::Kind::Text:
        return FieldType::String;
    case engine::Value::Kind::Date:
        return FieldType::DateTime;
    case engine::Value::Kind::Null:
        break;
    }
    return FieldType::Unknown;
}

// The type of column a converted cell belongs to.
FieldType fieldTypeOf(const Variant &cell)
{
    switch (cell.type()) {
    case VariantType::Double: return FieldType::Float;
    case VariantType::DateTime: return FieldType::DateTime;
    case VariantType::Null: return FieldType::Unknown;
    default: return FieldType::String;
    }
}

// A number as the server writes it in text: no exponent for ordinary values, '.' as decimal mark.
QString serverNumberText(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3.
    QString text = QString::number(value, 'g', 15);
    return text;
}

[[noreturn]] void badCell(const QString &field, const QString &text)
{
    throw DataError(QStringLiteral("Invalid value '%1' for field '%2'").arg(text, field));
}

// A fetched cell held as its field's type.
Variant cellValue(const engine::Value &v, FieldType type, const QString &field)
{
    if (v.isNull())
        return Variant();
    // Text is parsed when the field wants a number or a date, and text that does not parse is an
    // error naming the field, not a NULL.
    switch (type) {
    case FieldType::Float:
        if (v.kind == engine::Value::Kind::Text) {
            bool ok = false;
            const double d = v.text.trimmed().toDouble(&ok);
            if (!ok)
                badCell(field, v.text);
            return Variant::fromDouble(d);
        }
        return Variant::fromDouble(v.toDouble());
    case FieldType::Integer:
        if (v.kind == engine::Value::Kind::Text) {
            bool ok = false;
            const double d = v.text.trimmed().toDouble(&ok);
            // The range is tested before rounding, as a double beyond int cannot be converted.
            // 2147483647.4 is already refused.
            if (!ok || std::fabs(d) > 2147483647.0)
                badCell(field, v.text);
            return Variant::fromInteger(int(std::llround(d)));
        }
        if (std::fabs(v.toDouble()) > 2147483647.0)
            badCell(field, serverNumberText(v.toDouble()));
        // Real values are rounded to the nearest whole number, halves away from zero: 2.5 gives 3
        // and -2.5 gives -3.
        return Variant::fromInteger(v.kind == engine::Value::Kind::Integer
                                            ? int(v.integer)
                                            : int(std::llround(v.real)));
    case FieldType::DateTime:
        if (v.kind == engine::Value::Kind::Text) {
            const auto parsed = DateTime::fromString(v.text);
            if (!parsed)
                badCell(field, v.text);
            return Variant::fromDateTime(*parsed);
        }
        return Variant::fromDateTime(DateTime(v.toDouble()));
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    // String fields, and those of unknown type, take any kind of value in its text form.
    switch (v.kind) {
    case engine::Value::Kind::Integer:
        return Variant::fromString(QString::number(v.integer));
    case engine::Value::Kind::Real:
        return Variant::fromString(serverNumberText(v.real));
    case engine::Value::Kind::Date:
        return Variant::fromString(DateTime(v.real).toString());
    default:
        return Variant::fromString(v.text);
    }
}

// A value set by the program held as the field's type.
Variant coerced(const Variant &value, FieldType type)
{
    // NULL has no type to convert and fits every field.
    if (value.isNull())
        return value;
    switch (type) {
    case FieldType::Float:
        return Variant::fromDouble(value.toDouble());
    case FieldType::Integer:
        return Variant::fromInteger(value.toInteger());
    case FieldType::DateTime:
        return Variant::fromDateTime(value.toDateTime());
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    return Variant::fromString(value.toString());
}

} // namespace

Query::Query(QObject *parent) : QObject(parent), m_session(&Session::defaultSession()) { }

Query::~Query()
{
    // Takes the query off the database's list of open data sets before it goes away.
    close();
}

void Query::setSession(Session &session)
{
    // The open rows belong to a database found through the old session, so they are given up
    // first. The session is kept by pointer and must outlive its use here.
    close();
    m_session = &session;
}

void Query::setDatabaseName(const QString &name)
{
    close();
    m_databaseName = name;
}

void Query::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
    std::vector<Param> derived;
    // The parameters are derived from the new text, so m_sql has to be set before. Values already
    // bound are carried over by name, ignoring case, which is why the old list stays in place
    // until the loop is done. References handed out by param() or paramByName() are invalid
    // afterwards.
    for (const QString &name : engine::parameterNames(sqlText())) {
        Param param(name);
        if (const Param *old = findParam(name); old && old->isBound())
            param.setValue(old->value());
        derived.push_back(param);
    }
    m_params = std::move(derived);
}

QString Query::sqlText() const
{
    QString text;
    for (const QString &line : m_sql)
        text += line + QLatin1String("\r\n");
    return text;
}

Param &Query::param(int index)
{
    if (index < 0 || index >= paramCount())
        throw DataError(QStringLiteral("Parameter index %1 out of range").arg(index));
    return m_params[size_t(index)];
}

Param *Query::findParam(const QString &name)
{
    for (Param &param : m_params) {
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *param = findParam(name))
        return *param;
    throw DataError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Query::setFieldType(const QString &fieldName, FieldType type)
{
    // fetch() consults this, so a type declared while the query is open takes effect at the next
    // open().
    m_declaredTypes.insert(fieldName.toUpper(), type);
}

Database &Query::database() const
{
    // Looked up by name at each call, so a database may be registered after its name was set here.
    if (Database *database = m_session->findDatabase(m_databaseName))
        return *database;
    throw DataError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
}

std::unique_ptr<engine::Statement> Query::prepare(Database &db)
{
    auto statement = db.prepare(sqlText());
    // The names come from the compiled statement and are matched against this query's parameters.
    // One without a value stops here, before anything is run.
    for (const QString &name : statement->parameterNames()) {
        const Param *param = findParam(name);
        if (!param || !param->isBound())
            throw DataError(QStringLiteral("No value for parameter '%1'").arg(name));
        statement->bind(name, param->toEngineValue());
    }
    return statement;
}

void Query::open()
{
    if (m_active)
        return;
    Database &db = database();
    auto statement = prepare(db);
    if (!statement->isQuery())
        throw DataError(
                QStringLiteral("Error creating cursor handle: the statement returns no rows"));
    // From here a failure leaves the query closed: finishOpen() is reached after all the rows are
    // in.
    DatabaseHandle *handle = db.handle();
    reportRows(handle, 0); // a search cancelled between two statements stops before this one
    statement->execute();
    fetch(*statement, handle);
    finishOpen(db);
}

void Query::reportRows(DatabaseHandle *handle, int rows)
{
    if (handle)
        handle->rowsRead(rows);
}

void Query::openWithRowsOf(const Query &source)
{
    if (m_active)
        return;
    // Falls back to an ordinary open() unless the source is open and would have sent the very same
    // statement.
    if (&source == this || !source.m_active || !holdsSameStatement(source)) {
        open();
        return;
    }
    std::vector<QString> names;
    std::vector<FieldType> types;
    for (const auto &field : source.m_fields) {
        names.push_back(field->name());
        types.push_back(field->type());
    }
    // This query gets Field objects of its own, with its own display formats; just the rows are
    // shared.
    bindFields(names, types);
    m_result = source.m_result;
    m_rowCount = source.m_rowCount;
    finishOpen(*source.m_database);
}

bool Query::holdsSameStatement(const Query &other) const
{
    // The source's actual database is compared with the one this query would find now, so equal
    // names in different sessions do not count as the same. Declared types matter because the
    // cells were converted to them.
    if (other.m_database != m_session->findDatabase(m_databaseName) || other.m_sql != m_sql
        || other.m_declaredTypes != m_declaredTypes || other.m_params.size() != m_params.size())
        return false;
    for (size_t i = 0; i < m_params.size(); ++i) {
        const Param &mine = m_params[i];
        const Param &theirs = other.m_params[i];
        // Values of the same type and value bind the same; an unbound one would fail to open.
        if (!mine.isBound() || !theirs.isBound() || mine.value() != theirs.value())
            return false;
    }
    return true;
}

void Query::finishOpen(Database &db)
{
    // All state is set before opened() and the after-open handler, so both can already navigate
    // and read cells. An empty result starts with m_bof and m_eof both true.
    m_active = true;
    m_database = &db;
    db.addDataSet(this);
    m_row = 0;
    m_bof = true;
    m_eof = m_rowCount == 0;
    emit opened();
    if (m_afterOpen)
        m_afterOpen(*this);
}

void Query::bindFields(const std::vector<QString> &names, const std::vector<FieldType> &types)
{
    // Fields are kept by name from the last open, so that their display formats persist.
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> index;
    for (size_t c = 0; c < names.size(); ++c) {
        // Field names are compared in upper case, in this search as well as in the index.
        const QString key = names[c].toUpper();
        std::unique_ptr<Field> field;
        for (auto &old : m_fields) {
            if (old && old->name().toUpper() == key) {
                // Moving the field out leaves a null in m_fields, which the test for old above
                // skips. A reused Field keeps its address; those not matched are destroyed when
                // m_fields is replaced.
                field = std::move(old);
                break;
            }
        }
        if (!field)
            field = std::make_unique<Field>(this, names[c]);
        field->m_name = names[c];
        field->m_index = int(c);
        field->m_type = types[c];
        index.insert(key, int(c));
        fields.push_back(std::move(field));
    }
    m_fields = std::move(fields);
    m_fieldIndex = std::move(index);
}

void Query::fetch(engine::Statement &statement, DatabaseHandle *progress)
{
    const int columns = statement.columnCount();
    std::vector<QString> names;
    std::vector<FieldType> types;
    QSet<QString> taken;
    for (int c = 0; c < columns; ++c) {
        QString name = statement.columnName(c);
        // Repeated column names get a suffix, counted up until one is free: A, A_1, A become A,
        // A_1, A_2. Case is ignored, as in the field index.
        for (int n = 1; taken.contains(name.toUpper()); ++n)
            name = statement.columnName(c) + QStringLiteral("_%1").arg(n);
        taken.insert(name.toUpper());
        // A declared type is looked up under the final name, suffix included, and wins over the
        // engine's type.
        types.push_back(m_declaredTypes.value(name.toUpper(), fieldTypeOf(statement.columnType(c))));
        names.push_back(name);
    }

    // Cells are converted as they arrive; a column the engine could not type takes the type of
    // its first non-null value, and any other value of it is converted to that type.
    auto result = std::make_shared<ResultSet>(types);
    while (statement.next()) {
        for (int c = 0; c < columns; ++c) {
            const engine::Value v = statement.value(c);
            const FieldType declared = types[size_t(c)];
            if (declared != FieldType::Unknown) {
                result->append(c, cellValue(v, declared, names[size_t(c)]));
                continue;
            }
            // The cell is first converted by its own kind. If the column has already settled on
            // another type, it is converted again: after a first text value, a later number is
            // held as text.
            Variant cell = cellValue(v, fieldTypeOf(v), names[size_t(c)]);
            const FieldType held = result->type(c);
            if (!cell.isNull() && held != FieldType::Unknown && fieldTypeOf(cell) != held)
                cell = coerced(cell, held);
            result->append(c, cell);
        }
        result->endRow();
        // Reports at each multiple of 256 rows: a result of 700 rows reports 256 and 512.
        if ((result->rowCount() & 255) == 0)
            reportRows(progress, result->rowCount());
    }
    for (int c = 0; c < columns; ++c) {
        if (types[size_t(c)] != FieldType::Unknown)
            continue;
        // Fields need a definite type, and a column without a value offers none, so it becomes
        // String. types is brought into line for bindFields().
        result->settleUnknown(c, FieldType::String); // nothing but nulls
        types[size_t(c)] = result->type(c);
    }

    bindFields(names, types);
    // The count has to be taken before result is moved away on the next line.
    m_rowCount = result->rowCount();
    m_result = std::move(result);
}

void Query::close()
{
    if (!m_active)
        return;
    // Cleared first, so that a close() reached again from the database or from a slot returns at
    // once.
    m_active = false;
    // Gives up this query's share of the rows; a twin holding the same ResultSet keeps them. The
    // Field objects stay for the next open.
    m_result.reset();
    m_rowCount = 0;
    m_row = 0;
    m_bof = true;
    m_eof = true;
    if (m_database)
        m_database->removeDataSet(this);
    m_database = nullptr;
    emit closed();
}

void Query::execSQL()
{
    auto statement = prepare(database());
    // Leaves the cursor and any open rows as they are; just the count of affected rows is taken
    // over.
    statement->execute();
    m_rowsAffected = statement->rowsAffected();
}

void Query::checkActive() const
{
    if (!m_active)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::setRow(int row)
{
    // The signal is meant for real moves, so staying on the same row is silent.
    if (row == m_row)
        return;
    m_row = row;
    emit currentRowChanged(row);
}

void Query::first()
{
    checkActive();
    setRow(0);
    m_bof = true;
    m_eof = m_rowCount == 0;
}

void Query::last()
{
    checkActive();
    // qMax keeps the row at 0 when there are none. m_eof is set while the cursor stands on the
    // last row.
    setRow(qMax(0, m_rowCount - 1));
    m_eof = true;
    m_bof = m_rowCount == 0;
}

void Query::next()
{
    checkActive();
    m_bof = false;
    // Past the end the cursor stays on the last row and m_eof is raised: with three rows, the
    // third next() after first() leaves row 2 current.
    if (m_row + 1 < m_rowCount) {
        setRow(m_row + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    checkActive();
    m_eof = false;
    // The mirror of next(): on row 0 the cursor stays and m_bof is raised. With no rows both ends
    // are reported.
    if (m_row > 0) {
        setRow(m_row - 1);
        m_bof = false;
    } else {
        m_bof = true;
        m_eof = m_rowCount == 0;
    }
}

void Query::moveTo(int row)
{
    checkActive();
    if (row < 0 || row >= m_rowCount)
        throw DataError(
                QStringLiteral("Row %1 out of range (0 to %2)").arg(row).arg(m_rowCount - 1));
    setRow(row);
    // A direct jump clears both flags, even when it lands on the first or last row.
    m_bof = false;
    m_eof = false;
}

bool Query::locate(const QString &fieldName, const Variant &value)
{
    checkActive();
    const Field *field = fieldByName(fieldName);
    // The value sought is converted to the field's type first, so that it is compared with cells
    // of its own kind. When nothing matches, the current row stays.
    const int row = m_result->find(field->index(), coerced(value, field->type()));
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

Field *Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DataError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[size_t(index)].get();
}

Field *Query::findField(const QString &name) const
{
    // Fields survive close(), but a closed query does not offer them by name; fieldByName() then
    // reports the field as not found.
    if (!m_active)
        return nullptr;
    const auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

Field *Query::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw DataError(QStringLiteral("Field '%1' not found").arg(name));
}

void Query::checkCell(int row, int column) const
{
    // Being open is checked first, so a closed query gets its own message instead of a range
    // error.
    checkActive();
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_fields.size()))
        throw DataError(QStringLiteral("Cell (%1, %2) out of range").arg(row).arg(column));
}

Variant Query::value(int row, int column) const
{
    checkCell(row, column);
    return m_result->value(row, column);
}

QString Query::displayText(int row, int column) const
{
    const Variant cell = value(row, column); // checks the cell before its field is read
    return m_fields[size_t(column)]->displayText(cell);
}

void Query::setCachedValue(int row, int column, const Variant &value)
{
    checkCell(row, column);
    // Changes the copy in memory and sends nothing to the database. The cell keeps its field's
    // type whatever type the caller passes.
    const Variant cell = coerced(value, m_fields[size_t(column)]->type());
    // A result shared with a twin is copied first, so that the change stays this query's.
    if (m_result.use_count() > 1)
        m_result = std::make_shared<ResultSet>(*m_result);
    m_result->setValue(row, column, cell);
    emit dataChanged(row, column);
}

void Query::setCachedValue(int row, const QString &fieldName, const Variant &value)
{
    setCachedValue(row, fieldByName(fieldName)->index(), value);
}

void Query::displayFormatChanged(Field *field)
{
    // No single cell has changed, so -1 is given for the row: the display text of the whole column
    // is affected.
    if (m_active)
        emit dataChanged(-1, field->index());
}

} // namespace talqo::data
