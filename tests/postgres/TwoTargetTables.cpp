#include "TwoTargetTables.h"

#include <QStringList>

namespace talqo::test {

namespace {

QString quotedTable(const QString &name)
{
    return u'"' + name.split(u'.').join(QLatin1String("\".\"")) + u'"';
}

QString insertValues(const std::vector<const char *> &row, bool server)
{
    QStringList values;
    for (const char *v : row) {
        const QString value = QString::fromUtf8(v);
        if (!value.startsWith(QLatin1String("D:")))
            values << value;
        else if (server)
            values << QStringLiteral("'%1'::timestamp").arg(value.mid(2));
        else
            values << QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(value.mid(2));
    }
    return values.join(QLatin1String(", "));
}

} // namespace

const std::vector<TwoTargetTable> &twoTargetTables()
{
    static const std::vector<TwoTargetTable> tables = {
            {"TALQO_PEC.PESAGEM",
             "CREATE TABLE TALQO_PEC.PESAGEM (ID NUMBER(6), ID_LOCAL NUMBER(4), PESO NUMBER(10,3), "
             "DATA DATE, LOTE VARCHAR2(20), OBS VARCHAR2(30))",
             "CREATE TABLE \"TALQO_PEC\".\"PESAGEM\" (\"ID\" numeric(6), \"ID_LOCAL\" numeric(4), "
             "\"PESO\" numeric(10,3), \"DATA\" timestamp(0), \"LOTE\" varchar(20), \"OBS\" varchar(30))",
             {{"1", "10", "12.5", "D:2025-03-03 08:15:00", "'L1'", "'ok'"},
              {"2", "NULL", "7.25", "D:2025-03-03 23:59:55", "'L1'", "NULL"},
              {"3", "99", "0.333", "D:2025-03-04 00:00:00", "'L2'", "'x'"},
              {"4", "20", "100", "D:2025-03-05 23:59:58", "NULL", "NULL"},
              {"5", "10", "NULL", "NULL", "'L2'", "NULL"}}},
            {"TALQO_PCP.LOCAL_PRODUCAO",
             "CREATE TABLE TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO NUMBER(4), DESCRICAO VARCHAR2(30), ATIVO NUMBER(1))",
             "CREATE TABLE \"TALQO_PCP\".\"LOCAL_PRODUCAO\" (\"ID_LOCAL_PRODUCAO\" numeric(4), "
             "\"DESCRICAO\" varchar(30), \"ATIVO\" numeric(1))",
             {{"10", "'Sala 1'", "1"}, {"20", "'Sala 2'", "0"}}},
            {"TALQO_PCP.PARAMETRO",
             "CREATE TABLE TALQO_PCP.PARAMETRO (CHAVE VARCHAR2(10), VALOR VARCHAR2(20))",
             "CREATE TABLE \"TALQO_PCP\".\"PARAMETRO\" (\"CHAVE\" varchar(10), \"VALOR\" varchar(20))",
             {{"'N'", "'3'"}, {"'X'", "'abc'"}}},
    };
    return tables;
}

void loadTwoTargetTables(engine::Connection &embedded, PgTestDatabase &server)
{
    for (const TwoTargetTable &t : twoTargetTables()) {
        embedded.execute(QString::fromUtf8(t.oracle));
        server.exec(QString::fromUtf8(t.postgres));
        for (const auto &row : t.rows) {
            embedded.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                     .arg(QLatin1String(t.name), insertValues(row, false)));
            server.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                .arg(quotedTable(QLatin1String(t.name)), insertValues(row, true)));
        }
    }
}

QString oraCode(int code)
{
    return QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
}

} // namespace talqo::test
