#include "PgErrors.h"

#include <QRegularExpression>
#include <libpq-fe.h>

namespace talqo::data {

namespace {

struct StateCode
{
    const char *sqlState;
    int oraCode;
};

// SQLSTATE -> ORA. A foreign-key violation (23503) is decided by its side in oraCodeOf.
constexpr StateCode stateCodes[] = {
    {"23505", 1},     // unique_violation -> unique constraint violated
    {"55P03", 54},    // lock_not_available -> resource busy and acquire with NOWAIT
    {"40P01", 60},    // deadlock_detected -> deadlock detected while waiting for resource
    {"XX000", 600},   // internal_error -> internal error
    {"42703", 904},   // undefined_column -> invalid identifier
    {"42883", 904},   // undefined_function -> invalid identifier
    {"42P01", 942},   // undefined_table -> table or view does not exist
    {"42601", 900},   // syntax_error -> invalid SQL statement
    {"42P07", 955},   // duplicate_table -> name is already used by an existing object
    {"42702", 918},   // ambiguous_column -> column ambiguously defined
    // protocol_violation: of those a client of this layer can meet, only a text with more $n than
    // the statement's parameters -> not all variables bound
    {"08P01", 1008},
    {"57014", 1013},  // query_canceled (cancel or statement_timeout) -> user requested cancel
    {"28P01", 1017},  // invalid_password -> invalid username/password
    {"28000", 1017},  // invalid_authorization_specification (no such role, no pg_hba entry)
    {"42501", 1031},  // insufficient_privilege -> insufficient privileges
    {"23502", 1400},  // not_null_violation -> cannot insert NULL
    {"21000", 1427},  // cardinality_violation -> single-row subquery returns more than one row
    {"22003", 1438},  // numeric_value_out_of_range -> value larger than specified precision
    {"22012", 1476},  // division_by_zero -> divisor is equal to zero
    {"22P02", 1722},  // invalid_text_representation -> invalid number
    {"22001", 12899}, // string_data_right_truncation -> value too large for column
    {"3D000", PgErrorCode::UnknownService},    // invalid_catalog_name: no such database
    {"53300", PgErrorCode::SessionsExceeded},  // too_many_connections
    {"57P03", PgErrorCode::ServerStarting},    // cannot_connect_now
    {"57P01", PgErrorCode::EndOfFileOnChannel}, // admin_shutdown: the session was ended
    {"57P02", PgErrorCode::EndOfFileOnChannel}, // crash_shutdown
};

QString field(const pg_result *result, int code)
{
    const char *value = PQresultErrorField(result, code);
    return value ? QString::fromUtf8(value) : QString();
}

// libpq's own messages end with a newline and may run over several lines ("\tIs the server
// running...?"); the suite's messages are one line.
QString oneLine(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines.join(QLatin1Char(' '));
}

QString withoutPassword(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("********"));
    return text;
}

} // namespace

PgError::PgError(int code, const QString &message, PgErrorFields fields)
    : EngineError(code, message), m_fields(std::move(fields))
{
}

int oraCodeOf(const PgErrorFields &fields)
{
    const QByteArray &state = fields.sqlState;
    // RAISE ... USING ERRCODE = 'Onnnn' in the server's SQL of our own: 'O2nnn' is a routine's
    // application error ORA-20nnn; 'O0nnn' and 'O1nnn' are the server's own ORA-0nnnn, raised
    // where Oracle's rules are rebuilt (a date that does not match its format is 'O1861').
    if (state.size() == 5 && state.startsWith('O')) {
        bool ok = false;
        const int n = state.mid(1).toInt(&ok);
        if (ok && n >= 0 && state.at(1) >= '0' && state.at(1) <= '9')
            return state.at(1) == '2' ? 20000 + n % 1000 : n;
    }
    if (state == "23503") {
        // The error's table is the referencing one on both sides. Deleting or updating a parent
        // whose key is still used names that table in the detail ("is still referenced from
        // table \"child\""); a child whose key is missing names the parent instead. A table that
        // references itself is named either way; the English detail decides it then.
        const bool childSide = !fields.table.isEmpty()
            && fields.detail.contains(QLatin1Char('"') + fields.table + QLatin1Char('"'))
            && !fields.detail.contains(QLatin1String("is not present"));
        return childSide ? 2292 : 2291;
    }
    for (const StateCode &s : stateCodes) {
        if (state == s.sqlState)
            return s.oraCode;
    }
    return engine::ErrorCode::Internal;
}

PgError errorOf(const pg_result *result, const pg_conn *conn)
{
    if (PQstatus(conn) == CONNECTION_BAD)
        return lostConnection(QString::fromUtf8(PQerrorMessage(conn)));
    PgErrorFields f;
    if (result) {
        f.sqlState = QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        f.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
        f.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
        f.hint = field(result, PG_DIAG_MESSAGE_HINT);
        f.table = field(result, PG_DIAG_TABLE_NAME);
        f.column = field(result, PG_DIAG_COLUMN_NAME);
        f.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    }
    if (f.message.isEmpty())
        f.message = oneLine(QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)));
    const int code = oraCodeOf(f);
    if (code == engine::ErrorCode::Internal && f.sqlState != "XX000") {
        // A server error the table does not know: still the server's words, with its SQLSTATE so
        // that it can be looked up.
        return PgError(code, QStringLiteral("internal error code, arguments: [%1], [%2]")
                                 .arg(QString::fromLatin1(f.sqlState), f.message),
                       f);
    }
    return PgError(code, f.message, f);
}

PgError lostConnection(const QString &clientMessage)
{
    PgErrorFields f;
    f.message = oneLine(clientMessage);
    return PgError(PgErrorCode::EndOfFileOnChannel,
                   f.message.isEmpty() ? QStringLiteral("end-of-file on communication channel")
                                       : QStringLiteral("end-of-file on communication channel (%1)").arg(f.message),
                   f);
}

PgError notConnected()
{
    return PgError(PgErrorCode::NotConnected, QStringLiteral("not connected to the server"));
}

PgError connectError(const QString &clientMessage, const QString &password)
{
    PgErrorFields f;
    // The verbose format puts the SQLSTATE after the severity: "FATAL:  28P01: password ...".
    // The severity word may be translated; the shape is not.
    static const QRegularExpression serverError(QStringLiteral(":  ([0-9A-Z]{5}): ([^\n]*)"));
    QStringList lines;
    for (const QString &line : clientMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The verbose format's source location of the server, of no use to a user.
        if (!line.trimmed().startsWith(QLatin1String("LOCATION:")))
            lines << line;
    }
    const QString text = withoutPassword(oneLine(lines.join(QLatin1Char('\n'))), password);
    const QRegularExpressionMatch m = serverError.match(clientMessage);
    if (m.hasMatch()) {
        f.sqlState = m.captured(1).toLatin1();
        f.message = withoutPassword(m.captured(2).trimmed(), password);
        const int code = oraCodeOf(f);
        if (code != engine::ErrorCode::Internal)
            return PgError(code, f.message, f);
        return PgError(code, QStringLiteral("internal error code, arguments: [%1], [%2]")
                                 .arg(QString::fromLatin1(f.sqlState), f.message), f);
    }
    // No server answered: refused, unreachable, no such socket or host.
    f.message = text;
    return PgError(PgErrorCode::NoListener, QStringLiteral("TNS:no listener (%1)").arg(text), f);
}

} // namespace talqo::data
