#include "Connection.h"

#include "Catalog.h"
#include "DayCount.h"
#include "EngineError.h"
#include "EngineSchema.h"
#include "EngineStatement.h"
#include "ExactAggregates.h"
#include "GroupedRows.h"
#include "ListAggregate.h"
#include "OracleFunctions.h"
#include "SqliteErrors.h"
#include "SqliteStmt.h"
#include "SubqueryCache.h"
#include "Tokenizer.h"
#include "StatementCompiler.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

namespace talqo::engine {

static_assert(Connection::busyTimeoutMilliseconds == SqliteErrors::busyTimeoutSeconds * 1000,
              "the busy error tells how long it waited");

// What a connection keeps besides its handle and session: the catalog the compiler reads, the
// translations of the statement texts used most recently, and the sequences' CURRVAL of this session.
class ConnectionPrivate
{
public:
    explicit ConnectionPrivate(sqlite3 *db, qsizetype cacheSize)
        : catalog(db), compiler(catalog), translations(cacheSize)
    {
    }

    static void registerSequenceFunctions(Connection *c);

    Catalog catalog;
    StatementCompiler compiler;
    // Least recently used entries go first; a statement keeps its own translation when evicted.
    QCache<QString, std::shared_ptr<const StatementPlan>> translations;
    QHash<QString, qint64> currentValues; // sequence -> CURRVAL

private:
    static QString resolveSequence(sqlite3 *db, const QString &name);
    static void nextValue(sqlite3_context *ctx, int argc, sqlite3_value **argv);
    static void currentValue(sqlite3_context *ctx, int argc, sqlite3_value **argv);
};

namespace {

// The translation cache's key: the statement text, after the kinds of its bound values if any.
QString cacheKey(const QString &oracleText, const QString &parameterTypes)
{
    return parameterTypes.isEmpty() ? oracleText : parameterTypes + u'\x1f' + oracleText;
}

QString osUser()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty()) {
        if (const passwd *pw = getpwuid(getuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
    }
    return user.toUpper();
}

QString argumentText(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

// Settings for a file that is read far more than written, where one search reads a month of a
// plant's weighings and groups or orders them:
// - memory-mapped I/O, so that pages are read in place rather than copied into the page cache
//   (the file is mapped up to this size; beyond it SQLite reads as usual);
// - a page cache of 64 MiB, which is also what a sort may keep in memory before it spills;
// - sorts, groupings and temporary tables in memory rather than in temporary files.
// None of them changes a result; they fall back silently where the build lacks them.
void applyReadSettings(sqlite3 *db)
{
    sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
}

void resultError(sqlite3_context *ctx, const EngineError &e)
{
    const QByteArray text = e.text().toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

} // namespace

// The stored name of a sequence: SCHEMA.NAME as written, or the one *.NAME for a bare name.
QString ConnectionPrivate::resolveSequence(sqlite3 *db, const QString &name)
{
    SqliteStmt stmt(db, QStringLiteral("SELECT \"NAME\" FROM \"%1\" WHERE \"NAME\" = ?1 OR (instr(?1, "
                                       "'.') = 0 AND \"NAME\" LIKE '%.' || ?1)")
                                .arg(QLatin1String(EngineSchema::sequences)));
    stmt.bind(1, Value::fromText(name));
    QStringList found;
    while (stmt.step())
        found << stmt.text(0);
    if (found.contains(name))
        return name;
    if (found.size() != 1)
        throw EngineError(ErrorCode::SequenceNotFound, QStringLiteral("sequence does not exist"));
    return found.first();
}

void ConnectionPrivate::nextValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *c = static_cast<Connection *>(sqlite3_user_data(ctx));
    try {
        const QString name = resolveSequence(c->handle(), argumentText(argv[0]));
        SqliteStmt stmt(c->handle(),
                        QStringLiteral("UPDATE \"%1\" SET \"NEXT_VALUE\" = \"NEXT_VALUE\" + \"INCREMENT\" "
                                       "WHERE \"NAME\" = ? RETURNING \"NEXT_VALUE\" - \"INCREMENT\"")
                                .arg(QLatin1String(EngineSchema::sequences)));
        stmt.bind(1, Value::fromText(name));
        if (!stmt.step())
            throw EngineError(ErrorCode::SequenceNotFound, QStringLiteral("sequence does not exist"));
        const qint64 value = stmt.value(0).integer;
        while (stmt.step()) { }
        c->d->currentValues.insert(name, value);
        sqlite3_result_int64(ctx, value);
    } catch (const EngineError &e) {
        resultError(ctx, e);
    }
}

void ConnectionPrivate::currentValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *c = static_cast<Connection *>(sqlite3_user_data(ctx));
    try {
        const QString name = resolveSequence(c->handle(), argumentText(argv[0]));
        auto it = c->d->currentValues.constFind(name);
        if (it == c->d->currentValues.constEnd())
            throw EngineError(ErrorCode::CurrvalNotDefined,
                              QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(name));
        sqlite3_result_int64(ctx, it.value());
    } catch (const EngineError &e) {
        resultError(ctx, e);
    }
}

void ConnectionPrivate::registerSequenceFunctions(Connection *c)
{
    sqlite3_create_function_v2(c->handle(), "eng_nextval", 1, SQLITE_UTF8, c, &nextValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c->handle(), "eng_currval", 1, SQLITE_UTF8, c, &currentValue, nullptr, nullptr, nullptr);
}

Connection::Connection() = default;

Connection::~Connection()
{
    d.reset(); // before the handle it reads
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Connection> Connection::open(const Options &options)
{
    if (options.file.isEmpty())
        throw EngineError(ErrorCode::NotConnected, QStringLiteral("no database file given"));
    if (!options.create && !QFileInfo::exists(options.file))
        throw EngineError(ErrorCode::CannotOpenFile,
                          QStringLiteral("database file not found: %1 (check the path; talqo-demo-data "
                                         "writes a demo database)")
                                  .arg(options.file));

    std::unique_ptr<Connection> c(new Connection);
    c->m_file = options.file;
    // No mutex of SQLite's own per call: a connection is used by one thread at a time (see the
    // class), and reading a result's columns would otherwise lock and unlock on every value.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (options.create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(options.file.toUtf8().constData(), &c->m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(c->m_db));
        if (std::optional<EngineError> fault = SqliteErrors::fromFileFault(
                    sqlite3_extended_errcode(c->m_db), sqlite3_system_errno(c->m_db), options.file, message))
            throw *fault;
        throw EngineError(ErrorCode::NotConnected,
                          QStringLiteral("cannot open %1: %2").arg(options.file, message));
    }
    sqlite3 *db = c->m_db;
    // A double-quoted name that matches nothing must fail, never turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);

    if (options.create) {
        EngineSchema::create(db);
    } else {
        // The file's own faults first (locked past the busy timeout, damaged, not SQLite at all),
        // each with its own error; only a readable database without the suite's tables is
        // "not a suite database".
        SqliteStmt::exec(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        if (!EngineSchema::isSuiteDatabase(db))
            throw EngineError(ErrorCode::NotASuiteDatabase,
                              QStringLiteral("%1 is not a suite database (it holds no suite tables): open "
                                             "the suite's database file instead")
                                      .arg(options.file));
    }
    // Write-ahead logging lets searches read while the line writes. A file this user cannot
    // write keeps the journal it has: asking for WAL would write it, and reading needs nothing.
    if (sqlite3_db_readonly(db, "main") != 1)
        SqliteStmt::exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    applyReadSettings(db);
    SqliteStmt::exec(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    SqliteStmt::exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));

    c->m_session.user = options.user.isEmpty() ? osUser() : options.user.toUpper();
    c->d = std::make_unique<ConnectionPrivate>(db, maxCachedTranslations);
    registerOracleFunctions(db, &c->m_session, c.get());
    registerExactAggregates(db);
    registerGroupedRowsTable(db);
    registerSubqueryCacheFunction(db);
    registerListAggregate(db);
    ConnectionPrivate::registerSequenceFunctions(c.get());
    EngineSchema::createTemporaryTables(db);
    return c;
}

std::unique_ptr<Statement> Connection::prepare(const QString &oracleText)
{
    return std::make_unique<EngineStatement>(*this, translation(oracleText));
}

std::shared_ptr<const StatementPlan> Connection::translation(const QString &oracleText,
                                                           const QString &parameterTypes)
{
    if (d->catalog.refresh())
        d->translations.clear();
    // One entry per text and kinds of bound values; the kinds come first, as they are short.
    const QString key = cacheKey(oracleText, parameterTypes);
    if (const auto *cached = d->translations.object(key))
        return *cached;
    std::shared_ptr<const StatementPlan> translation
            = d->compiler.compile(oracleText, parameterTypes);
    d->translations.insert(key, new std::shared_ptr<const StatementPlan>(translation));
    return translation;
}

void Connection::setGroupInMemory(bool on)
{
    d->compiler.setGroupInMemory(on);
    d->translations.clear();
}

void Connection::setCacheSubqueries(bool on)
{
    d->compiler.setCacheSubqueries(on);
    d->translations.clear();
}

bool Connection::isTranslationCached(const QString &oracleText) const
{
    return d->translations.contains(cacheKey(oracleText, QString()));
}

void Connection::execute(const QString &oracleText)
{
    prepare(oracleText)->execute();
}

double SessionState::now() const
{
    if (clock)
        return clock();
    QDateTime current = QDateTime::currentDateTime();
    const QTime time = current.time();
    current.setTime(QTime(time.hour(), time.minute(), time.second()));
    return toDayCount(current);
}

QStringList parameterNames(const QString &oracleText)
{
    QStringList names;
    const QChar *z = oracleText.constData();
    const int n = int(oracleText.size());
    for (int offset = 0; offset < n;) {
        TokenKind kind;
        bool skip;
        int len = Tokenizer::tokenLength(z + offset, n - offset, &kind, &skip);
        if (len == 0) {
            ++offset; // unreadable text yields no names; read on
            continue;
        }
        if (!skip && kind == TokenKind::Parameter) {
            const QString name = oracleText.mid(offset + 1, len - 1).toUpper();
            if (!names.contains(name))
                names << name;
        }
        offset += len;
    }
    return names;
}

} // namespace talqo::engine
