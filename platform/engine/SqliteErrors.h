#pragma once

#include "EngineError.h"

#include <optional>

struct sqlite3;

namespace talqo::engine {

// Faults of the database file itself, as the server names its own files' faults.
namespace ErrorCode {
constexpr int CannotOpenFile = 1157;         // ORA-01157: cannot identify/lock data file
constexpr int NotASuiteDatabase = 1122;      // ORA-01122: database file failed verification check
constexpr int DatabaseFileGone = 1116;       // ORA-01116: error in opening database file
constexpr int FileIoError = 1115;            // ORA-01115: IO error reading block from file
constexpr int DataBlockCorrupted = 1578;     // ORA-01578: ORACLE data block corrupted
constexpr int NoSpace = 1653;                // ORA-01653: unable to extend table
constexpr int ReadOnlyDatabase = 16000;      // ORA-16000: database open for read-only access
} // namespace ErrorCode

// Turns what SQLite reports into the error the suite's server would raise: constraint failures,
// missing objects, and the ORA-coded messages of the engine's own SQL functions; and faults of the
// database file itself (locked, read-only, full, damaged, gone), each with what to do about it.
class SqliteErrors
{
public:
    static EngineError fromMessage(const QString &sqliteMessage);
    // The error of a fault of the file from SQLite's extended result code and the system's errno
    // (a full disk may reach SQLite as a failed write); none for a code that is no file fault.
    static std::optional<EngineError> fromFileFault(int extendedCode, int systemErrno, const QString &file,
                                                    const QString &sqliteMessage);
    static EngineError last(sqlite3 *db);
    // How long a statement waits for another process's lock (Connection's busy timeout), in seconds.
    static constexpr int busyTimeoutSeconds = 5;
};

} // namespace talqo::engine
