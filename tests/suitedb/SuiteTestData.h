/*
 * Supplies the INSERT statements of a small test plant and the helpers that read a database back
 * in tests. The statements are only returned as text; a caller has to run them, in list order,
 * before querying. A query goes through one function that prepares, binds, executes and collects
 * its rows; the single-value helper builds on it and keeps just the first cell. A last helper
 * turns an engine value into a QVariant for comparison. Nothing is kept between calls: the
 * connection comes from the caller.
 */
#pragma once

// Shared by the suite-database tests: a small plant written with INSERTs that name only the
// columns the module's statements read (extra keys come from the tables' sequences), and a helper
// that runs a query and returns its rows.

#include "Connection.h"
#include "Statement.h"
#include "Value.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace suitetest {

using talqo::engine::Value;

// Users: TESTE (companies 1 and 2; lines 1, 2, 3 and 4, though line 4 is of company 3) and
// OUTRO (company 3, line 4). Line 5 is granted to nobody.
inline QStringList smallPlant()
{
    // Rows come after the rows they refer to: table 500 before item 900 and order 700, lot 1
    // before lot 2, which names it as ID_LOTE_ANTERIOR. Keep that order when adding rows. A comma
    // ends a statement, while neighbouring literals without one are joined, so a forgotten comma
    // fuses two INSERTs. Several rows are edge cases: family 20 has ATIVO 0, group 2 has no
    // family, lot 2 has no ID_LOCAL_PRODUCAO, and weighings at 23:59:55 and 23:59:58 fall out of a
    // filter whose upper bound is the bare date 03/03/2025.
    return {
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico "
            "Boi Dourado')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGOSUL "
            "ALIMENTOS')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'VALE DO "
            "ARAGUAIA')",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 2)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO', 3)",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (1, 1, 'DESOSSA 01', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (2, 1, 'ABATE', 'A')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (3, 2, 'DESOSSA SUL', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (4, 3, 'DESOSSA VALE', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA) VALUES (5, "
            "2)",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (1, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (2, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (3, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, "
            "'OUTRO')",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (1, 'SALA "
            "A')",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (2, 'SALA "
            "B')",
            "INSERT INTO TALQO_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO_POR_LOCAL) VALUES (1, 1)",
            "INSERT INTO TALQO_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO_POR_LOCAL) VALUES (2, "
            "NULL)",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (1, 10, 'DESOSSA TRASEIRO', 79.5, 1)",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (2, 20, 'DESOSSA DIANTEIRO', 73.5, 0)",
            "INSERT INTO TALQO_PCP.GRUPO (ID_GRUPO, ID_FAMILIA, APURACAO_RENDIMENTO, "
            "CODIGO_TIPO_MOVIMENTACAO) VALUES (1, 1, 'P', NULL)",
            "INSERT INTO TALQO_PCP.GRUPO (ID_GRUPO, ID_FAMILIA, APURACAO_RENDIMENTO, "
            "CODIGO_TIPO_MOVIMENTACAO) VALUES (2, NULL, 'M', 110)",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
            "ID_GRUPO, CODIGO_MATERIAL) VALUES (1001, '1001', 'PICANHA BOVINA', 1, 'M1001')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
            "ID_GRUPO, CODIGO_MATERIAL) VALUES (4001, '4001', 'OSSO BOVINO', 2, 'M4001')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
            "(9001, '9001', 'QUARTO TRASEIRO')",
            "INSERT INTO TALQO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, ORIGEM, RENDIMENTO, "
            "SOBRA_PRODUCAO, OPERACAO) VALUES (1, 'P', 1, 0, 'PR')",
            "INSERT INTO TALQO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, ORIGEM, RENDIMENTO, "
            "SOBRA_PRODUCAO, OPERACAO) VALUES (3, 'P', 1, 0, 'RP')",
            "INSERT INTO TALQO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (101, "
            "1)",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, "
            "ID_LINHA_PRODUCAO, DESCRICAO, DATA_PROGRAMACAO) VALUES (500, 1, 1, 1, 'TRASEIRO "
            "03/03/2025', TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE_PRODUZIR, TIPO_UNIDADE, DATA_PRODUCAO, DATA_ETIQUETA, "
            "SITUACAO) VALUES (900, 500, 1001, 40, 'U', TO_DATE('03/03/2025', 'DD/MM/YYYY'), "
            "TO_DATE('03/03/2025', 'DD/MM/YYYY'), 'C')",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, "
            "ID_TABELA_PCP, DATA) VALUES (700, 1, 500, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, "
            "DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO, TARA_GANCHEIRA, TARA_CARRETILHA, "
            "TARA_BALANCIM, TARA_GANCHEIRA_PRODUTO, TARA_CARRETILHA_PRODUTO) VALUES (700, 9001, "
            "TO_DATE('03/03/2025 08:15:00', 'DD/MM/YYYY HH24:MI:SS'), 1, 'OPERADOR', 62.4, 2.35, "
            "1.15, 3.8, 0.85, 0.4)",
            "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, "
            "DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO, TARA_GANCHEIRA, TARA_CARRETILHA, "
            "TARA_BALANCIM, TARA_GANCHEIRA_PRODUTO, TARA_CARRETILHA_PRODUTO) VALUES (700, 9001, "
            "TO_DATE('03/03/2025 23:59:55', 'DD/MM/YYYY HH24:MI:SS'), 1, 'OPERADOR', 58.1, 2.6, "
            "1.15, 3.8, 0.85, 0.4)",
            "INSERT INTO TALQO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, "
            "CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, "
            "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, PRODUCAO, DATA_PRODUCAO, DATA_CANCELAMENTO, "
            "CANCELADO, REPROCESSAMENTO, REIMPRESSAO, ID_LOTE_ANTERIOR, EXPEDIDO, PESO, "
            "TARA_TOTAL, QUANTIDADE) VALUES (1, 1001, 101, 1, 500, 900, 1, 1, 1, "
            "TO_DATE('03/03/2025', 'DD/MM/YYYY'), NULL, 0, 0, 1, NULL, 1, 18.25, 1.05, 14)",
            "INSERT INTO TALQO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, "
            "CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, "
            "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, PRODUCAO, DATA_PRODUCAO, DATA_CANCELAMENTO, "
            "CANCELADO, REPROCESSAMENTO, REIMPRESSAO, ID_LOTE_ANTERIOR, EXPEDIDO, PESO, "
            "TARA_TOTAL, QUANTIDADE) VALUES (2, 1001, 101, 3, 500, 900, 1, NULL, 0, "
            "TO_DATE('03/03/2025', 'DD/MM/YYYY'), NULL, 0, 1, 0, 1, 0, 17.9, 1.05, 13)",
            "INSERT INTO TALQO_PCP.LOTE_ENTRADA_ESTORNO (SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
            "ID_PARAMETRO_LOTE, ID_TABELA_PCP, ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, PRODUCAO, "
            "DATA_PRODUCAO, DATA_ESTORNO, DATA_CANCELAMENTO, REPROCESSAMENTO, ID_LOTE_ANTERIOR, "
            "PESO, TARA_TOTAL, QUANTIDADE) VALUES (1001, 101, 1, 500, 1, 1, 1, "
            "TO_DATE('03/03/2025', 'DD/MM/YYYY'), TO_DATE('05/03/2025 10:00:00', 'DD/MM/YYYY "
            "HH24:MI:SS'), NULL, 0, NULL, 19.1, 1.1, 15)",
            "INSERT INTO TALQO_PCP.PESAGEM_PRODUTO (SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
            "CODIGO_EMPRESA, DATA_MOVIMENTO, DATA_ESTORNO, PESO, TARA, QUANTIDADE_PECAS) VALUES "
            "(1001, 1, 1, TO_DATE('03/03/2025 23:59:58', 'DD/MM/YYYY HH24:MI:SS'), NULL, 35.2, "
            "3.1, 1)",
            "INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
            "CODIGO_ALMOXARIFADO, CODIGO_TIPO_MOVIMENTACAO, DATA_SALDO, QUANTIDADE, QUANTIDADE2) "
            "VALUES (1, 'M4001', 101, 110, TO_DATE('03/03/2025', 'DD/MM/YYYY'), 1520.5, 0)",
            "INSERT INTO TALQO_PCP.INVENTARIO_CANCELADAS (ID_LOTE_ENTRADA) VALUES (1)",
            "INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) VALUES (1001, "
            "TO_DATE('03/03/2025', 'DD/MM/YYYY'), 64.9)",
    };
}

using Row = QVector<Value>;

// Runs a query with named values and returns every row.
inline QVector<Row> rows(talqo::engine::Connection &connection, const QString &sql,
                         const QHash<QString, Value> &bindings = {})
{
    // A fresh statement is prepared on each call, so no bindings or cursor position carry over
    // from an earlier query.
    auto statement = connection.prepare(sql);
    // Values are bound by name, so the arbitrary order of the hash does not matter. Binding has to
    // be finished before execute, which runs the query with these values. With the default empty
    // hash the loop does nothing, which suits a query without parameters.
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        statement->bind(it.key(), it.value());
    statement->execute();
    // The whole result is held in memory, which fits the small plant. A query that finds nothing
    // gives an empty vector, so a test can check the row count directly.
    QVector<Row> all;
    // The cursor starts before the first row: next has to be called once before any value is read,
    // and its false result ends the loop.
    while (statement->next()) {
        Row row;
        // Columns are numbered from 0 in the order of the select list, so a test reads the second
        // selected column as row[1].
        for (int c = 0; c < statement->columnCount(); ++c)
            row << statement->value(c);
        all << row;
    }
    return all;
}

// The one value of a one-row, one-column query.
inline Value single(talqo::engine::Connection &connection, const QString &sql,
                    const QHash<QString, Value> &bindings = {})
{
    // Fetches the complete result even though one cell is wanted. Further rows or columns are
    // ignored without complaint, so a query that may match several rows needs its own ORDER BY for
    // a stable answer.
    const QVector<Row> all = rows(connection, sql, bindings);
    // The row list is tested before its first row is looked at, since first() must not be called
    // on an empty vector. No row at all and a row holding NULL both come back as a null value;
    // where a test has to tell them apart, it should call rows and check the count.
    return all.isEmpty() || all.first().isEmpty() ? Value::null() : all.first().first();
}

// A value as a QVariant, so that QCOMPARE can show it: numbers as double, text as text.
inline QVariant plain(const Value &v)
{
    // Which member of the value is read depends on its kind. There is no default branch, so a
    // compiler with switch warnings on can point here when a kind is added to the enum.
    switch (v.kind) {
    case Value::Kind::Null:
        // An invalid QVariant, which is distinct from one holding an empty string or 0.
        return {};
    case Value::Kind::Integer:
        // Widened to double so that a test need not know whether the engine delivered a count as
        // integer or real: 14 and 14.0 both become 14.0. Whole numbers beyond 2^53 may lose their
        // last digits.
        return double(v.integer);
    case Value::Kind::Real:
    // Dates share the numeric member with reals, so a date comes out as a plain number, not as a
    // QDate or a text. An expected date has to be given in that same numeric form.
    case Value::Kind::Date:
        return v.real;
    case Value::Kind::Text:
        return v.text;
    }
    // Reached only if kind holds a value outside the cases above; the result then looks the same
    // as for NULL.
    return {};
}

} // namespace suitetest
