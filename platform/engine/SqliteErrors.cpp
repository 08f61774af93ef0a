#include "SqliteErrors.h"

#include <QStringList>
#include <sqlite3.h>

namespace talqo::engine {

namespace {

// "TALQO.T" -> "TALQO"."T"
QString quotedObject(const QString &table)
{
    QStringList parts = table.split(u'.');
    for (QString &p : parts)
        p = u'"' + p + u'"';
    return parts.join(u'.');
}

QString afterPrefix(const QString &message, QLatin1String prefix)
{
    return message.mid(prefix.size()).trimmed();
}

} // namespace

EngineError SqliteErrors::fromMessage(const QString &message)
{
    // The engine's own functions report "ORA-nnnnn: text".
    if (message.startsWith(QLatin1String("ORA-")) && message.size() > 10 && message[9] == u':') {
        bool ok = false;
        const int code = message.mid(4, 5).toInt(&ok);
        if (ok)
            return EngineError(code, message.mid(10).trimmed());
    }
    // sqlite3_interrupt, or a progress handler that asked to stop.
    if (message == u"interrupted")
        return EngineError(ErrorCode::UserRequestedCancel,
                           QStringLiteral("user requested cancel of current operation"));
    static const QLatin1String noTable("no such table:");
    static const QLatin1String noColumn("no such column:");
    static const QLatin1String noFunction("no such function:");
    static const QLatin1String notNull("NOT NULL constraint failed:");
    static const QLatin1String unique("UNIQUE constraint failed:");
    static const QLatin1String check("CHECK constraint failed:");
    static const QLatin1String ambiguous("ambiguous column name:");
    if (message.startsWith(noTable))
        return EngineError(ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    if (message.startsWith(noColumn) || message.startsWith(noFunction)) {
        const QString name = afterPrefix(message, message.startsWith(noColumn) ? noColumn : noFunction);
        return EngineError(ErrorCode::InvalidIdentifier,
                           QStringLiteral("%1: invalid identifier").arg(quotedObject(name)));
    }
    if (message.startsWith(ambiguous))
        return EngineError(ErrorCode::ColumnAmbiguous, QStringLiteral("column ambiguously defined"));
    if (message.startsWith(notNull)) {
        const QString column = afterPrefix(message, notNull);
        return EngineError(ErrorCode::CannotInsertNull,
                           QStringLiteral("cannot insert NULL into (%1)").arg(quotedObject(column)));
    }
    if (message.startsWith(unique))
        return EngineError(ErrorCode::UniqueConstraint,
                           QStringLiteral("unique constraint (%1) violated")
                                   .arg(afterPrefix(message, unique)));
    if (message.startsWith(check)) {
        // Length checks are named "ORA-12899:TABLE:COLUMN:MAXIMUM" by the translator.
        const QStringList parts = afterPrefix(message, check).split(u':');
        if (parts.size() == 4 && parts[0] == u"ORA-12899")
            return EngineError(ErrorCode::ValueTooLarge,
                               QStringLiteral("value too large for column %1.\"%2\" (maximum: %3)")
                                       .arg(quotedObject(parts[1]), parts[2], parts[3]));
    }
    if (message.contains(QLatin1String("already exists")))
        return EngineError(ErrorCode::NameAlreadyUsed,
                           QStringLiteral("name is already used by an existing object"));
    if (message.startsWith(QLatin1String("no such index:")))
        return EngineError(ErrorCode::IndexNotFound, QStringLiteral("specified index does not exist"));
    // Limits of the store's own parser: nesting it cannot read, too many arguments in one call.
    if (message == u"parser stack overflow" || message.startsWith(QLatin1String("Expression tree is too large")))
        return EngineError(ErrorCode::ExpressionTooDeep,
                           QStringLiteral("expression level is too deep for the embedded store (%1)").arg(message));
    if (message.startsWith(QLatin1String("too many arguments on function")))
        return EngineError(ErrorCode::TooManyArguments, QStringLiteral("too many arguments for function"));
    return EngineError::internal({QStringLiteral("sqlite"), message});
}

EngineError SqliteErrors::last(sqlite3 *db)
{
    return fromMessage(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace talqo::engine
