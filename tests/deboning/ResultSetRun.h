#pragma once

#include "Database.h"
#include "DatabaseHandle.h"
#include "Query.h"
#include "Session.h"
#include "SuiteFixture.h"

#include <QDate>
#include <QStringList>

// The filters of one search as the window binds them, with the window's defaults but for the
// company and the period (one day, 03/03/2025).
struct SearchFilter
{
    double empresa = 1;
    QDate inicial = QDate(2025, 3, 3);
    QDate final_ = QDate(2025, 3, 3);
    int local = 0;
    double linha = 0;
    double familia = 0;
    QString formato = QStringLiteral("S");
};

// A suite database with the given rows, and one of the window's result sets opened on it as the
// window opens it: a connection "Data_Base" adopting a session of TESTE, the seven parameters bound
// by name with the search's types, the after-open handler run.
class ResultSetRun
{
public:
    ResultSetRun(const QStringList &rows, const QStringList &sql, const SearchFilter &filter,
                 talqo::data::Query::AfterOpen afterOpen);

    talqo::data::Query &query() { return m_query; }
    int rows() const { return m_query.recordCount(); }
    talqo::data::Variant value(int row, const char *column) const;
    double number(int row, const char *column) const { return value(row, column).toDouble(); }
    QString text(int row, const char *column) const { return value(row, column).toString(); }
    bool isNull(int row, const char *column) const { return value(row, column).isNull(); }
    QString display(int row, const char *column) const;
    QStringList columnNames() const;
    // The first row whose CODIGO_PRODUTO is `produto`; -1 when none.
    int rowOf(const QString &produto) const;
    // A column summed over every row, nulls left out (as a grid's footer leaves them).
    double sum(const char *column) const;

private:
    talqo::suitedb::SuiteFixture m_fixture;
    talqo::data::Session m_session;
    talqo::data::DatabaseHandle m_handle;
    talqo::data::Database m_database;
    talqo::data::Query m_query;
};
