#pragma once

#include "Connection.h"
#include "Statement.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace talqo::engine::test {

// Renders one cell the way the table tests write expectations: NULL, numbers as written
// (2, 2.5), texts as they are, dates as D:<day count>.
inline QString render(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Null: return QStringLiteral("NULL");
    case Value::Kind::Integer: return QString::number(v.integer);
    case Value::Kind::Real: return QString::number(v.real, 'g', 15);
    case Value::Kind::Text: return v.text;
    case Value::Kind::Date: return QStringLiteral("D:") + QString::number(v.real, 'g', 15);
    }
    return QString();
}

// Runs a query and gives its rows, cells joined by "|".
inline QStringList rows(Connection &c, const QString &sql,
                        const QList<QPair<QString, Value>> &bindings = {})
{
    auto s = c.prepare(sql);
    for (const auto &b : bindings)
        s->bind(b.first, b.second);
    s->execute();
    QStringList out;
    while (s->next()) {
        QStringList cells;
        for (int i = 0; i < s->columnCount(); ++i)
            cells << render(s->value(i));
        out << cells.join(u'|');
    }
    return out;
}

// Runs a query with one of the engine's own ways of running it on (setGroupInMemory,
// setCacheSubqueries) and then off, on the same rows; gives its rows when both agree.
// engineText: a call the translated text has when the engine's way applies; *applies tells.
inline QStringList bothWays(Connection &c, void (Connection::*turn)(bool), const QString &engineText,
                            const QString &sql, bool *applies = nullptr,
                            const QList<QPair<QString, Value>> &bindings = {})
{
    const QStringList engineWay = rows(c, sql, bindings);
    if (applies)
        *applies = c.prepare(sql)->translatedText().contains(engineText);
    (c.*turn)(false);
    QStringList sqliteWay;
    try {
        sqliteWay = rows(c, sql, bindings);
    } catch (...) {
        (c.*turn)(true);
        throw;
    }
    (c.*turn)(true);
    if (engineWay != sqliteWay) {
        qWarning().noquote() << "engine:" << engineWay << "\nSQLite:" << sqliteWay;
        return {QStringLiteral("the two ways differ")};
    }
    return engineWay;
}

// A fresh suite database in a temporary folder.
struct Database
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("suite.db"));

    std::unique_ptr<Connection> open(const QString &user = QStringLiteral("tester"), bool create = true)
    {
        return Connection::open({file, user, create});
    }
};

} // namespace talqo::engine::test
