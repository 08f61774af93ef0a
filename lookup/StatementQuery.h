#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace talqo::lookup {

// What the statement editing needs of a query: its statement as a list of lines, its named
// parameters, open and close. The data layer's query plugs in behind it.
class StatementQuery
{
public:
    virtual ~StatementQuery();

    virtual QStringList sql() const = 0;
    // Replacing the statement closes the query; parameters that keep their names keep their values.
    virtual void setSql(const QStringList &lines) = 0;

    // Bound values by parameter name.
    virtual QVariantMap parameters() const = 0;
    // Binds a value; names match without regard to letter case.
    virtual void setParameter(const QString &name, const QVariant &value) = 0;

    virtual void close() = 0;
    // Runs the statement; a failure is thrown as the database's error.
    virtual void open() = 0;
};

} // namespace talqo::lookup
