#include "ServerRoutines.h"

#include "Connection.h"
#include "EngineError.h"
#include "ErrorMessages.h"
#include "OnlinePosting.h"
#include "ServerObjects.h"
#include "Statement.h"

#include <cmath>
#include <mutex>

namespace talqo::suitedb {

using engine::Connection;
using engine::EngineError;
using engine::Value;

namespace {

const QString CompanyKey = QStringLiteral("TALQO.PKG_TALQO.EMPRESA");

// A routine's numeric argument: numbers as they are, text read with the session's decimal mark.
Value numberArgument(const Connection &connection, const Value &argument)
{
    if (argument.isNull() || argument.isNumber())
        return argument;
    if (argument.kind == Value::Kind::Text) {
        QString text = argument.text.trimmed();
        text.replace(connection.session().nlsDecimal, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return Value::fromReal(number);
    }
    throw EngineError(engine::ErrorCode::InvalidNumber, QStringLiteral("invalid number"));
}

// Company codes are whole numbers; a real argument that holds one becomes an integer.
Value companyCode(const Connection &connection, const Value &argument)
{
    const Value number = numberArgument(connection, argument);
    if (number.kind == Value::Kind::Real && std::trunc(number.real) == number.real
        && std::abs(number.real) < 1e15)
        return Value::fromInteger(qint64(number.real));
    return number;
}

} // namespace

void ServerRoutines::setNlsParameters(Connection &connection)
{
    auto &session = connection.session();
    session.nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    session.nlsDecimal = QLatin1Char(',');
    session.nlsGroup = QLatin1Char('.');
    session.dateLanguage = &engine::DateLanguage::brazilianPortuguese();
}

void ServerRoutines::setEmpresa(Connection &connection, const Value &company)
{
    const Value code = companyCode(connection, company);
    if (code.isNull())
        connection.session().values.remove(CompanyKey);
    else
        connection.session().values.insert(CompanyKey, code);
}

Value ServerRoutines::getEmpresa(const Connection &connection)
{
    return connection.session().values.value(CompanyKey);
}

Value ServerRoutines::permissaoEmpresa(Connection &connection, const Value &company)
{
    const Value code = companyCode(connection, company);
    if (code.isNull())
        return Value::fromInteger(0);
    auto query = connection.prepare(
            QStringLiteral("SELECT COUNT(*) FROM TALQO.USUARIO_EMPRESA "
                           "WHERE USUARIO = USER AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    query->bind(QStringLiteral("CODIGO_EMPRESA"), code);
    query->execute();
    const bool granted = query->next() && query->value(0).toDouble() > 0;
    return Value::fromInteger(granted ? 1 : 0);
}

void ServerRoutines::registerAll()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ColumnType;
        using engine::FunctionInfo;
        using engine::ServerObjects;
        using Args = QVector<Value>;

        ServerObjects::addProcedure(
                QStringLiteral("TALQO.SET_NLS_PARAMETERS"), [](Connection &c, const Args &args) {
                    if (!args.isEmpty())
                        throw EngineError(engine::ErrorCode::MustDeclare,
                                          QStringLiteral("wrong number or types of arguments in "
                                                         "call to 'SET_NLS_PARAMETERS'"));
                    setNlsParameters(c);
                });
        ServerObjects::addProcedure(
                QStringLiteral("TALQO.PKG_TALQO.SET_EMPRESA"), [](Connection &c, const Args &args) {
                    if (args.size() != 1)
                        throw EngineError(engine::ErrorCode::MustDeclare,
                                          QStringLiteral("wrong number or types of arguments in "
                                                         "call to 'SET_EMPRESA'"));
                    setEmpresa(c, args.at(0));
                });

        FunctionInfo getEmpresaInfo;
        getEmpresaInfo.call = [](Connection &c, const Args &) { return getEmpresa(c); };
        getEmpresaInfo.resultType = ColumnType::Number;
        ServerObjects::addFunction(QStringLiteral("TALQO.PKG_TALQO.GET_EMPRESA"), getEmpresaInfo);

        FunctionInfo permissao;
        permissao.call
                = [](Connection &c, const Args &args) { return permissaoEmpresa(c, args.at(0)); };
        permissao.minArgs = permissao.maxArgs = 1;
        permissao.resultType = ColumnType::Number;
        ServerObjects::addFunction(QStringLiteral("TALQO.PERMISSAO_EMPRESA"), permissao);

        ErrorMessages::registerRoutines();
        OnlinePosting::registerRoutines();
    });
}

} // namespace talqo::suitedb
