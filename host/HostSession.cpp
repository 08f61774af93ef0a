#include "HostSession.h"

#include "Connection.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "Statement.h"

#include <QRegularExpression>

namespace talqo::host {

namespace {
// The role's password travels as a quoted name; one that could end the quotes is refused.
QString setRoleStatement(const QString &role, const QString &password)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    if (!identifier.match(role).hasMatch())
        throw engine::EngineError(20000, QStringLiteral("nome de papel inválido na configuração"));
    for (const QChar c : password) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            throw engine::EngineError(20000,
                                      QStringLiteral("senha do papel inválida na configuração"));
    }
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}
} // namespace

HostSession::HostSession(const Options &options) : m_options(options)
{
    m_options.serverConnectWith.clear(); // a password it may hold is not kept
    if (options.serverConnectWith.isEmpty()) {
        m_handle = data::DatabaseHandle::open({QStringLiteral("SERVER NAME=") + options.databaseFile,
                                               QStringLiteral("USER NAME=") + options.user});
    } else {
        m_handle = data::DatabaseHandle::openServer(options.serverConnectWith);
        m_options.user = m_handle->server().user();
    }
    // Role, session settings and company: at log-in, and again on the new session when a lost
    // server connection is opened again.
    const QString roleStatement = setRoleStatement(options.roleName, options.rolePassword);
    const int companyCode = options.company;
    const auto setUp = [roleStatement, companyCode](data::DatabaseHandle &handle) {
        handle.execute(roleStatement);
        handle.execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        const auto company = handle.prepare(
                QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:EMPRESA); END;"));
        company->bind(QStringLiteral("EMPRESA"), engine::Value::fromInteger(companyCode));
        company->execute();
    };
    try {
        setUp(*m_handle);
    } catch (const engine::EngineError &error) {
        const int code = error.code();
        if (code != engine::ErrorCode::RoleNotGranted && code != engine::ErrorCode::InvalidRolePassword
            && code != engine::ErrorCode::RoleNotFound)
            throw;
        // The role comes from the settings (or a password file): say where to put it right.
        throw engine::EngineError(code, error.message()
                                                + QStringLiteral("; check the role's name and password in the "
                                                                 "module's settings ([role] Name, Password)"));
    }
    m_handle->setSessionSetUp(setUp);
}

HostSession::~HostSession() = default;

QStringList HostSession::moduleParameters() const
{
    const QString database = m_options.serverDescription.isEmpty() ? m_options.databaseFile
                                                                    : m_options.serverDescription;
    return {QStringLiteral("SERVER NAME=") + database,
            QStringLiteral("USER NAME=") + m_options.user,
            QStringLiteral("LANGUAGE=") + QString::number(m_options.language),
            QStringLiteral("DEFAULT COMPANY=") + QString::number(m_options.company)};
}

void HostSession::leaveModuleParameters()
{
    const auto insert = m_handle->prepare(
            QStringLiteral("INSERT INTO TALQO.TALQO_SESSION (NAME, C_VALUE, N_VALUE) "
                           "VALUES (:NAME, :C_VALUE, :N_VALUE)"));
    const QStringList parameters = moduleParameters();
    for (int i = 0; i < parameters.size(); ++i) {
        const qsizetype equals = parameters[i].indexOf(QLatin1Char('='));
        insert->clearBindings();
        insert->bind(QStringLiteral("NAME"),
                     engine::Value::fromText(QStringLiteral("*BDE*") + parameters[i].left(equals)));
        insert->bind(QStringLiteral("C_VALUE"),
                     engine::Value::fromText(parameters[i].mid(equals + 1)));
        insert->bind(QStringLiteral("N_VALUE"), engine::Value::fromInteger(i + 1));
        insert->execute();
    }
}

} // namespace talqo::host
