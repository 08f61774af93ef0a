#include "Roles.h"

#include "Connection.h"
#include "EngineError.h"
#include "EngineSchema.h"
#include "PasswordHash.h"
#include "SqlText.h"
#include "SqliteStmt.h"

namespace talqo::engine {

namespace {

bool roleExists(Connection &c, const QString &role)
{
    SqliteStmt stmt(c.handle(), QStringLiteral("SELECT 1 FROM %1 WHERE \"NAME\" = ?").arg(SqlText::name(EngineSchema::roles)));
    stmt.bind(1, Value::fromText(role));
    return stmt.step();
}

} // namespace

void Roles::create(Connection &c, const QString &role, bool identified, const QString &password)
{
    if (roleExists(c, role))
        throw EngineError(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role));
    Value salt, digest, iterations;
    if (identified) {
        const QByteArray s = PasswordHash::newSalt();
        salt = Value::fromText(QString::fromLatin1(s.toHex()));
        digest = Value::fromText(QString::fromLatin1(
                PasswordHash::digest(password, s, PasswordHash::defaultIterations).toHex()));
        iterations = Value::fromInteger(PasswordHash::defaultIterations);
    }
    SqliteStmt::exec(c.handle(), QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(SqlText::name(EngineSchema::roles)),
                     {Value::fromText(role), salt, digest, iterations});
}

void Roles::grant(Connection &c, const QString &role, const QString &grantee)
{
    if (!roleExists(c, role))
        throw EngineError(ErrorCode::RoleNotFound, QStringLiteral("role '%1' does not exist").arg(role));
    SqliteStmt::exec(c.handle(), QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (?, ?)").arg(SqlText::name(EngineSchema::roleGrants)),
                     {Value::fromText(role), Value::fromText(grantee)});
}

void Roles::setRoles(Connection &c, const std::vector<Enable> &roles)
{
    QStringList enabled;
    for (const Enable &e : roles) {
        SqliteStmt role(c.handle(), QStringLiteral("SELECT \"SALT\", \"DIGEST\", \"ITERATIONS\" FROM %1 WHERE \"NAME\" = ?")
                                            .arg(SqlText::name(EngineSchema::roles)));
        role.bind(1, Value::fromText(e.role));
        SqliteStmt granted(c.handle(), QStringLiteral("SELECT 1 FROM %1 WHERE \"ROLE\" = ? AND \"GRANTEE\" IN (?, 'PUBLIC')")
                                               .arg(SqlText::name(EngineSchema::roleGrants)));
        granted.bind(1, Value::fromText(e.role));
        granted.bind(2, Value::fromText(c.session().user));
        if (!role.step() || !granted.step())
            throw EngineError(ErrorCode::RoleNotGranted,
                              QStringLiteral("role '%1' not granted or does not exist").arg(e.role));
        if (!role.isNull(1)) {
            const QByteArray salt = QByteArray::fromHex(role.text(0).toLatin1());
            const QByteArray digest = QByteArray::fromHex(role.text(1).toLatin1());
            const int iterations = int(role.value(2).integer);
            if (!e.identified || !PasswordHash::matches(e.password, salt, iterations, digest))
                throw EngineError(ErrorCode::InvalidRolePassword,
                                  QStringLiteral("missing or invalid password for role '%1'").arg(e.role));
        }
        enabled << e.role;
    }
    c.session().enabledRoles = enabled;
}

} // namespace talqo::engine
