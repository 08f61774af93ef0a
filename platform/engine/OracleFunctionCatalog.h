#pragma once

#include "QueryWriter.h"

#include <QString>
#include <limits>
#include <span>

namespace talqo::engine {

class PostgresQueryWriter;
class SqliteQueryWriter;

// One record per Oracle function the engine knows by name: its arity, how the type of a call
// follows from its arguments, and how each target writes it. The type inference, the writers'
// arity checks and their function calls all read this one record; nothing else lists the
// functions. (Routines of the suite's packages are ServerObjects, not functions of this catalog.)
struct OracleFunction
{
    // How a call's type follows from its arguments (TypeInference).
    enum class Type : unsigned char {
        // The result's type alone; a call written F(*) is typed as a count, as COUNT(*) is.
        Number,        // a number of unknown places
        WholeNumber,   // a count, a position, a length
        Text,
        Date,
        FirstArgument, // the first argument's, without its CHAR length (MIN, MAX, NULLIF, LAG, ...)
        // Rules of the call's own, whatever its arguments are written as.
        FixedText,     // text (TO_CHAR, TRIM, LISTAGG)
        FixedDate,     // a date (SYSDATE)
        Condition,     // true or false, no value (REGEXP_LIKE)
        Decode,        // the first result's; a NULL first result makes it text
        FirstKnown,    // the first known argument's, places combined over all (NVL, GREATEST, LEAST)
        SecondKnown,   // the first known of the two results (NVL2)
        Branches,      // the one type every argument agrees on, ORA-00932 otherwise (COALESCE)
        Cast,          // the type named in the call
        TruncRound,    // a date for a date or a format; else a number of the places asked for
        Sum,           // whole over whole numbers, else a number
    };

    // Writes a call the SQLite writer cannot write as sqlite(arguments) [OVER (...)].
    using SqliteWriting = QueryWriter::Emitted (SqliteQueryWriter::*)(const OracleFunction &f, const Expr &e,
                                                                       const QueryWriter::Scope *scope);

    // Writes a call the PostgreSQL writer cannot write as postgres(arguments) [OVER (...)].
    using PostgresWriting = QueryWriter::Emitted (PostgresQueryWriter::*)(const OracleFunction &f, const Expr &e,
                                                                           const QueryWriter::Scope *scope);

    static constexpr int anyNumber = std::numeric_limits<int>::max();

    const char *name; // upper case, as the parser normalizes it
    int minArgs;
    int maxArgs;
    Type type;
    // SQLite: the function a call becomes, with its arguments in order (an engine function of
    // registerOracleFunctions or registerListAggregate, or SQLite's own); null where sqliteWriting
    // builds the text alone.
    const char *sqlite;
    SqliteWriting sqliteWriting = nullptr; // null: written as sqlite(arguments)
    bool starArgument = false;             // takes * in place of its arguments (COUNT(*))
    // PostgreSQL: the function a call becomes (of schema talqo_ora, where the server's own differs
    // from Oracle's, or the server's), with its arguments in order; null where postgresWriting
    // builds the text alone, or where the writer does not write the function yet (EngineError).
    const char *postgres = nullptr;
    PostgresWriting postgresWriting = nullptr; // null: written as postgres(arguments)

    // The record of an upper-case Oracle name, or null.
    static const OracleFunction *find(const QString &name);
    static std::span<const OracleFunction> all();
};

} // namespace talqo::engine
