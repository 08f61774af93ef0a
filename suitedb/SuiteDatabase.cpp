#include "SuiteDatabase.h"

#include "Connection.h"
#include "EngineError.h"
#include "RolePassword.h"
#include "ServerRoutines.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

// Resources of a static library are registered by hand, outside any namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(suitedb);
}

namespace talqo::suitedb {

void registerServerObjects()
{
    ServerRoutines::registerAll();
}

QStringList schemaStatements()
{
    static const QStringList statements = [] {
        initSchemaResource();
        QStringList all;
        const QDir dir(QStringLiteral(":/suitedb/schema"));
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw engine::EngineError(
                        engine::ErrorCode::Internal,
                        QStringLiteral("schema file %1 cannot be read").arg(name));
            all += SqlScript::split(QString::fromUtf8(file.readAll()));
        }
        return all;
    }();
    return statements;
}

QStringList postgresServerScripts()
{
    initSchemaResource();
    QStringList scripts;
    const QDir dir(QStringLiteral(":/suitedb/postgres"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw engine::EngineError(engine::ErrorCode::Internal,
                                      QStringLiteral("server script %1 cannot be read").arg(name));
        scripts << QString::fromUtf8(file.readAll());
    }
    return scripts;
}

std::unique_ptr<engine::Connection> createSuiteDatabase(const QString &file,
                                                        const SuiteDatabaseOptions &options)
{
    const QString passwordProblem = RolePassword::problem(options.rolePassword);
    if (!passwordProblem.isEmpty())
        throw engine::EngineError(20000, passwordProblem);
    if (QFileInfo::exists(file))
        throw engine::EngineError(20000, QStringLiteral("o arquivo %1 já existe").arg(file));

    registerServerObjects();
    const QStringList statements = schemaStatements();

    engine::Connection::Options open;
    open.file = file;
    open.user = options.user.isEmpty() ? operatingSystemUser() : options.user;
    open.create = true;
    auto connection = engine::Connection::open(open);

    // A database whose schema could not be applied is removed, not left half made.
    try {
        Transaction transaction(*connection);
        for (const QString &statement : statements) {
            try {
                connection->execute(statement);
            } catch (const engine::EngineError &e) {
                throw engine::EngineError(e.code(),
                                          e.message() + QStringLiteral("\n-- in: ")
                                                  + statement.simplified());
            }
        }
        connection->execute(
                QStringLiteral("CREATE ROLE %1 IDENTIFIED BY %2")
                        .arg(QLatin1String(RoleName), RolePassword::quoted(options.rolePassword)));
        // Every user of the suite database holds the role; its password is what enables it.
        connection->execute(QStringLiteral("GRANT %1 TO PUBLIC").arg(QLatin1String(RoleName)));
        transaction.commit();
    } catch (...) {
        connection.reset();
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        throw;
    }
    return connection;
}

std::unique_ptr<engine::Connection> openSuiteDatabase(const QString &file, const QString &user)
{
    registerServerObjects();
    engine::Connection::Options open;
    open.file = file;
    open.user = user.isEmpty() ? operatingSystemUser() : user;
    return engine::Connection::open(open);
}

QString operatingSystemUser()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd *entry = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name.toUpper();
}

} // namespace talqo::suitedb
