#pragma once

// What the many-users test and its client processes share: the two searches that read what the
// line writes (weighings into "Entrada", labelled lots into "Produção"), run through the data
// layer as the window runs them, and their rows as comparable text.

#include "Database.h"
#include "DatabaseHandle.h"
#include "EntradaStatements.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "SearchParameters.h"
#include "Session.h"
#include "TFiltroDesossa.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <functional>
#include <memory>

namespace talqo::manyusers {

// A tab's search: its statement and the columns whose every row holds the total of another
// column over all rows.
struct Tab
{
    const char *name;
    QStringList (*sql)();
    QList<std::pair<QString, QString>> totals; // (column, its total's column)
};

inline const QList<Tab> &tabs()
{
    static const QList<Tab> all = {
            {"Entrada", deboning::entradaAgrupadoSql,
             {{QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL")}}},
            {"Produção", deboning::producaoSql,
             {{QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL")},
              {QStringLiteral("QUANTIDADE_PECA"), QStringLiteral("QUANTIDADE_PECA_TOTAL")}}},
    };
    return all;
}

// A session of its own whose connection "Data_Base" lends a handle to the searches.
class Searcher
{
public:
    // `open` makes the handle for the searcher's own session.
    using Open = std::function<std::unique_ptr<data::DatabaseHandle>(data::Session &)>;
    Searcher(const QString &name, const Open &open) : m_session(name), m_handle(open(m_session)), m_database(m_session)
    {
        m_database.setDatabaseName(QStringLiteral("Data_Base"));
        m_database.setHandle(m_handle.get());
    }
    ~Searcher() { m_database.setHandle(nullptr); }

    data::DatabaseHandle &handle() { return *m_handle; }

    // The search's rows, open on the query. Throws what the database throws.
    std::unique_ptr<data::Query> search(const Tab &tab, const QDate &from, const QDate &to, double company = 0,
                                        double line = 0, const QString &format = QStringLiteral("S"))
    {
        auto query = std::make_unique<data::Query>();
        query->setSession(m_session);
        query->setDatabaseName(QStringLiteral("Data_Base"));
        query->setSql(tab.sql());
        deboning::TFiltroDesossa filter;
        filter.CODIGO_EMPRESA = company;
        filter.DATA_INICIAL = from;
        filter.DATA_FINAL = to;
        filter.ID_LOCAL_PRODUCAO = 0;
        filter.ID_LINHA_PRODUCAO = line;
        filter.CODIGO_FAMILIA = 0;
        filter.FORMATO = format;
        deboning::SearchParameters::bind(*query, filter);
        query->open();
        return query;
    }

private:
    data::Session m_session;
    std::unique_ptr<data::DatabaseHandle> m_handle;
    data::Database m_database;
};

// Each row's values as text (numbers to 15 significant digits, what a double holds), with the
// column names first.
inline QStringList rowTexts(data::Query &query)
{
    QStringList out;
    QStringList names;
    for (int c = 0; c < query.fieldCount(); ++c)
        names << query.field(c)->name();
    out << names.join(QLatin1Char('|'));
    QStringList rows;
    for (int r = 0; r < query.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < query.fieldCount(); ++c) {
            const data::Variant v = query.value(r, c);
            if (v.type() == data::VariantType::Null)
                row << QStringLiteral("<null>");
            else if (v.type() == data::VariantType::Double)
                // A product of an average (VALOR_TOTAL_ITEM) parts in the 15th digit between the
                // engine's doubles and the server's numerics; 14 digits for every number.
                row << QString::number(v.toDouble(), 'g', 14);
            else if (v.type() == data::VariantType::DateTime)
                row << QString::number(std::llround(v.toDateTime().dayCount() * 86400.0));
            else
                row << v.toString();
        }
        rows << row.join(QLatin1Char('|'));
    }
    rows.sort();
    return out + rows;
}

// Where a search's rows disagree with their own totals: an empty text when every total column
// holds, on every row, the sum of its column over the rows.
inline QString inconsistency(data::Query &query, const Tab &tab)
{
    for (const auto &[column, totalColumn] : tab.totals) {
        const data::Field *value = query.findField(column);
        const data::Field *total = query.findField(totalColumn);
        if (!value || !total)
            return QStringLiteral("%1: no column %2 or %3").arg(QLatin1String(tab.name), column, totalColumn);
        double sum = 0;
        for (int r = 0; r < query.recordCount(); ++r)
            sum += query.value(r, value->index()).toDouble();
        for (int r = 0; r < query.recordCount(); ++r) {
            const double t = query.value(r, total->index()).toDouble();
            if (std::abs(t - sum) > 1e-6 * std::max(1.0, std::abs(sum)))
                return QStringLiteral("%1: row %2 has %3 = %4, the rows add up to %5")
                        .arg(QLatin1String(tab.name))
                        .arg(r)
                        .arg(totalColumn)
                        .arg(t, 0, 'f', 6)
                        .arg(sum, 0, 'f', 6);
        }
    }
    return {};
}

} // namespace talqo::manyusers
