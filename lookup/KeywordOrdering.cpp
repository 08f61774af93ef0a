/*
 * Re-sorts a query by rewriting its statement text. AlternaOrdemTitulo joins the lines, has
 * reorder cut and rebuild the text, then puts the parameters back and reopens the query. The
 * direction is kept nowhere but in the statement itself, so the next click must find the exact
 * text that reorder wrote.
 */
#include "KeywordOrdering.h"

#include "Abort.h"
#include "HourglassCursor.h"
#include "MarkerStatement.h"
#include "MessageService.h"
#include "StatementQuery.h"

namespace talqo::lookup {

namespace {
// Lower case for the ASCII letters only, so that positions in the text stay where they are.
QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return lower;
}

// Characters first..last of text, positions counted from 1 and inclusive; empty when last < first.
QString piece(const QString &text, qsizetype first, qsizetype last)
{
    if (last < first)
        return QString();
    return text.mid(first - 1, last - first + 1);
}

// Strips every character up to the space at both ends, line ends and control characters included.
QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

void restoreParameters(StatementQuery &query, const QVariantMap &parameters)
{
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        query.setParameter(it.key(), it.value());
}
} // namespace

QString KeywordOrdering::joined(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The statement must end in CR LF, as joined leaves it, because length - 2 cuts that off. For
// "select a from t where b = 1" plus CR LF, w is 17 and length 29: head is the first 16 characters
// and filter is characters 23 to 27, "b = 1".
QString KeywordOrdering::reorder(const QString &s, const QString &fieldName)
{
    const QString lower = asciiLower(s);
    const qsizetype length = s.size();
    const qsizetype w = lower.indexOf(QLatin1String("where")) + 1;
    const qsizetype o = lower.indexOf(QLatin1String("order by")) + 1;

    const QString head = w > 0 ? s.left(w - 1) : (o > 0 ? s.left(o - 1) : s);
    const QString filter = w > 0 ? piece(s, w + 6, o > 0 ? o - 1 : length - 2) : QString();
    const QString order = o > 0 ? piece(s, o + 9, length - 2) : QString();

    QString rebuilt = head;
    if (!filter.isEmpty())
        rebuilt += QStringLiteral(" where ") + trimmedBlanks(filter);

    const QString quoted = MarkerStatement::quotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // Only an ascending mark on this same column turns the order to descending. A descending one,
    // or another column, starts at ascending.
    const bool wasAscending = s.contains(QStringLiteral(" order by ") + quoted + ascending);
    const QString direction = wasAscending ? QStringLiteral(" DESC /* ORDER DESC */") : ascending;
    if (order != quoted)
        rebuilt += QStringLiteral(" order by ") + quoted + direction;
    return rebuilt;
}

void AlternaOrdemTitulo(StatementQuery *query, const QString &fieldName)
{
    ui::HourglassCursor hourglass;
    if (!query)
        return;
    // Both are taken before setSql, since a new text gives the query new parameters.
    const QStringList previous = query->sql();
    const QVariantMap parameters = query->parameters();

    query->setSql({KeywordOrdering::reorder(KeywordOrdering::joined(previous), fieldName)});
    restoreParameters(*query, parameters);
    try {
        query->close();
        query->open();
    } catch (const ui::Abort &) {
        // An abort passes through without the message and without bringing the old statement back.
        throw;
    } catch (const std::exception &) {
        ui::MessageService::error(QStringLiteral("Erro no filtro!"));
        query->setSql(previous);
        restoreParameters(*query, parameters);
        query->close();
        // If this reopening fails too, its own exception leaves here in place of the Abort.
        query->open();
        throw ui::Abort();
    }
}

} // namespace talqo::lookup
