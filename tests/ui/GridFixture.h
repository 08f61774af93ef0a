#pragma once

#include "DataSource.h"
#include "FormatSettings.h"
#include "Query.h"
#include "TestDatabase.h"

#include <memory>

// A small production table on a fresh engine database, and a query over it in product order
// (so that grouping by date reorders the rows):
//   row 0  P10 Alcatra  15/12/2026  1234,5   52  active
//   row 1  P10 Alcatra  16/12/2026   987,125 41  active
//   row 2  P20 Picanha  15/12/2026   412     18  inactive
//   row 3  P30 Maminha  16/12/2026   (null)   9  active
//   row 4  P40 Cupim    14/12/2026   100,25   3  inactive
class GridFixture
{
public:
    GridFixture()
    {
        talqo::data::FormatSettings::setCurrent(talqo::data::FormatSettings::brazilian());
        db.run({
                "create table producao (data date, codigo_produto varchar2(10), descricao_produto varchar2(40),"
                " peso number, quantidade number, ativo number)",
                "insert into producao values (to_date('15/12/2026','DD/MM/YYYY'), 'P10', 'Alcatra', 1234.5, 52, 1)",
                "insert into producao values (to_date('16/12/2026','DD/MM/YYYY'), 'P10', 'Alcatra', 987.125, 41, 1)",
                "insert into producao values (to_date('15/12/2026','DD/MM/YYYY'), 'P20', 'Picanha', 412, 18, 0)",
                "insert into producao values (to_date('16/12/2026','DD/MM/YYYY'), 'P30', 'Maminha', NULL, 9, 1)",
                "insert into producao values (to_date('14/12/2026','DD/MM/YYYY'), 'P40', 'Cupim', 100.25, 3, 0)",
        });
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(allRows());
        source.setDataSet(&query);
    }

    static QStringList allRows()
    {
        return {"select data, codigo_produto, descricao_produto, peso, quantidade, ativo",
                "  from producao", " order by codigo_produto, data"};
    }
    static QStringList noRows()
    {
        return {"select data, codigo_produto, descricao_produto, peso, quantidade, ativo",
                "  from producao where 1 = 0"};
    }
    // The rows with a SEL column first, as the multi-select lookup's statements carry it.
    static QStringList withSel()
    {
        return {"select 0 sel, codigo_produto, descricao_produto, ativo", "  from producao",
                " order by codigo_produto, data"};
    }

    // Opens the query and sets the display formats an after-open handler would.
    void open(const QStringList &sql = allRows())
    {
        query.close();
        query.setSql(sql);
        query.open();
        if (auto *peso = query.findField(QStringLiteral("PESO")))
            peso->setDisplayFormat(QStringLiteral("##,###,##0.000"));
    }

    TestDatabase db;
    talqo::data::Query query;
    talqo::data::DataSource source;
};
