/*
 * Collects posting errors in the session, reports them as one failure and copies them to a table
 * on request. The shared state is a single session value holding a JSON array as text;
 * recordInconsistency() appends to it and the other methods read or remove it. finish() leaves the
 * list in place when it throws, so writeInconsistencies() can still read it afterwards. clear()
 * must come last, because the list is the only source for the table rows.
 */
#include "OnlinePosting.h"

#include "Connection.h"
#include "EngineError.h"
#include "ServerObjects.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talqo::suitedb {

using engine::Connection;
using engine::EngineError;
using engine::Value;

namespace {

const QString StateKey = QStringLiteral("TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.INCONSISTENCIAS");

QJsonArray recorded(const Connection &connection)
{
    // A session that has recorded nothing has no text under this key and counts as an empty list;
    // text that does not parse as a JSON array also gives an empty one.
    const Value state = connection.session().values.value(StateKey);
    if (state.kind != Value::Kind::Text)
        return {};
    return QJsonDocument::fromJson(state.text.toUtf8()).array();
}

QJsonValue numberOrNull(const Value &v, const Connection &connection)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.isNumber())
        return v.toDouble();
    if (v.kind == Value::Kind::Text) {
        QString text = v.text.trimmed();
        // Text is read with the session's decimal sign: with a comma, "1234,5" becomes 1234.5.
        // Thousands separators are not removed, so "1.234,5" turns into "1.234.5" and ends in the
        // invalid number error.
        text.replace(connection.session().nlsDecimal, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
    }
    throw EngineError(engine::ErrorCode::InvalidNumber, QStringLiteral("invalid number"));
}

// Dates arrive as dates, as day counts, or as text in the suite's DD/MM/YYYY [HH24:MI:SS] form.
QJsonValue dateOrNull(const Value &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.kind == Value::Kind::Date || v.isNumber())
        return v.toDouble();
    const QString text = v.text.trimmed();
    // Each format has to match the whole text, so a date without a time fails the first and is
    // taken by the second, at midnight.
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid()) {
            // Day 0 is 30 December 1899 and the time is the fraction of a day: "02/01/1900
            // 12:00:00" gives 3.5. The scale has to agree with the day counts passed through
            // above, since both land in the same field and are read back by Value::fromDate().
            const qint64 days = QDate(1899, 12, 30).daysTo(parsed.date());
            return double(days) + parsed.time().msecsSinceStartOfDay() / 86400000.0;
        }
    }
    throw EngineError(engine::ErrorCode::LiteralDoesNotMatchFormat,
                      QStringLiteral("literal does not match format string"));
}

QJsonValue textOrNull(const Value &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.kind == Value::Kind::Text)
        return v.text;
    // Fifteen significant digits keep a document number such as 1234567 as written; the default of
    // six would give 1.23457e+06.
    return QString::number(v.toDouble(), 'g', 15);
}

Value numberValue(const QJsonValue &v)
{
    // A null or absent field is not a double, so both come back as a null value.
    return v.isDouble() ? Value::fromReal(v.toDouble()) : Value::null();
}

} // namespace

void OnlinePosting::recordInconsistency(Connection &connection, const QVector<Value> &arguments)
{
    QJsonObject entry;
    // The arguments are read by position, and value() gives a default Value for a missing one
    // instead of failing. All conversions come before the session is touched, so a bad number or
    // date throws with the recorded list unchanged.
    entry.insert(QStringLiteral("empresa"), numberOrNull(arguments.value(0), connection));
    entry.insert(QStringLiteral("data"), dateOrNull(arguments.value(1)));
    entry.insert(QStringLiteral("chave"), numberOrNull(arguments.value(2), connection));
    entry.insert(QStringLiteral("especie"), textOrNull(arguments.value(3)));
    entry.insert(QStringLiteral("documento"), textOrNull(arguments.value(4)));
    entry.insert(QStringLiteral("descricao"), textOrNull(arguments.value(5)));
    QJsonArray all = recorded(connection);
    all.append(entry);
    connection.session().values.insert(
            StateKey,
            Value::fromText(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))));
}

