#pragma once

#include "DateLanguage.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

namespace talqo::engine {

class Statement;
struct StatementPlan;

// Per-connection state of a database session: what USER returns, the NLS settings that implicit
// conversions and TO_CHAR use, the enabled roles, and values that server routines keep for the
// session (the current company, say).
struct SessionState
{
    QString user;
    QString nlsDateFormat = QStringLiteral("DD-MON-RR");
    QChar nlsDecimal = QLatin1Char('.');
    QChar nlsGroup = QLatin1Char(',');
    // NLS_DATE_LANGUAGE: month and day names of TO_CHAR, TO_DATE and NEXT_DAY (never null).
    const DateLanguage *dateLanguage = &DateLanguage::american();
    QStringList enabledRoles;
    QHash<QString, Value> values; // keys are upper-case
    // Source of SYSDATE as a day count in local time; empty means the system clock. Tests replace
    // it to move the server's clock.
    std::function<double()> clock;

    // The clock's time now, in whole seconds as the server's DATE keeps it.
    double now() const;
};

// One open session on an embedded suite database file.
// Statements are Oracle SQL; the engine translates them to SQLite and caches the translation per
// statement text. Per-session tables (CREATE GLOBAL TEMPORARY TABLE) exist once per connection.
//
// Threads: one connection per thread. A connection, its statements and its session state are used
// by one thread at a time (the one that opened it, or one it was handed to, never two at once);
// several threads work on one database file through a connection each. The process-wide state the
// engine keeps (the server routines of ServerObjects) is safe to read from any thread.
class Connection
{
public:
    struct Options
    {
        QString file;
        QString user;        // what USER returns, upper-cased; default: the operating-system user
        bool create = false; // make a new database with the engine's base objects
    };

    static std::unique_ptr<Connection> open(const Options &options); // throws EngineError
    static constexpr int busyTimeoutMilliseconds = 5000; // how long a statement waits for a lock
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Translations are cached per statement text, the maxCachedTranslations used most recently.
    static constexpr int maxCachedTranslations = 1000;

    std::unique_ptr<Statement> prepare(const QString &oracleText); // throws EngineError
    // The translation of a text for values bound of the given kinds (StatementPlan::parameterTypes),
    // from the connection's cache. Statements ask again when the kinds they are given change.
    std::shared_ptr<const StatementPlan> translation(const QString &oracleText,
                                                   const QString &parameterTypes = {});
    // Prepares and runs a statement that returns no rows, with no parameters.
    void execute(const QString &oracleText);

    // Whether queries group in memory where the engine can (GroupingSource), or always as SQLite
    // groups them: on by default; off to compare the two (tests, benchmarks). Empties the cache.
    void setGroupInMemory(bool on);
    // Whether a query's correlated scalar subqueries are answered once per distinct list of the
    // values they read (SubqueryCache), or run by SQLite for every row: on by default; off to
    // compare the two. Empties the cache.
    void setCacheSubqueries(bool on);

    // Whether the next prepare() of this text reuses a translation (tests, benchmarks).
    bool isTranslationCached(const QString &oracleText) const;

    SessionState &session() { return m_session; }
    const SessionState &session() const { return m_session; }

    // The session's time now (SessionState::now): what SYSDATE is for a statement starting now.
    double now() const { return m_session.now(); }

    const QString &file() const { return m_file; }
    sqlite3 *handle() const { return m_db; }

private:
    Connection();

    sqlite3 *m_db = nullptr;
    QString m_file;
    SessionState m_session;
    std::unique_ptr<class ConnectionPrivate> d; // catalog, translation cache, sequence state
    friend class ConnectionPrivate;
};

// Distinct parameter names of a statement text, upper-cased, in order of first occurrence.
// Reads the text as the engine's tokenizer does (strings, quoted names and comments skipped);
// needs no connection.
QStringList parameterNames(const QString &oracleText);

} // namespace talqo::engine
