#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>

namespace talqo::engine {

class Connection;

// A prepared Oracle statement: a query, DML, DDL, or an anonymous block.
// Parameters are named; every occurrence of one name (compared without regard to case) is one
// parameter. Text bound as '' is NULL, as on the server.
class Statement
{
public:
    virtual ~Statement() = default;

    virtual bool isQuery() const = 0;
    virtual QStringList parameterNames() const = 0; // upper-case, distinct, first-occurrence order
    virtual void bind(const QString &name, const Value &value) = 0; // unknown name: EngineError
    virtual void clearBindings() = 0;

    // Runs the statement. A query is positioned before its first row; next() fetches.
    virtual void execute() = 0;
    virtual bool next() = 0; // true while a row is available
    virtual Value value(int column) const = 0;
    virtual qint64 rowsAffected() const = 0;

    // Result columns: names as the server reports them (unquoted aliases upper-case).
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual ColumnType columnType(int column) const = 0;

    // The SQLite text the statement was translated to (empty for blocks); for benchmarks and tests.
    virtual QString translatedText() const = 0;
};

} // namespace talqo::engine
