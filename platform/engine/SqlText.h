#pragma once

#include <QString>

namespace talqo::engine {

// The one place that writes names and values into SQL text, so that no name or text can end its
// quotes early: every inner quote is doubled. The same rule holds for SQLite and for PostgreSQL,
// whose sessions always have standard_conforming_strings on (PgConnection sets it).
class SqlText
{
public:
    static QString name(const QString &identifier); // "name"
    static QString name(const char *identifier) { return name(QString::fromLatin1(identifier)); }
    static QString literal(const QString &text); // 'text'
    // A text that reads as a whole number whatever the session's decimal character:
    // [blanks][sign]digits[blanks], at most 18 digits.
    static bool isWholeNumber(const QString &text);
};

} // namespace talqo::engine
