#pragma once

#include <QString>
#include <QStringList>

namespace talqo::lookup {

class StatementQuery;

// The keyword convention: the statement's whole text is cut at its first "where" and its first
// "order by" (any letter case, wherever they stand) and rebuilt with an ordering by a column whose
// direction, recorded in a comment behind it, alternates ascending, descending, ascending.
class KeywordOrdering
{
public:
    // The text the server receives: each line followed by CR LF.
    static QString joined(const QStringList &lines);
    // The rebuilt statement text for a click on the column's title.
    static QString reorder(const QString &statement, const QString &fieldName);
};

// Orders the query by the clicked column under the keyword convention, keeping the parameter
// values. When the reordered query fails, "Erro no filtro!" is shown, the previous statement comes
// back and is reopened, and the action ends with a silent abort. A null query does nothing.
void AlternaOrdemTitulo(StatementQuery *query, const QString &fieldName);

} // namespace talqo::lookup
