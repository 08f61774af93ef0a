#pragma once

#include "Value.h"

#include <QString>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace talqo::engine {

// Owns one prepared SQLite statement; every failure becomes an EngineError read like the server's.
class SqliteStmt
{
public:
    SqliteStmt(sqlite3 *db, const QString &sql); // prepares; throws EngineError
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt &) = delete;
    SqliteStmt &operator=(const SqliteStmt &) = delete;

    void bind(int index, const Value &value); // 1-based; a Date binds its day count, '' binds NULL
    void bind(const QString &name, const Value &value); // ":NAME"; ignored when the text has none
    bool step();                                        // true: a row is available
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    Value value(int column) const; // Null, Integer, Real or Text
    QString text(int column) const;
    bool isNull(int column) const;

    sqlite3_stmt *handle() const { return m_stmt; }

    // Runs sql (one statement, no rows expected) with positional values.
    static void exec(sqlite3 *db, const QString &sql, const QVector<Value> &values = {});

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace talqo::engine
