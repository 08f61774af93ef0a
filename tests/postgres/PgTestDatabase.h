#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

struct pg_conn;

namespace talqo::test {

// What one statement gave: its rows (every value as text, NULL as a null QString), or, when it
// failed, the server's SQLSTATE and message.
struct PgOutcome
{
    QList<QStringList> rows;
    QString sqlState;
    QString message;
    bool failed() const { return !sqlState.isEmpty(); }
};

// Another session on a test database (as another user, say), through libpq alone.
class PgSession
{
public:
    // Throws std::runtime_error when the connection fails.
    explicit PgSession(const QString &connInfo);
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // As PgTestDatabase::exec and attempt.
    void exec(const QString &sql);
    PgOutcome attempt(const QString &sql, const QStringList &parameters = {});

private:
    pg_conn *m_conn = nullptr;
};

// The private PostgreSQL cluster of this test run (started by ctest, see tests/postgres), and a
// fresh database in it for one test: created with binary collation and a UTF-8 ctype, as a
// plant's database is, and dropped again when the object goes. Talks to the server through libpq
// alone, so that it checks the project's own server layer rather than relying on it.
class PgTestDatabase
{
public:
    // The cluster's connection string; empty when this run has no server.
    static QString clusterConnInfo();
    // Whether a missing server fails the test instead of skipping it (TALQO_REQUIRE_PG, set by CI).
    static bool serverRequired();

    // A new database copied from `templateName` (template0 when empty). Throws
    // std::runtime_error when the cluster cannot be reached or the database not made.
    explicit PgTestDatabase(const QString &templateName = {});
    ~PgTestDatabase();

    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    const QString &name() const { return m_name; }
    // A libpq connection string for this database as `user` (the cluster's superuser when empty).
    QString connInfo(const QString &user = {}) const;

    // The same database reached over 127.0.0.1, where every login needs its password; empty
    // when the cluster does not listen there.
    QString tcpConnInfo(const QString &user, const QString &password);
    // A role of the cluster for this test (its name made unique), able to log in with `password`
    // when one is given; dropped with the database. The password reaches the server only as a
    // SCRAM verifier.
    QString createRole(const QString &suffix, const QString &password = {});
    // A value as a connection-string value: quoted, quotes and backslashes escaped.
    static QString connInfoValue(const QString &value);

    // Ends this object's own session (the database stays until the object goes), so that the
    // database can serve as a template. exec and query are not allowed afterwards.
    void disconnect();

    // Runs statements (several may be given, separated by ';'); throws std::runtime_error with
    // the server's message when one fails.
    void exec(const QString &sql);
    // Runs one query; every value as text, NULL as a null QString.
    QList<QStringList> query(const QString &sql);
    // The first value of the first row; a null QString for none.
    QString value(const QString &sql);
    // Runs one statement with text parameters ($1, $2, ...; a null QString binds NULL) and gives
    // its rows, or the SQLSTATE and message of its failure.
    PgOutcome attempt(const QString &sql, const QStringList &parameters = {});

private:
    QString m_name;
    QStringList m_roles;
    pg_conn *m_conn = nullptr;
};

} // namespace talqo::test

// Skips the test when the run has no PostgreSQL server; fails instead when CI requires one.
#define TALQO_REQUIRE_PG_SERVER()                                                                  \
    do {                                                                                           \
        if (talqo::test::PgTestDatabase::clusterConnInfo().isEmpty()) {                             \
            if (talqo::test::PgTestDatabase::serverRequired())                                     \
                QFAIL("no PostgreSQL test cluster, and TALQO_REQUIRE_PG is set");                   \
            QSKIP("no PostgreSQL test cluster (server not installed)");                            \
        }                                                                                          \
    } while (false)
