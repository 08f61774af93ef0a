#pragma once

#include <QString>
#include <QStringList>

namespace talqo::lookup {

class StatementQuery;

// The marker convention: a statement held as a list of lines in which the comment lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" mark where the filter and the ordering go.
// A line holds a marker when the marker text occurs anywhere in it; of several, the last counts.
class MarkerStatement
{
public:
    // Inline, so that they are initialised before any other file's statics that use them.
    inline static const QString FilterMarker = QStringLiteral("/* Clausula WHERE */");
    inline static const QString OrderMarker = QStringLiteral("/* Clausula ORDER BY */");

    enum class Wrapping {
        Plain,  // "SELECT * FROM (" ... ")"
        Report, // "SELECT T.*  FROM (" ... ") T "
    };

    // The lines a lookup dialog runs: the caller's statement (one entry, whatever its length) as a
    // sub-select, both markers, and, for a plain wrap with an initial ordering, its ordering line.
    static QStringList wrap(const QString &callerStatement, Wrapping wrapping,
                            const QString &initialOrder = QString());

    // Index of the last line that holds the marker, or -1.
    static int locateMarker(const QStringList &lines, const QString &marker);

    // Replaces the filter section by the filter marker and the condition; the ordering section stays.
    static void spliceFilter(QStringList &lines, const QString &condition);
    // Replaces the ordering section by the ordering marker and an ascending ordering by the field.
    static void spliceOrder(QStringList &lines, const QString &fieldName);
    // As spliceOrder; a statement without ordering marker first gains the filter marker line.
    static void spliceTitleOrder(QStringList &lines, const QString &fieldName);

    // The name in double quotes, each inner double quote doubled, so that it matches exactly.
    static QString quotedIdentifier(const QString &name);
    static QString orderLine(const QString &fieldName);

    // Ordering splice on a query: hourglass, splice, open; the cursor comes back on every path.
    static void orderQuery(StatementQuery &query, const QString &fieldName);
};

} // namespace talqo::lookup
