#include "PgTestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <stdexcept>

namespace talqo::test {

namespace {

QAtomicInt databasesMade;

[[noreturn]] void fail(pg_conn *conn, const QString &what)
{
    throw std::runtime_error(
        (what + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(conn)).trimmed()).toStdString());
}

pg_conn *connectTo(const QString &connInfo)
{
    pg_conn *conn = PQconnectdb(connInfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw std::runtime_error(("cannot connect to the test cluster: " + message).toStdString());
    }
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    return conn;
}

void run(pg_conn *conn, const QString &sql)
{
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok)
        fail(conn, sql.left(200));
}

PgOutcome attemptOn(pg_conn *conn, const QString &sql, const QStringList &parameters)
{
    QList<QByteArray> values;
    QList<const char *> pointers;
    for (const QString &p : parameters)
        values << (p.isNull() ? QByteArray() : p.toUtf8());
    for (qsizetype i = 0; i < values.size(); ++i)
        pointers << (parameters[i].isNull() ? nullptr : values[i].constData());
    PGresult *r = PQexecParams(conn, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                               pointers.isEmpty() ? nullptr : pointers.constData(), nullptr,
                               nullptr, 0);
    PgOutcome outcome;
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList row;
            for (int j = 0; j < PQnfields(r); ++j)
                row << (PQgetisnull(r, i, j) ? QString() : QString::fromUtf8(PQgetvalue(r, i, j)));
            outcome.rows << row;
        }
    } else {
        const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const char *message = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        outcome.sqlState = state ? QString::fromLatin1(state) : QStringLiteral("?????");
        outcome.message = message ? QString::fromUtf8(message)
                                  : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
    PQclear(r);
    return outcome;
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

} // namespace

QString PgTestDatabase::clusterConnInfo()
{
    const QByteArray dir = qgetenv("TALQO_TEST_PG_DIR");
    if (dir.isEmpty())
        return {};
    QFile file(QString::fromLocal8Bit(dir) + QStringLiteral("/conninfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool PgTestDatabase::serverRequired()
{
    return !qEnvironmentVariableIsEmpty("TALQO_REQUIRE_PG");
}

PgTestDatabase::PgTestDatabase(const QString &templateName)
{
    const QString cluster = clusterConnInfo();
    if (cluster.isEmpty())
        throw std::runtime_error("no PostgreSQL test cluster in this run");
    m_name = QStringLiteral("talqo_test_%1_%2_%3")
                 .arg(QCoreApplication::applicationName().toLower().remove(QRegularExpression("[^a-z0-9_]")))
                 .arg(QCoreApplication::applicationPid())
                 .arg(databasesMade.fetchAndAddRelaxed(1));
    pg_conn *admin = connectTo(cluster);
    try {
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(m_name)));
        run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8' LC_COLLATE 'C' "
                                  "LC_CTYPE 'C.UTF-8'")
                       .arg(quoted(m_name),
                            quoted(templateName.isEmpty() ? QStringLiteral("template0") : templateName)));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    m_conn = connectTo(connInfo());
}

PgTestDatabase::~PgTestDatabase()
{
    if (m_conn)
        PQfinish(m_conn);
    try {
        pg_conn *admin = connectTo(clusterConnInfo());
        // Sessions a test left open (a client under test that was not closed) must not keep the
        // database alive.
        PGresult *r = PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                        .arg(quoted(m_name)).toUtf8().constData());
        PQclear(r);
        for (const QString &role : m_roles) {
            r = PQexec(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoted(role)).toUtf8().constData());
            PQclear(r);
        }
        PQfinish(admin);
    } catch (const std::exception &) {
        // The cluster went away: nothing left to drop.
    }
}

QString PgTestDatabase::connInfo(const QString &user) const
{
    QString info = clusterConnInfo();
    info.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + m_name);
    if (!user.isEmpty())
        info.replace(QStringLiteral("user=postgres"), QStringLiteral("user='%1'").arg(user));
    return info;
}

QString PgTestDatabase::connInfoValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString PgTestDatabase::tcpConnInfo(const QString &user, const QString &password)
{
    static const QRegularExpression socketHost(QStringLiteral("host=\\S+"));
    if (value(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'listen_addresses'")).isEmpty())
        return {};
    QString info = connInfo();
    info.replace(socketHost, QStringLiteral("host=127.0.0.1"));
    info.replace(QStringLiteral("user=postgres"), QStringLiteral("user=") + connInfoValue(user));
    return info + QStringLiteral(" password=") + connInfoValue(password);
}

QString PgTestDatabase::createRole(const QString &suffix, const QString &password)
{
    const QString role = m_name + QLatin1Char('_') + suffix;
    QString statement = QStringLiteral("CREATE ROLE %1").arg(quoted(role));
    if (!password.isEmpty()) {
        char *verifier = PQencryptPasswordConn(m_conn, password.toUtf8().constData(),
                                               role.toUtf8().constData(), "scram-sha-256");
        if (!verifier)
            fail(m_conn, QStringLiteral("encrypting a password"));
        char *literal = PQescapeLiteral(m_conn, verifier, strlen(verifier));
        statement += QStringLiteral(" LOGIN PASSWORD ") + QString::fromUtf8(literal);
        PQfreemem(literal);
        PQfreemem(verifier);
    }
    run(m_conn, statement);
    m_roles << role;
    return role;
}

void PgTestDatabase::disconnect()
{
    PQfinish(m_conn);
    m_conn = nullptr;
}

void PgTestDatabase::exec(const QString &sql)
{
    run(m_conn, sql);
}

QList<QStringList> PgTestDatabase::query(const QString &sql)
{
    PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        fail(m_conn, sql.left(200));
    }
    QList<QStringList> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList row;
        for (int j = 0; j < PQnfields(r); ++j)
            row << (PQgetisnull(r, i, j) ? QString() : QString::fromUtf8(PQgetvalue(r, i, j)));
        rows << row;
    }
    PQclear(r);
    return rows;
}

QString PgTestDatabase::value(const QString &sql)
{
    const auto rows = query(sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

PgOutcome PgTestDatabase::attempt(const QString &sql, const QStringList &parameters)
{
    return attemptOn(m_conn, sql, parameters);
}

PgSession::PgSession(const QString &connInfo) : m_conn(connectTo(connInfo)) { }

PgSession::~PgSession()
{
    PQfinish(m_conn);
}

void PgSession::exec(const QString &sql)
{
    run(m_conn, sql);
}

PgOutcome PgSession::attempt(const QString &sql, const QStringList &parameters)
{
    return attemptOn(m_conn, sql, parameters);
}

} // namespace talqo::test
