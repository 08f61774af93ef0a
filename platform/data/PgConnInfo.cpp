/*
 * Turns a connection string or a list of entries into a checked PgConnInfo and writes it back as
 * text for libpq. parse() lets libpq split the text and hands the pieces to fromEntries(), where
 * both ways in meet the same checks of entryProblem(). A refusal leaves through the problem text
 * and an empty optional, so a PgConnInfo that comes back from either has passed them all. The
 * accepted table serves three purposes: it is the list of permitted keywords, the order in which
 * entries are kept, and so the order in which they are written.
 */
#include "PgConnInfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <libpq-fe.h>

namespace talqo::data {

namespace {

const char *const accepted[] = {"host",        "hostaddr", "port",   "dbname",         "user",
                                "sslmode",     "sslrootcert", "sslcert", "sslkey",     "sslcrl",
                                "connect_timeout", "application_name", "target_session_attrs"};

// Besides the ASCII controls this finds those from U+0080 to U+009F, which the category test
// covers.
bool holdsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// A value quoted when libpq needs it (empty, or holding a blank); quotes and backslashes are
// refused in checked values, so only the password may need escaping.
QString quoted(const QString &value)
{
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\''))
        && !value.contains(QLatin1Char('\\')))
        return value;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would itself be doubled and the quote would end the value. So it's becomes
    // 'it\'s', and an empty value becomes ''.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Why one entry is refused; empty when it is accepted.
QString entryProblem(const QString &keyword, const QString &value)
{
    // Tested first, and its message leaves the value out, so a password is refused without being
    // repeated.
    if (keyword == QLatin1String("password"))
        return QStringLiteral("the connection string holds a password: give it in PGPASSFILE or "
                              "~/.pgpass (or the settings' [server] Password), never on the "
                              "command line");
    if (keyword == QLatin1String("service") || keyword == QLatin1String("servicefile"))
        return QStringLiteral("the connection string names a service (%1): give host, port and "
                              "dbname themselves")
                .arg(keyword);
    if (!PgConnInfo::acceptedKeywords().contains(keyword))
        return QStringLiteral("the connection string's keyword '%1' is not accepted (accepted: %2)")
                .arg(keyword, PgConnInfo::acceptedKeywords().join(QLatin1String(", ")));
    if (holdsControlCharacter(value))
        return QStringLiteral("the connection string's %1 holds a control character").arg(keyword);
    if (value.contains(QLatin1Char('\'')) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\\')))
        return QStringLiteral("the connection string's %1 holds a quote or a backslash").arg(keyword);
    // One port or a comma-separated list, as libpq takes for several hosts: 5432,5433 passes,
    // while 5432, with nothing after the comma does not. A dollar sign can also match before a
    // final line break, but the control character test above has already refused such a value.
    static const QRegularExpression ports(QStringLiteral("^[0-9]{1,5}(,[0-9]{1,5})*$"));
    if (keyword == QLatin1String("port") && !ports.match(value).hasMatch())
        return QStringLiteral("the connection string's port is not a number");
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}$"));
    if (keyword == QLatin1String("connect_timeout") && !number.match(value).hasMatch())
        return QStringLiteral("the connection string's connect_timeout is not a number");
    static const QStringList sslModes = {"disable", "allow", "prefer", "require", "verify-ca",
                                         "verify-full"};
    if (keyword == QLatin1String("sslmode") && !sslModes.contains(value))
        return QStringLiteral("the connection string's sslmode takes %1")
                .arg(sslModes.join(QLatin1String(", ")));
    return {};
}

} // namespace

QStringList PgConnInfo::acceptedKeywords()
{
    QStringList keywords;
    for (const char *keyword : accepted)
        keywords << QLatin1String(keyword);
    return keywords;
}

std::optional<PgConnInfo> PgConnInfo::parse(const QString &text, QString &problem)
{
    if (text.trimmed().isEmpty()) {
        problem = QStringLiteral("the connection string is empty");
        return std::nullopt;
    }
    // This looks at the raw text, where a line break would count as a blank between pairs. A URI
    // can still carry one as %0A, which libpq decodes while parsing; entryProblem() catches that
    // in the decoded value.
    if (holdsControlCharacter(text)) {
        problem = QStringLiteral("the connection string holds a control character (a line break?)");
        return std::nullopt;
    }
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        // libpq's message may quote the string, password and all: only an unknown keyword is named.
        static const QRegularExpression unknown(
                QStringLiteral("invalid connection option \"([a-z_]{1,40})\""));
        // The error pointer can be null when memory ran out; the empty text then matches nothing
        // and the general message is given.
        const QRegularExpressionMatch match = unknown.match(QString::fromUtf8(error ? error : ""));
        PQfreemem(error);
        problem = match.hasMatch()
                ? QStringLiteral("the connection string's keyword '%1' is not accepted (accepted: %2)")
                          .arg(match.captured(1), acceptedKeywords().join(QLatin1String(", ")))
                : QStringLiteral("the connection string cannot be read: give keyword=value pairs "
                                 "(\"host=... dbname=... user=...\") or a postgresql:// URI");
        return std::nullopt;
    }
    QList<Entry> entries;
    // libpq returns its whole table of options, ended by a null keyword, with a null val for those
    // the text does not give. The strings belong to that table, so they are copied before it is
    // freed.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (o->val)
            entries.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    }
    PQconninfoFree(options);
    return fromEntries(entries, problem);
}

std::optional<PgConnInfo> PgConnInfo::fromEntries(const QList<Entry> &entries, QString &problem)
{
    PgConnInfo info;
    // The outer loop runs over the accepted keywords, which gives the kept entries their fixed
    // order whatever order they came in: port=5432, host=a, host=b is kept as host=b, port=5432.
    for (const char *keyword : accepted) {
        for (const Entry &entry : entries) {
            if (entry.first == QLatin1String(keyword) && !entry.second.isEmpty()) {
                info.m_entries.removeIf([&](const Entry &e) { return e.first == entry.first; });
                info.m_entries.append(entry); // a later entry wins, as in libpq
            }
        }
    }
    // Each entry given is checked, not just the ones kept above: a bad host is refused even when a
    // later host replaces it, and so is a keyword that the first loop passed over. An empty
    // password is refused too, while other empty entries are ignored.
    for (const Entry &entry : entries) {
        if (entry.second.isEmpty() && entry.first != QLatin1String("password"))
            continue;
        const QString why = entryProblem(entry.first, entry.second);
        if (!why.isEmpty()) {
            problem = why;
            return std::nullopt;
        }
    }
    if (info.m_entries.isEmpty()) {
        problem = QStringLiteral("the connection string is empty");
        return std::nullopt;
    }
    return info;
}

QString PgConnInfo::connectionString() const
{
    QStringList pairs;
    for (const Entry &entry : m_entries)
        pairs << entry.first + QLatin1Char('=') + quoted(entry.second);
    return pairs.join(QLatin1Char(' '));
}

QString PgConnInfo::connectionStringWith(const QString &password) const
{
    // Without a password the keyword is left out altogether, so libpq can look for one itself, for
    // instance in the file PGPASSFILE names.
    if (password.isEmpty())
        return connectionString();
    return connectionString() + QStringLiteral(" password=") + quoted(password);
}

QString PgConnInfo::value(const QString &keyword) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == keyword)
            return entry.second;
    }
    return {};
}

} // namespace talqo::data
