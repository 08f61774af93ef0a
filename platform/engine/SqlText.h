#pragma once

#include <QString>

namespace talqo::engine {

// The one place that writes names and values into SQLite text, so that no name or text can end
// its quotes early: every inner quote is doubled.
class SqlText
{
public:
    static QString name(const QString &identifier); // "name"
    static QString name(const char *identifier) { return name(QString::fromLatin1(identifier)); }
    static QString literal(const QString &text); // 'text'
};

} // namespace talqo::engine
