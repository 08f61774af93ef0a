/*
 * Turns a failure reported by SQLite into an EngineError. SqliteErrors::last reads the
 * connection's message, file name, result code and system errno, offers them to fromFileFault, and
 * falls back to fromMessage when the code is no file fault. The first goes by number and may
 * return nothing; the second goes by the wording of the message and gives an error for any text.
 * Nothing is stored between calls, so last has to run before another call on the same connection
 * replaces its error state.
 */
#include "SqliteErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace talqo::engine {

namespace {

// "TALQO.T" -> "TALQO"."T"
QString quotedObject(const QString &table)
{
    // A name without a dot gives a single part, so "T" becomes "T" in quotes with no dot added.
    QStringList parts = table.split(u'.');
    for (QString &p : parts)
        p = u'"' + p + u'"';
    return parts.join(u'.');
}

// Only the prefix's length is used, so the caller must have matched it first. The prefixes end at
// the colon; trimming drops the space after it.
QString afterPrefix(const QString &message, QLatin1String prefix)
{
    return message.mid(prefix.size()).trimmed();
}

} // namespace

// Tests run in order and the first match wins. Text that matches none ends as an internal error.
EngineError SqliteErrors::fromMessage(const QString &message)
{
    // The engine's own functions report "ORA-nnnnn: text".
    if (message.startsWith(QLatin1String("ORA-")) && message.size() > 10 && message[9] == u':') {
        // In "ORA-01722: invalid number" the five characters from index 4 are "01722", read in
        // base 10 as 1722, and the text starts after the colon at index 9. If those five are not a
        // number, the message goes on to the tests below.
        bool ok = false;
        const int code = message.mid(4, 5).toInt(&ok);
        if (ok)
            return EngineError(code, message.mid(10).trimmed());
    }
    // sqlite3_interrupt, or a progress handler that asked to stop.
    if (message == u"interrupted")
        return EngineError(ErrorCode::UserRequestedCancel,
                           QStringLiteral("user requested cancel of current operation"));
    static const QLatin1String noTable("no such table:");
    static const QLatin1String noColumn("no such column:");
    static const QLatin1String noFunction("no such function:");
    static const QLatin1String notNull("NOT NULL constraint failed:");
    static const QLatin1String unique("UNIQUE constraint failed:");
    static const QLatin1String check("CHECK constraint failed:");
    static const QLatin1String ambiguous("ambiguous column name:");
    if (message.startsWith(noTable))
        return EngineError(ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    if (message.startsWith(noColumn) || message.startsWith(noFunction)) {
        // The two prefixes differ in length (15 and 17 characters), so the one that matched must
        // be cut off. "no such column: T.X" gives "T"."X": invalid identifier.
        const QString name = afterPrefix(message, message.startsWith(noColumn) ? noColumn : noFunction);
        return EngineError(ErrorCode::InvalidIdentifier,
                           QStringLiteral("%1: invalid identifier").arg(quotedObject(name)));
    }
    if (message.startsWith(ambiguous))
        return EngineError(ErrorCode::ColumnAmbiguous, QStringLiteral("column ambiguously defined"));
    if (message.startsWith(notNull)) {
        const QString column = afterPrefix(message, notNull);
        return EngineError(ErrorCode::CannotInsertNull,
                           QStringLiteral("cannot insert NULL into (%1)").arg(quotedObject(column)));
    }
    // The text after the prefix goes in unquoted. For a key of two columns it is a list such as
    // T.A, T.B, which quotedObject would split at its dots into "T"."A, T"."B".
    if (message.startsWith(unique))
        return EngineError(ErrorCode::UniqueConstraint,
                           QStringLiteral("unique constraint (%1) violated")
                                   .arg(afterPrefix(message, unique)));
    if (message.startsWith(check)) {
        // Length checks are named "ORA-12899:TABLE:COLUMN:MAXIMUM" by the translator.
        const QStringList parts = afterPrefix(message, check).split(u':');
        // The count is tested before parts 1 to 3 are read. ORA-12899:EMP:NAME:20 gives: value too
        // large for column "EMP"."NAME" (maximum: 20). A check with another name falls through to
        // the tests below.
        if (parts.size() == 4 && parts[0] == u"ORA-12899")
            return EngineError(ErrorCode::ValueTooLarge,
                               QStringLiteral("value too large for column %1.\"%2\" (maximum: %3)")
                                       .arg(quotedObject(parts[1]), parts[2], parts[3]));
    }
    // Searched for anywhere, because the object's name comes before these words.
    if (message.contains(QLatin1String("already exists")))
        return EngineError(ErrorCode::NameAlreadyUsed,
                           QStringLiteral("name is already used by an existing object"));
    if (message.startsWith(QLatin1String("no such index:")))
        return EngineError(ErrorCode::IndexNotFound, QStringLiteral("specified index does not exist"));
    // Limits of the store's own parser: nesting it cannot read, too many arguments in one call.
    if (message == u"parser stack overflow" || message.startsWith(QLatin1String("Expression tree is too large")))
        return EngineError(ErrorCode::ExpressionTooDeep,
                           QStringLiteral("expression level is too deep for the embedded store (%1)").arg(message));
    if (message.startsWith(QLatin1String("too many arguments on function")))
        return EngineError(ErrorCode::TooManyArguments, QStringLiteral("too many arguments for function"));
    return EngineError::internal({QStringLiteral("sqlite"), message});
}

std::optional<EngineError> SqliteErrors::fromFileFault(int extendedCode, int systemErrno, const QString &file,
                                                      const QString &sqliteMessage)
{
    const QString where = file.isEmpty() ? QStringLiteral("the database file") : file;
    // Carries its own leading space, so a message without detail ends cleanly.
    const QString detail = sqliteMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(sqliteMessage);
    const bool noSpace = systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT;
    // An extended code keeps its primary code in the low byte: SQLITE_READONLY_DBMOVED is 1032,
    // and 1032 & 0xff is 8, SQLITE_READONLY.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
        // Another process's lock; not a COMMIT refused while this connection's own statements run.
        if (sqliteMessage.startsWith(QLatin1String("cannot commit")))
            return std::nullopt;
        return EngineError(ErrorCode::ResourceBusy,
                           QStringLiteral("resource busy: %1 is locked by another process and stayed locked "
                                          "for %2 seconds; try again when that process has finished%3")
                                   .arg(where)
                                   .arg(busyTimeoutSeconds)
                                   .arg(detail));
    case SQLITE_READONLY:
        // Compared with the whole extended code, since the masked one no longer tells a moved file
        // from a write-protected one.
        if (extendedCode == SQLITE_READONLY_DBMOVED)
            return EngineError(ErrorCode::DatabaseFileGone,
                               QStringLiteral("error in opening database file: %1 was moved or deleted while open; "
                                              "put it back and open the database again%2")
                                       .arg(where, detail));
        return EngineError(ErrorCode::ReadOnlyDatabase,
                           QStringLiteral("database open for read-only access: %1 or its folder cannot be written; "
                                          "give the user write permission on both%2")
                                   .arg(where, detail));
    case SQLITE_FULL:
        return EngineError(ErrorCode::NoSpace,
                           QStringLiteral("unable to extend %1: no space left on its disk; free some space and "
                                          "try again%2")
                                   .arg(where, detail));
    case SQLITE_IOERR:
        // SQLite can report a full disk as a plain failed write; only errno tells the two apart
        // here.
        if (noSpace)
            return EngineError(ErrorCode::NoSpace,
                               QStringLiteral("unable to extend %1: no space left on its disk or the file size "
                                              "limit reached; free some space and try again%2")
                                       .arg(where, detail));
        return EngineError(ErrorCode::FileIoError,
                           QStringLiteral("IO error on %1: check the disk and the file%2").arg(where, detail));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return EngineError(ErrorCode::DataBlockCorrupted,
                           QStringLiteral("data block corrupted: %1 is damaged or is not a database; restore it "
                                          "from a backup%2")
                                   .arg(where, detail));
    case SQLITE_CANTOPEN:
        return EngineError(ErrorCode::CannotOpenFile,
                           QStringLiteral("cannot open %1 or the files beside it (-wal, -shm); check that it "
                                          "exists and that its folder can be read and written%2")
                                   .arg(where, detail));
    // Constraint failures, missing objects and the like: last() then goes by the message.
    default:
        return std::nullopt;
    }
}

