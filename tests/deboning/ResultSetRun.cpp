#include "ResultSetRun.h"

#include "Connection.h"
#include "Field.h"
#include "Param.h"

using namespace talqo;

ResultSetRun::ResultSetRun(const QStringList &rows, const QStringList &sql,
                           const SearchFilter &filter, data::Query::AfterOpen afterOpen)
    : m_fixture(rows),
      m_session(QStringLiteral("resultset")),
      m_handle(m_fixture.connect(QLatin1String(suitedb::SuiteFixture::DefaultUser)), m_session),
      m_database(m_session)
{
    m_database.setDatabaseName(QStringLiteral("Data_Base"));
    m_database.setHandle(&m_handle);
    m_query.setSession(m_session);
    m_query.setDatabaseName(QStringLiteral("Data_Base"));
    m_query.setAfterOpen(std::move(afterOpen));
    m_query.setSql(sql);
    // Bound by the names the search asks for, with its types.
    m_query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(filter.empresa);
    m_query.paramByName(QStringLiteral("data_inicial")).setAsDate(filter.inicial);
    m_query.paramByName(QStringLiteral("data_final")).setAsDate(filter.final_);
    m_query.paramByName(QStringLiteral("ID_LOCAL_PRODUCAO")).setAsInteger(filter.local);
    m_query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(filter.linha);
    m_query.paramByName(QStringLiteral("CODIGO_FAMILIA")).setAsFloat(filter.familia);
    m_query.paramByName(QStringLiteral("formato")).setAsString(filter.formato);
    m_query.open();
}

data::Variant ResultSetRun::value(int row, const char *column) const
{
    return m_query.value(row, m_query.fieldByName(QLatin1String(column))->index());
}

QString ResultSetRun::display(int row, const char *column) const
{
    return m_query.displayText(row, m_query.fieldByName(QLatin1String(column))->index());
}

QStringList ResultSetRun::columnNames() const
{
    QStringList names;
    for (int c = 0; c < m_query.fieldCount(); ++c)
        names << m_query.field(c)->name();
    return names;
}

int ResultSetRun::rowOf(const QString &produto) const
{
    for (int r = 0; r < rows(); ++r) {
        if (text(r, "CODIGO_PRODUTO") == produto)
            return r;
    }
    return -1;
}

double ResultSetRun::sum(const char *column) const
{
    double total = 0;
    for (int r = 0; r < rows(); ++r) {
        if (!isNull(r, column))
            total += number(r, column);
    }
    return total;
}
