#pragma once

// Suite database files that something outside the suite has broken, for the tests of what the
// programs say about them: a copy of a good file, then truncated, overwritten with garbage,
// replaced by another program's database, made read-only, or held locked by another process
// (FileLockHolder, which runs the tests' filelock_helper). And the file's state, to show that a
// program left it as it was.

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>

#include <sqlite3.h>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

namespace talqo::test {

// The bytes and the modification time of a file: what a program that refused it must not change.
struct FileState
{
    QByteArray digest;
    QDateTime modified;
    qint64 size = -1;

    static FileState of(const QString &path)
    {
        FileState state;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return state;
        state.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        state.modified = QFileInfo(path).lastModified();
        state.size = file.size();
        return state;
    }
    bool operator==(const FileState &other) const
    {
        return digest == other.digest && modified == other.modified && size == other.size;
    }
};

// Copies a suite database whose session is still open: its pages are first written back from
// the write-ahead log into the file, so that the file alone holds them.
inline bool copyDatabase(sqlite3 *openSession, const QString &from, const QString &to)
{
    if (sqlite3_exec(openSession, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The file cut to half its length, as a copy stopped midway leaves it.
inline bool truncateToHalf(const QString &path)
{
    QFile file(path);
    return file.resize(file.size() / 2);
}

// Every byte of the file replaced by bytes of no meaning, its length kept.
inline bool overwriteWithGarbage(const QString &path)
{
    QFile file(path);
    const qint64 size = file.size();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator random(26);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return file.write(bytes) == size;
}

// Pages in the middle of the file overwritten with bytes of no meaning, its header intact: the
// file opens, and reading the tables there fails.
inline bool damagePages(const QString &path)
{
    QFile file(path);
    const qint64 size = file.size();
    if (!file.open(QIODevice::ReadWrite) || size < 16 * 4096)
        return false;
    QRandomGenerator random(7);
    QByteArray bytes(size - 8 * 4096, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return file.seek(4 * 4096) && file.write(bytes) == bytes.size();
}

// A valid SQLite database of another program: tables of its own, none of the suite's.
inline bool writeOtherProgramsDatabase(const QString &path)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK;
    ok = ok
            && sqlite3_exec(db,
                            "CREATE TABLE clientes (id INTEGER PRIMARY KEY, nome TEXT);"
                            "INSERT INTO clientes (nome) VALUES ('Açougue Central');"
                            "CREATE TABLE pedidos (id INTEGER PRIMARY KEY, cliente INTEGER, total REAL);",
                            nullptr, nullptr, nullptr)
                    == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The user a process runs as to be refused what the files' modes refuse: root reads and writes
// whatever the modes say, so under root the programs run as "nobody" (the files they must read
// handed to that user).
constexpr uid_t NobodyId = 65534;

inline bool runsAsRoot()
{
    return geteuid() == 0;
}

// Whether another user may reach and run (or load) `file`: it and every folder above it open to
// others. Under root the read-only cases run the programs as nobody, who needs that.
inline bool othersCanReach(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists() || !info.permission(QFile::ReadOther))
        return false;
    QDir dir = info.absoluteDir();
    do {
        if (!QFileInfo(dir.absolutePath()).permission(QFile::ExeOther))
            return false;
    } while (dir.cdUp());
    return true;
}

// Hands a file to the user the programs run as (under root: nobody), keeping its mode.
inline bool handToProgramUser(const QString &path)
{
    if (!runsAsRoot())
        return true;
    return ::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) == 0;
}

// Sets what the child process of `process` is refused: under root it gives up root for nobody
// (so that modes apply); with `fileSizeLimit` > 0 no file it writes may grow past that many bytes,
// as on a full disk (the signal such a write raises is ignored, so that the write fails instead).
inline void limitChild(QProcess &process, bool unprivileged, qint64 fileSizeLimit)
{
    process.setChildProcessModifier([unprivileged, fileSizeLimit] {
        if (fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (unprivileged && ::geteuid() == 0) {
            if (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                ::_exit(127);
        }
    });
}

// Another process holding a database file locked (exclusive access) until destroyed.
class FileLockHolder
{
public:
    FileLockHolder(const QString &helper, const QString &file)
    {
        m_process.start(helper, {file});
        if (!m_process.waitForStarted())
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(1000);
        m_locked = m_process.readLine().trimmed() == "locked";
    }
    ~FileLockHolder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    FileLockHolder(const FileLockHolder &) = delete;
    FileLockHolder &operator=(const FileLockHolder &) = delete;

    bool isLocked() const { return m_locked; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    bool m_locked = false;
};

} // namespace talqo::test