void OnlinePosting::finish(Connection &connection)
{
    const int count = recordedCount(connection);
    if (count == 0)
        return;
    // 20100 lies in the application range, for which ErrorMessages::mensagemErro() shows the
    // message's own text instead of looking the code up.
    throw EngineError(FailureCode,
                      QStringLiteral("CTB_ONLINE - Contabilização on-line não realizada: %1 "
                                     "inconsistência(s) encontrada(s).")
                              .arg(count));
}

int OnlinePosting::recordedCount(const Connection &connection)
{
    return int(recorded(connection).size());
}

void OnlinePosting::writeInconsistencies(Connection &connection)
{
    const QJsonArray all = recorded(connection);
    // The delete runs even when nothing was recorded, so rows of an earlier posting do not linger.
    // It also makes a repeated call replace the rows instead of doubling them.
    connection.execute(QStringLiteral("DELETE FROM TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    if (all.isEmpty())
        return;
    auto insert = connection.prepare(QStringLiteral(
            "INSERT INTO TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO "
            "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, SEQUENCIA) "
            "VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO, :SEQUENCIA)"));
    int sequence = 0;
    for (const QJsonValue &item : all) {
        const QJsonObject entry = item.toObject();
        const QJsonValue date = entry.value(QStringLiteral("data"));
        insert->bind(QStringLiteral("EMPRESA"),
                     numberValue(entry.value(QStringLiteral("empresa"))));
        insert->bind(QStringLiteral("DATA"),
                     date.isDouble() ? Value::fromDate(date.toDouble()) : Value::null());
        insert->bind(QStringLiteral("CHAVE"), numberValue(entry.value(QStringLiteral("chave"))));
        // The JSON keys in upper case are the parameter names, so renaming a key means renaming
        // its placeholder too. "descricao" fills :DESCRICAO, which goes into the column
        // DESCRICAO_ERRO. Nulls are bound as well, so that no value of the previous row is left in
        // the reused statement.
        for (const char *name : {"especie", "documento", "descricao"}) {
            const QJsonValue text = entry.value(QLatin1String(name));
            insert->bind(QString::fromLatin1(name).toUpper(),
                         text.isString() ? Value::fromText(text.toString()) : Value::null());
        }
        // Numbers the rows from 1 in the order they were recorded.
        insert->bind(QStringLiteral("SEQUENCIA"), Value::fromInteger(++sequence));
        insert->execute();
    }
}

void OnlinePosting::clear(Connection &connection)
{
    connection.session().values.remove(StateKey);
}

void OnlinePosting::registerRoutines()
{
    using engine::ServerObjects;
    using Args = QVector<Value>;
    // The procedures below capture this helper by copy, because they are called after
    // registerRoutines() has returned.
    auto noArguments = [](const Args &args, const char *name) {
        if (!args.isEmpty())
            throw EngineError(engine::ErrorCode::MustDeclare,
                              QStringLiteral("wrong number or types of arguments in call to '%1'")
                                      .arg(QLatin1String(name)));
    };

    ServerObjects::addProcedure(
            QStringLiteral("TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA"),
            [](Connection &c, const Args &args) {
                // Without this check a short call would record nulls for the arguments left out.
                if (args.size() != 6)
                    throw EngineError(engine::ErrorCode::MustDeclare,
                                      QStringLiteral("wrong number or types of arguments in call "
                                                     "to 'REGISTRA_INCONSISTENCIA'"));
                recordInconsistency(c, args);
            });
    ServerObjects::addProcedure(QStringLiteral("TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA"),
                                [noArguments](Connection &c, const Args &args) {
                                    noArguments(args, "FINALIZA");
                                    finish(c);
                                });
    ServerObjects::addProcedure(
            QStringLiteral("TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
            [noArguments](Connection &c, const Args &args) {
                noArguments(args, "GRAVA_INCONSISTENCIA");
                writeInconsistencies(c);
            });
    ServerObjects::addProcedure(
            QStringLiteral("TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
            [noArguments](Connection &c, const Args &args) {
                noArguments(args, "ZERA_INCONSISTENCIA");
                clear(c);
            });
}

} // namespace talqo::suitedb
