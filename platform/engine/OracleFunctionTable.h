#pragma once

#include <QString>

namespace talqo::engine {

// Oracle functions that map one to one onto a SQLite or engine function, with the type of their
// result: what both the type inference and the translator read.
struct MappedFunction
{
    enum class Result {
        Number, // a number of unknown places
        WholeNumber, // a count, a position, a length
        Text,
        Date,
        FirstArgument, // MIN, MAX, NULLIF, LAG, ...
    };

    const char *oracle;
    const char *sqlite;
    int minArgs;
    int maxArgs;
    Result result;

    // The entry for an upper-case Oracle name, or null.
    static const MappedFunction *find(const QString &name);
};

} // namespace talqo::engine
