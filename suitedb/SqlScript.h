#pragma once

#include <QString>
#include <QStringList>

namespace talqo::suitedb {

// A script of Oracle statements, each ended by ';' (the schema files, fixture lists).
// Splitting honours quoted texts ('it''s'), quoted names ("A;B") and both comment forms; comments
// are dropped, and so are empty statements. Blocks (BEGIN ... END;) are not split: a script line
// holding only '/' ends the statement before it instead, as in an Oracle console.
class SqlScript
{
public:
    static QStringList split(const QString &text);
};

} // namespace talqo::suitedb
