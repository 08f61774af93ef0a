/*
 * Edits an SQL statement held as a list of lines, using two marker comments to find where its
 * filter and its ordering go. The filter section runs from its marker to the ordering marker, and
 * the ordering section runs to the end of the list. Each splice cuts the old section before
 * writing the new one, so repeated searches and sorts replace each other instead of piling up.
 */
#include "MarkerStatement.h"

#include "HourglassCursor.h"
#include "StatementQuery.h"

namespace talqo::lookup {

QStringList MarkerStatement::wrap(const QString &callerStatement, Wrapping wrapping,
                                  const QString &initialOrder)
{
    QStringList lines;
    if (wrapping == Wrapping::Report)
        lines << QStringLiteral("SELECT T.*  FROM (") << callerStatement << QStringLiteral(") T ");
    else
        lines << QStringLiteral("SELECT * FROM (") << callerStatement << QStringLiteral(")");
    lines << FilterMarker << OrderMarker;
    const QString order = initialOrder.trimmed();
    if (wrapping == Wrapping::Plain && !order.isEmpty())
        lines << orderLine(order);
    return lines;
}

int MarkerStatement::locateMarker(const QStringList &lines, const QString &marker)
{
    // Searching from the end lets the wrapper's own marker win over the same text inside the
    // caller's statement, which wrap places above it.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

void MarkerStatement::spliceFilter(QStringList &lines, const QString &condition)
{
    const int order = locateMarker(lines, OrderMarker);
    const int sectionEnd = order >= 0 ? order : int(lines.size());
    int filter = locateMarker(lines, FilterMarker);
    // A statement without filter marker gains one where its filter section would begin; one
    // whose filter marker lies below the ordering marker is treated the same, so nothing is lost.
    if (filter < 0 || filter > sectionEnd)
        filter = sectionEnd;
    lines.remove(filter, sectionEnd - filter);
    lines.insert(filter, FilterMarker);
    lines.insert(filter + 1, condition);
}

void MarkerStatement::spliceOrder(QStringList &lines, const QString &fieldName)
{
    const int order = locateMarker(lines, OrderMarker);
    if (order >= 0)
        lines.remove(order, lines.size() - order);
    lines << OrderMarker << orderLine(fieldName);
}

void MarkerStatement::spliceTitleOrder(QStringList &lines, const QString &fieldName)
{
    // spliceOrder appends its marker at the end, so the filter marker has to be added first to
    // stand above it.
    if (locateMarker(lines, OrderMarker) < 0)
        lines << FilterMarker;
    spliceOrder(lines, fieldName);
}

QString MarkerStatement::quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString MarkerStatement::orderLine(const QString &fieldName)
{
    return QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName);
}

void MarkerStatement::orderQuery(StatementQuery &query, const QString &fieldName)
{
    ui::HourglassCursor hourglass;
    QStringList lines = query.sql();
    spliceOrder(lines, fieldName);
    query.setSql(lines);
    query.open();
}

} // namespace talqo::lookup
