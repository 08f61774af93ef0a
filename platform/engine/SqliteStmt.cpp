/*
 * Carries one SQLite statement from preparation to finalization. Values are bound by position or
 * by name, step() moves to a row, and value(), text() and isNull() read that row until the next
 * step() or reset(). Failures in preparing, binding or stepping are read from the connection in
 * m_db and thrown as EngineError. exec() goes through the same stages for a statement whose rows
 * are not wanted.
 */
#include "SqliteStmt.h"

#include "SqliteErrors.h"

#include <QVector>
#include <sqlite3.h>

namespace talqo::engine {

SqliteStmt::SqliteStmt(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is released here;
        // finalizing a null one does nothing.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqliteErrors::last(db);
    }
    if (!m_stmt) // only blanks or comments
        throw EngineError(ErrorCode::InvalidSql, QStringLiteral("empty statement"));
}

SqliteStmt::~SqliteStmt()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStmt::bind(int index, const Value &value)
{
    int rc = SQLITE_OK;
    switch (value.kind) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, value.integer);
        break;
    case Value::Kind::Real:
    case Value::Kind::Date:
        rc = sqlite3_bind_double(m_stmt, index, value.real);
        break;
    case Value::Kind::Text:
        if (value.text.isEmpty()) {
            rc = sqlite3_bind_null(m_stmt, index); // '' is NULL
        } else {
            const QByteArray utf8 = value.text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone before the
            // statement runs.
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        break;
    }
    if (rc != SQLITE_OK)
        throw SqliteErrors::last(m_db);
}

void SqliteStmt::bind(const QString &name, const Value &value)
{
    // SQLite gives index 0 for a name the text does not contain, and matches names by exact case.
    const int index = sqlite3_bind_parameter_index(m_stmt, (u':' + name).toUtf8().constData());
    if (index > 0)
        bind(index, value);
}

bool SqliteStmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is read before the reset, which may replace it on the connection.
    EngineError error = SqliteErrors::last(m_db);
    sqlite3_reset(m_stmt);
    throw error;
}

void SqliteStmt::reset()
{
    // Bound values survive a reset and stay in force until bound again.
    sqlite3_reset(m_stmt);
}

int SqliteStmt::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStmt::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStmt::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

Value SqliteStmt::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Value::fromInteger(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return Value::fromReal(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return Value::null();
    // A blob lands here too and is read as UTF-8 text.
    default:
        return Value::fromText(text(column));
    }
}

QString SqliteStmt::text(int column) const
{
    // The text is fetched before its length: sqlite3_column_bytes() then counts the converted
    // UTF-8 bytes.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

bool SqliteStmt::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void SqliteStmt::exec(sqlite3 *db, const QString &sql, const QVector<Value> &values)
{
    SqliteStmt stmt(db, sql);
    for (int i = 0; i < values.size(); ++i)
        stmt.bind(i + 1, values[i]);
    while (stmt.step()) { }
}

} // namespace talqo::engine
