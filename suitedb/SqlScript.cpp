#include "SqlScript.h"

namespace talqo::suitedb {

namespace {

bool startsBlock(const QString &statementSoFar)
{
    const QString head = statementSoFar.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("BEGIN")) || head.startsWith(QLatin1String("DECLARE"));
}

// True when the line that starts at `pos` holds only '/' (and blanks).
bool isSlashLine(const QString &text, qsizetype pos, qsizetype *lineEnd)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
    if (end < 0)
        end = text.size();
    *lineEnd = end;
    return text.mid(pos, end - pos).trimmed() == QLatin1String("/");
}

} // namespace

QStringList SqlScript::split(const QString &text)
{
    QStringList statements;
    QString current;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };

    const qsizetype n = text.size();
    bool atLineStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (atLineStart) {
            qsizetype lineEnd = 0;
            if (isSlashLine(text, i, &lineEnd)) {
                flush();
                i = lineEnd;
                continue;
            }
        }
        atLineStart = false;
        if (c == QLatin1Char('\n')) {
            current += c;
            atLineStart = true;
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name: copied whole; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += text.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';') && !startsBlock(current)) {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}

} // namespace talqo::suitedb
