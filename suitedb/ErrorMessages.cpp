/*
 * Finds the first server code in an error text and picks the wording shown for it. mensagemErro()
 * is what SQL reaches once registerRoutines() has run: codes in the application range are answered
 * from the text itself, other codes by a table lookup. When either yields nothing, the raw text
 * comes back, so the user still sees something.
 */
#include "ErrorMessages.h"

#include "Connection.h"
#include "ServerObjects.h"
#include "Statement.h"

#include <QRegularExpression>

namespace talqo::suitedb {

using engine::Value;

namespace {

const QRegularExpression &codePattern()
{
    static const QRegularExpression pattern(QStringLiteral("ORA-(\\d{5})"));
    return pattern;
}

// The message of an application error: the text after its code, up to the server's call stack
// (the next line that begins with another ORA- code).
QString applicationMessage(const QString &raw, qsizetype codeEnd)
{
    QString rest = raw.mid(codeEnd);
    if (rest.startsWith(QLatin1Char(':')))
        rest.remove(0, 1);
    static const QRegularExpression stack(QStringLiteral("[\\r\\n]+\\s*ORA-\\d{5}"));
    const QRegularExpressionMatch next = stack.match(rest);
    if (next.hasMatch())
        rest.truncate(next.capturedStart());
    return rest.trimmed();
}

} // namespace

int ErrorMessages::errorCode(const QString &rawMessage)
{
    const QRegularExpressionMatch match = codePattern().match(rawMessage);
    // Leading zeros vanish, so ORA-00942 gives 942. ORA-00000 would give 0, which is why "no code"
    // is -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

Value ErrorMessages::mensagemErro(engine::Connection &connection, const Value &rawMessage)
{
    if (rawMessage.isNull())
        return Value::null();
    const QString raw = rawMessage.kind == Value::Kind::Text
            ? rawMessage.text
            : QString::number(rawMessage.toDouble());
    const QRegularExpressionMatch match = codePattern().match(raw);
    if (!match.hasMatch())
        return Value::fromText(raw);
    const int code = match.captured(1).toInt();
    if (code >= 20000 && code <= 20999) {
        const QString own = applicationMessage(raw, match.capturedEnd());
        return Value::fromText(own.isEmpty() ? raw : own);
    }

    auto query = connection.prepare(QStringLiteral(
            "SELECT MENSAGEM FROM TALQO.MENSAGEM_ERRO WHERE CODIGO_ERRO = :CODIGO_ERRO"));
    query->bind(QStringLiteral("CODIGO_ERRO"), Value::fromInteger(code));
    query->execute();
    if (query->next()) {
        const Value message = query->value(0);
        if (!message.isNull())
            return message;
    }
    return Value::fromText(raw);
}

void ErrorMessages::registerRoutines()
{
    engine::FunctionInfo info;
    info.call = [](engine::Connection &c, const QVector<Value> &args) {
        return mensagemErro(c, args.at(0));
    };
    // The args.at(0) above relies on exactly one argument being declared here.
    info.minArgs = info.maxArgs = 1;
    info.resultType = engine::ColumnType::Text;
    engine::ServerObjects::addFunction(QStringLiteral("TALQO.PKG_ERRO.MENSAGEM_ERRO"), info);
}

} // namespace talqo::suitedb
