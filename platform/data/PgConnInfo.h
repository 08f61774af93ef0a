#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace talqo::data {

// A libpq connection string that comes from outside (a command line, a settings file), checked
// before anything connects with it. It is read by libpq's own parser (keyword=value pairs or a
// postgresql:// URI) and accepted only when:
//   - it holds no control character (a line break could smuggle in another entry);
//   - every keyword is one of host, hostaddr, port, dbname, user, sslmode, sslrootcert, sslcert,
//     sslkey, sslcrl, connect_timeout, application_name, target_session_attrs: no password (it
//     would sit on a command line or in a readable file), no service or service file (they read
//     their entries from files elsewhere), no options (server settings for the session);
//   - no value holds a quote or a backslash, the port and timeout are numbers, sslmode one of
//     libpq's modes.
// What is kept is rewritten from the parsed values, so what libpq reads is what was checked. It
// is never spliced into SQL or a shell: libpq alone reads it.
class PgConnInfo
{
public:
    using Entry = QPair<QString, QString>; // keyword, value

    // The checked string, or nullopt with `problem` (an English sentence that never repeats a
    // password) when it is refused.
    static std::optional<PgConnInfo> parse(const QString &text, QString &problem);
    // The same checks over separate entries (keyword, value), empty values left out.
    static std::optional<PgConnInfo> fromEntries(const QList<Entry> &entries, QString &problem);

    // keyword=value pairs in a fixed order, values quoted where they need it; no password.
    QString connectionString() const;
    // The same with `password` added, for the connection alone: never shown nor logged.
    QString connectionStringWith(const QString &password) const;
    // The value of a keyword; a null QString when the string does not give it.
    QString value(const QString &keyword) const;

    static QStringList acceptedKeywords();

private:
    QList<Entry> m_entries; // in the order of acceptedKeywords()
};

} // namespace talqo::data