namespace {

// Whether a write failed for want of room. SQLite reports a failed write without the system's
// reason once another call has reset errno, so the room is looked at: a file-size limit on this
// process, or less than a mebibyte left on the disk that holds the file.
bool outOfRoom(const QString &file)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return true;
    struct statvfs disk {};
    // The folder is asked, not the file. With no file name, or when the call fails, the answer is
    // no and the fault stays an IO error.
    if (file.isEmpty() || statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &disk) != 0)
        return false;
    constexpr unsigned long long little = 1024 * 1024;
    // f_bavail counts blocks of f_frsize bytes; the cast widens before multiplying. 200 blocks of
    // 4096 are 819200 bytes, under the limit of 1048576; 256 blocks equal it and count as room.
    return (unsigned long long)disk.f_bavail * disk.f_frsize < little;
}

} // namespace

EngineError SqliteErrors::last(sqlite3 *db)
{
    // Copied at once, because SQLite owns the text and later calls may overwrite it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // An in-memory or temporary database has no file name; an empty one makes fromFileFault say
    // "the database file".
    const char *name = sqlite3_db_filename(db, "main");
    const QString file = QString::fromUtf8(name ? name : "");
    const int code = sqlite3_extended_errcode(db);
    int systemErrno = sqlite3_system_errno(db);
    // Guessed only when errno is 0, so a reason the system did give is kept. ENOSPC then leads
    // fromFileFault to NoSpace instead of FileIoError.
    if ((code & 0xff) == SQLITE_IOERR && systemErrno == 0 && outOfRoom(file))
        systemErrno = ENOSPC;
    // Tried before the message, since fromMessage has no test for texts such as "database is
    // locked" and would make them internal errors.
    if (std::optional<EngineError> fault = fromFileFault(code, systemErrno, file, message))
        return *fault;
    return fromMessage(message);
}

} // namespace talqo::engine
