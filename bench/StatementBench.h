#pragma once

#include "Query.h"

#include <QString>
#include <QStringList>
#include <vector>

// The benchmark of a tab's statements over a period of a suite database, each run two ways:
// through the data layer as the window runs it (Query open: translation, binding, fetching every
// row into memory, display formats, the after-open handler), and as the engine's SQLite
// translation run directly with the sqlite3 API on the same connection and the same values (every
// column of every row read; as SQLite alone runs it, grouping by its own sort where the engine
// would group in memory). The difference is the engine's and the data layer's own share.
//
//   PROGRAM DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//              [--formato A|S] [--runs N] [--plan] [--translated]
//
// Without --from/--to the period is the 30 days that end on the day lastDaySql gives.

struct BenchStatement
{
    const char *name;
    QStringList sql;
    talqo::data::Query::AfterOpen afterOpen;
};

struct StatementBench
{
    QString description; // the program's --help line
    QString lastDaySql; // one row, one date: the default period's last day
    const char *rowsName; // what the database lacks when lastDaySql finds nothing
    std::vector<BenchStatement> statements;
};

int runStatementBench(int argc, char **argv, const StatementBench &bench);
