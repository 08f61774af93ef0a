#pragma once

#include "Query.h"

#include <QStringList>

// The names of a result set's parameters, upper-case and sorted: what a statement asks the search
// to bind, whatever the order and letter case it names them in.
inline QStringList parameterNames(talqo::data::Query &query)
{
    QStringList names;
    for (int i = 0; i < query.paramCount(); ++i)
        names << query.param(i).name().toUpper();
    names.sort();
    return names;
}
