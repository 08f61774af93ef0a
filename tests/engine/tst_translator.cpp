#include "EngineTestSupport.h"

#include <QScopeGuard>

#include "EngineError.h"
#include "OracleFunctionCatalog.h"
#include "ServerObjects.h"

#include <sqlite3.h>

using namespace talqo::engine;
using namespace talqo::engine::test;

using Bindings = QList<QPair<QString, Value>>;
Q_DECLARE_METATYPE(Bindings)

namespace {

// 01/01/2024 and 02/01/2024 12:00 as day counts.
const char *const fixture[] = {
        "CREATE TABLE TALQO.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))",
        "INSERT INTO TALQO.EMPRESA VALUES (1, 'Frigorífico Sul')",
        "INSERT INTO TALQO.EMPRESA VALUES (2, 'Frigorífico Norte')",
        "CREATE TABLE TALQO_PCP.PESAGEM (ID NUMBER PRIMARY KEY, CODIGO_EMPRESA NUMBER(4), ID_LOCAL NUMBER, "
        "PESO NUMBER(10,3), DATA DATE, OBS VARCHAR2(20))",
        "INSERT INTO TALQO_PCP.PESAGEM VALUES (1, 1, 10, 2.5, DATE '2024-01-01', 'a')",
        "INSERT INTO TALQO_PCP.PESAGEM VALUES (2, 1, NULL, 3, DATE '2024-01-01' + 1.5, NULL)",
        "INSERT INTO TALQO_PCP.PESAGEM VALUES (3, 2, 20, 4.5, NULL, 'B')",
        "CREATE TABLE TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO NUMBER, DESCRICAO VARCHAR2(30), ATIVO NUMBER(1))",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (10, 'Sala 1', 1)",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (20, 'Sala 2', 0)",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (30, 'Sala 3', 1)",
        "CREATE VIEW TALQO.EMPRESAS_PERMITIDAS AS SELECT CODIGO_EMPRESA FROM TALQO.EMPRESA WHERE CODIGO_EMPRESA = 1",
        // Keys and what they decide, for grouping.
        "CREATE TABLE TALQO.G_PRODUTO (SEQ NUMBER PRIMARY KEY, CODIGO VARCHAR2(10), DESCRICAO VARCHAR2(30))",
        "INSERT INTO TALQO.G_PRODUTO VALUES (1, 'A1', 'Alcatra')",
        "INSERT INTO TALQO.G_PRODUTO VALUES (2, 'B2', 'Picanha')",
        "CREATE TABLE TALQO.G_FAMILIA (ID NUMBER PRIMARY KEY, CODIGO NUMBER, DESCRICAO VARCHAR2(30))",
        "CREATE UNIQUE INDEX TALQO.UK_G_FAMILIA ON TALQO.G_FAMILIA (CODIGO)",
        "INSERT INTO TALQO.G_FAMILIA VALUES (1, NULL, 'Bovinos')",
        "INSERT INTO TALQO.G_FAMILIA VALUES (2, NULL, 'Suínos')",
        "INSERT INTO TALQO.G_FAMILIA VALUES (3, 7, 'Aves')",
        "CREATE TABLE TALQO.G_ITEM (PRODUTO NUMBER, FAMILIA NUMBER, PESO NUMBER)",
        "INSERT INTO TALQO.G_ITEM VALUES (1, 1, 2)",
        "INSERT INTO TALQO.G_ITEM VALUES (1, 3, 3)",
        "INSERT INTO TALQO.G_ITEM VALUES (2, 1, 7)",
        "CREATE TABLE TALQO.G_PAR (A NUMBER NOT NULL, B NUMBER NOT NULL, C VARCHAR2(5), UNIQUE (A, B))",
        "INSERT INTO TALQO.G_PAR VALUES (1, 1, 'x')",
        "INSERT INTO TALQO.G_PAR VALUES (1, 2, 'x')",
};

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT
private:
    Database m_db;
    std::unique_ptr<Connection> m_c;

    void addRow(const char *name, const char *sql, const QStringList &expected, const Bindings &b = {})
    {
        QTest::newRow(name) << QString::fromUtf8(sql) << b << expected;
    }
    void addColumns()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Bindings>("bindings");
        QTest::addColumn<QStringList>("expected");
    }

private Q_SLOTS:
    // Every function the catalog writes a call as is one a connection knows, with a number of
    // arguments it takes: a name misspelt in the catalog or a registration dropped fails here,
    // not in the one statement that happens to call it.
    void catalogFunctionsExistOnAConnection_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("arguments");
        for (const OracleFunction &f : OracleFunction::all()) {
            if (f.sqlite)
                QTest::newRow(f.name) << QString::fromLatin1(f.sqlite) << (f.starArgument ? 1 : f.minArgs);
        }
    }
    void catalogFunctionsExistOnAConnection()
    {
        QFETCH(QString, function);
        QFETCH(int, arguments);
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_c->handle(),
                                    "SELECT narg FROM pragma_function_list WHERE name = ?1", -1, &statement, nullptr),
                 SQLITE_OK);
        const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
        const QByteArray name = function.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        bool found = false;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int narg = sqlite3_column_int(statement, 0);
            found = found || narg == -1 || narg == arguments;
        }
        QVERIFY2(found, qPrintable(function));
    }

    void initTestCase()
    {
        m_c = m_db.open();
        for (const char *s : fixture)
            m_c->execute(QString::fromUtf8(s));
        ServerObjects::addFunction(QStringLiteral("TALQO.PKG_TALQO.GET_EMPRESA"),
                                   {[](Connection &, const QVector<Value> &) { return Value::fromInteger(7); }, 0, 0,
                                    ColumnType::Number});
        ServerObjects::addFunction(QStringLiteral("TALQO.PERMISSAO_EMPRESA"),
                                   {[](Connection &, const QVector<Value> &a) {
                                        return Value::fromInteger(a.value(0).toDouble() == 1 ? 1 : 0);
                                    },
                                    1, 1, ColumnType::Number});
    }

    void oracleSemantics_data()
    {
        addColumns();
        addRow("empty literal is NULL", "SELECT NVL('', 'vazio') FROM DUAL", {"vazio"});
        addRow("empty literal IS NULL", "SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", {"1"});
        addRow("empty bound text is NULL", "SELECT NVL(:t, 'nulo') FROM DUAL", {"nulo"},
               {{"T", Value::fromText(QString())}});
        addRow("concat skips NULL", "SELECT 'a' || NULL || 'b' FROM DUAL", {"ab"});
        addRow("concat of NULLs only is NULL", "SELECT NVL(NULL || NULL, 'x') FROM DUAL", {"x"});
        addRow("concat writes numbers as Oracle", "SELECT 'P' || PESO FROM TALQO_PCP.PESAGEM WHERE ID = 2", {"P3"});
        addRow("concat writes fractions as Oracle", "SELECT PESO || '' FROM TALQO_PCP.PESAGEM WHERE ID = 1", {"2.5"});
        addRow("decode matches NULL with NULL",
               "SELECT DECODE(ID_LOCAL, NULL, 'sem', 10, 'dez', 'outro') FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"dez", "sem", "outro"});
        addRow("decode without default gives NULL", "SELECT DECODE(ID, 1, 'um') FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"um", "NULL", "NULL"});
        addRow("decode filter 0 means all",
               "SELECT ID FROM TALQO_PCP.PESAGEM WHERE CODIGO_EMPRESA = DECODE(:E, 0, CODIGO_EMPRESA, :e) ORDER BY ID",
               {"1", "2", "3"}, {{"E", Value::fromReal(0)}});
        addRow("decode filter picks one",
               "SELECT ID FROM TALQO_PCP.PESAGEM WHERE CODIGO_EMPRESA = DECODE(:E, 0, CODIGO_EMPRESA, :e) ORDER BY ID",
               {"3"}, {{"E", Value::fromReal(2)}});
        addRow("nvl replaces NULL", "SELECT NVL(ID_LOCAL, 0) FROM TALQO_PCP.PESAGEM ORDER BY ID", {"10", "0", "20"});
        addRow("trunc of a date drops the time", "SELECT TRUNC(DATA) FROM TALQO_PCP.PESAGEM WHERE ID = 2", {"D:45293"});
        addRow("date plus a number is a date", "SELECT TRUNC(DATA) + 1 FROM TALQO_PCP.PESAGEM WHERE ID = 2", {"D:45294"});
        addRow("date minus date counts days",
               "SELECT DATA - DATE '2024-01-01' FROM TALQO_PCP.PESAGEM WHERE ID = 2", {"1.5"});
        addRow("to_char of a number with zeros",
               "SELECT TO_CHAR(CODIGO_EMPRESA, '00') FROM TALQO.EMPRESA WHERE CODIGO_EMPRESA = 1", {" 01"});
        addRow("to_char of a date",
               "SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM TALQO_PCP.PESAGEM WHERE ID = 2",
               {"02/01/2024 12:00:00"});
        addRow("to_date reads a format", "SELECT TO_DATE('15/12/2026', 'DD/MM/YYYY') FROM DUAL", {"D:46371"});
        addRow("dual has one row", "SELECT * FROM DUAL", {"X"});
        addRow("ascending puts NULLs last", "SELECT ID_LOCAL FROM TALQO_PCP.PESAGEM ORDER BY ID_LOCAL",
               {"10", "20", "NULL"});
        addRow("descending puts NULLs first", "SELECT ID_LOCAL FROM TALQO_PCP.PESAGEM ORDER BY ID_LOCAL DESC",
               {"NULL", "20", "10"});
        addRow("explicit NULLS FIRST", "SELECT ID_LOCAL FROM TALQO_PCP.PESAGEM ORDER BY ID_LOCAL NULLS FIRST",
               {"NULL", "10", "20"});
        addRow("window order puts NULLs last",
               "SELECT ID, ROW_NUMBER() OVER (ORDER BY ID_LOCAL) FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"1|1", "2|3", "3|2"});
        addRow("window descending puts NULLs first",
               "SELECT ID, ROW_NUMBER() OVER (ORDER BY ID_LOCAL DESC) FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"1|3", "2|1", "3|2"});
        addRow("division is exact", "SELECT 7 / 2, 4 / 2 FROM DUAL", {"3.5|2"});
        addRow("like is case-sensitive", "SELECT COUNT(*) FROM TALQO_PCP.PESAGEM WHERE OBS LIKE 'b%'", {"0"});
        addRow("like matches the case", "SELECT COUNT(*) FROM TALQO_PCP.PESAGEM WHERE OBS LIKE 'B%'", {"1"});
        addRow("like with escape", "SELECT COUNT(*) FROM DUAL WHERE 'a_b' LIKE 'a\\_b' ESCAPE '\\'", {"1"});
        addRow("upper converts accented letters", "SELECT UPPER('ção') FROM DUAL", {"ÇÃO"});
        addRow("lower converts accented letters", "SELECT LOWER('ÇÃO') FROM DUAL", {"ção"});
        addRow("sum of sums over the whole result",
               "SELECT CODIGO_EMPRESA, SUM(PESO), SUM(SUM(PESO)) OVER () FROM TALQO_PCP.PESAGEM "
               "GROUP BY CODIGO_EMPRESA ORDER BY 1",
               {"1|5.5|10", "2|4.5|10"});
        addRow("count over the whole result",
               "SELECT ID, COUNT(1) OVER () FROM TALQO_PCP.PESAGEM ORDER BY ID", {"1|3", "2|3", "3|3"});
        addRow("row_number per partition",
               "SELECT ID, row_number() over(PARTITION BY CODIGO_EMPRESA ORDER BY ID DESC) FROM TALQO_PCP.PESAGEM "
               "ORDER BY ID",
               {"1|2", "2|1", "3|1"});
        addRow("in select star of a view",
               "SELECT ID FROM TALQO_PCP.PESAGEM WHERE CODIGO_EMPRESA IN (SELECT * FROM talqo.empresas_permitidas) "
               "ORDER BY ID",
               {"1", "2"});
        addRow("not in a list", "SELECT ID FROM TALQO_PCP.PESAGEM WHERE ID NOT IN (1, 3)", {"2"});
        addRow("unqualified name found as the one SCHEMA.NAME", "SELECT COUNT(*) FROM PESAGEM", {"3"});
        addRow("schema.table.column names", "SELECT TALQO.EMPRESA.RAZAO_SOCIAL FROM TALQO.EMPRESA WHERE "
               "EMPRESA.CODIGO_EMPRESA = 2", {"Frigorífico Norte"});
        addRow("package function without parentheses", "select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual", {"7"});
        addRow("package function with parentheses", "select talqo.pkg_talqo.get_empresa() from dual", {"7"});
        addRow("server function with an argument",
               "SELECT CODIGO_EMPRESA FROM TALQO.EMPRESA WHERE TALQO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1", {"1"});
        addRow("case searched", "SELECT CASE WHEN PESO > 3 THEN 'alto' ELSE 'baixo' END FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"baixo", "baixo", "alto"});
        addRow("case simple", "SELECT CASE ID WHEN 1 THEN 'um' WHEN 2 THEN 'dois' END FROM TALQO_PCP.PESAGEM ORDER BY ID",
               {"um", "dois", "NULL"});
        addRow("between", "SELECT ID FROM TALQO_PCP.PESAGEM WHERE PESO BETWEEN 3 AND 4.5 ORDER BY ID", {"2", "3"});
        addRow("exists correlated",
               "SELECT E.CODIGO_EMPRESA FROM TALQO.EMPRESA E WHERE EXISTS (SELECT 1 FROM TALQO_PCP.PESAGEM P "
               "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.PESO > 4) ",
               {"2"});
        addRow("not exists", "SELECT COUNT(*) FROM TALQO.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM TALQO_PCP.PESAGEM P "
               "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)", {"0"});
        addRow("scalar subquery", "SELECT ID, (SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = "
               "P.ID_LOCAL) FROM TALQO_PCP.PESAGEM P ORDER BY ID", {"1|Sala 1", "2|NULL", "3|Sala 2"});
        addRow("distinct", "SELECT DISTINCT CODIGO_EMPRESA FROM TALQO_PCP.PESAGEM ORDER BY 1", {"1", "2"});
        addRow("union removes duplicates", "SELECT CODIGO_EMPRESA FROM TALQO_PCP.PESAGEM UNION SELECT CODIGO_EMPRESA "
               "FROM TALQO.EMPRESA ORDER BY 1", {"1", "2"});
        addRow("union all keeps duplicates", "SELECT 1 FROM DUAL UNION ALL SELECT 1 FROM DUAL", {"1", "1"});
        addRow("minus", "SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO MINUS SELECT ID_LOCAL FROM "
               "TALQO_PCP.PESAGEM", {"30"});
        addRow("group by having", "SELECT CODIGO_EMPRESA, COUNT(*) FROM TALQO_PCP.PESAGEM GROUP BY CODIGO_EMPRESA "
               "HAVING COUNT(*) > 1", {"1|2"});
        addRow("subquery in from with alias", "SELECT V.TOTAL FROM (SELECT SUM(PESO) TOTAL FROM TALQO_PCP.PESAGEM) V",
               {"10"});
        addRow("hint comment is skipped", "SELECT /*PRG #6519*/ COUNT(*) FROM DUAL -- fim", {"1"});
        addRow("rownum limits a plain query", "SELECT ID FROM TALQO_PCP.PESAGEM WHERE ROWNUM <= 2 AND ID > 0", {"1", "2"});
        addRow("same parameter in several cases", "SELECT :Dia + :DIA + :dia FROM DUAL", {"3"},
               {{"dia", Value::fromInteger(1)}});
        addRow("trunc of a bound date is a date", "SELECT TRUNC(:d) FROM DUAL", {"D:45293"},
               {{"D", Value::fromDate(45293.75)}});
    }

    void oracleSemantics()
    {
        QFETCH(QString, sql);
        QFETCH(Bindings, bindings);
        QFETCH(QStringList, expected);
        try {
            QCOMPARE(rows(*m_c, sql, bindings), expected);
        } catch (const EngineError &e) {
            QFAIL(qPrintable(e.text() + QLatin1String("\n") + sql));
        }
    }

    void sysdateReadsTheSessionClock()
    {
        m_c->session().clock = [] { return 46371.25; };
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")), QStringList{QStringLiteral("D:46371.25")});
        m_c->session().clock = nullptr;
    }

    void columnNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("unquoted alias upper-cased") << QStringLiteral("select id numero from talqo_pcp.pesagem")
                                                    << QStringList{"NUMERO"};
        QTest::newRow("quoted alias as written") << QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")
                                                 << QStringList{"Data"};
        QTest::newRow("alias with AS") << QStringLiteral("SELECT ID AS \"Número da OP\" FROM TALQO_PCP.PESAGEM")
                                       << QStringList{"Número da OP"};
        QTest::newRow("bare column upper-cased") << QStringLiteral("select p.peso, id from talqo_pcp.pesagem p")
                                                 << QStringList{"PESO", "ID"};
        QTest::newRow("expression named by its text")
                << QStringLiteral("SELECT count( * ), nvl(id_local, 0) FROM TALQO_PCP.PESAGEM GROUP BY ID_LOCAL")
                << QStringList{"COUNT(*)", "NVL(ID_LOCAL,0)"};
        QTest::newRow("star names come from the table") << QStringLiteral("SELECT * FROM TALQO.EMPRESA")
                                                        << QStringList{"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
        QTest::newRow("t.star and more") << QStringLiteral("SELECT E.*, 1 UM FROM TALQO.EMPRESA E")
                                         << QStringList{"CODIGO_EMPRESA", "RAZAO_SOCIAL", "UM"};
        QTest::newRow("rowid is a column of a wrapped statement")
                << QStringLiteral("SELECT * FROM (select rowid, codigo_empresa from talqo.empresa)")
                << QStringList{"ROWID", "CODIGO_EMPRESA"};
        QTest::newRow("wrapped statement keeps inner names")
                << QStringLiteral("SELECT T.*  FROM (\nselect codigo_empresa \"Código\", razao_social from talqo.empresa\n) T \n/* Clausula WHERE */\n/* Clausula ORDER BY */\n")
                << QStringList{"Código", "RAZAO_SOCIAL"};
    }

    void columnNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        auto s = m_c->prepare(sql);
        QStringList actual;
        for (int i = 0; i < s->columnCount(); ++i)
            actual << s->columnName(i);
        QCOMPARE(actual, names);
    }

    void columnTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("types");
        QTest::newRow("table columns") << QStringLiteral("SELECT ID, OBS, DATA FROM TALQO_PCP.PESAGEM") << "NTD";
        QTest::newRow("sysdate and to_date") << QStringLiteral("SELECT SYSDATE, TO_DATE('01/01/2024','DD/MM/YYYY') FROM DUAL") << "DD";
        QTest::newRow("date functions") << QStringLiteral("SELECT TRUNC(DATA), NVL(DATA, SYSDATE), MAX(DATA), DATA + 1, "
                                                          "DECODE(:F, 'A', DATA, NULL) FROM TALQO_PCP.PESAGEM GROUP BY DATA") << "DDDDD";
        QTest::newRow("numbers and texts") << QStringLiteral("SELECT COUNT(*), SUM(PESO), PESO / 2, 'a' || 'b', TO_CHAR(ID) FROM TALQO_PCP.PESAGEM GROUP BY PESO, ID") << "NNNTT";
        QTest::newRow("through a subquery") << QStringLiteral("SELECT V.D, V.N FROM (SELECT DATA D, 1 N FROM TALQO_PCP.PESAGEM) V") << "DN";
        QTest::newRow("star of a table") << QStringLiteral("SELECT * FROM TALQO_PCP.PESAGEM") << "NNNNDT";
        QTest::newRow("parameter is unknown") << QStringLiteral("SELECT :X FROM DUAL") << "?";
    }

    void columnTypes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, types);
        auto s = m_c->prepare(sql);
        QString actual;
        for (int i = 0; i < s->columnCount(); ++i) {
            switch (s->columnType(i)) {
            case ColumnType::Number: actual += u'N'; break;
            case ColumnType::Text: actual += u'T'; break;
            case ColumnType::Date: actual += u'D'; break;
            case ColumnType::Unknown: actual += u'?'; break;
            }
        }
        QCOMPARE(actual, types);
    }

    void parameterNamesAreSharedAndUpperCased()
    {
        QCOMPARE(parameterNames(QStringLiteral("select :b, :A, ':c', \":d\" /* :e */ from dual where x = :B -- :f\n and :1 = 1")),
                 (QStringList{"B", "A", "1"}));
        auto s = m_c->prepare(QStringLiteral("SELECT :Empresa + :EMPRESA FROM DUAL"));
        QCOMPARE(s->parameterNames(), QStringList{"EMPRESA"});
        QVERIFY_THROWS_EXCEPTION(EngineError, s->bind(QStringLiteral("OUTRO"), Value::fromInteger(1)));
        QVERIFY_THROWS_EXCEPTION(EngineError, s->execute()); // not all variables bound
    }

    // Where SQLite groups, a column of a table whose key is grouped by too is left out of what it
    // sorts to make the groups; the groups and their values stay the same.
    void groupingLeavesOutColumnsTheirKeyDecides_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("groupedBy"); // the SQLite text's GROUP BY terms
        QTest::newRow("a product's code and description beside its key")
                << "SELECT P.SEQ, P.CODIGO, P.DESCRICAO, SUM(I.PESO) FROM TALQO.G_PRODUTO P, "
                   "TALQO.G_ITEM I WHERE I.PRODUTO = P.SEQ GROUP BY P.CODIGO, P.SEQ, P.DESCRICAO "
                   "ORDER BY P.SEQ"
                << QStringList {"1|A1|Alcatra|5", "2|B2|Picanha|7"} << "\"P\".\"SEQ\"";
        QTest::newRow("a unique column that may be NULL is no key")
                << "SELECT F.CODIGO, F.DESCRICAO, COUNT(*) FROM TALQO.G_FAMILIA F "
                   "GROUP BY F.CODIGO, F.DESCRICAO ORDER BY 2"
                << QStringList {"7|Aves|1", "NULL|Bovinos|1", "NULL|Suínos|1"}
                << "\"F\".\"CODIGO\", \"F\".\"DESCRICAO\"";
        QTest::newRow("another table's columns stay")
                << "SELECT P.SEQ, F.DESCRICAO, COUNT(*) FROM TALQO.G_PRODUTO P, TALQO.G_ITEM I, "
                   "TALQO.G_FAMILIA F WHERE I.PRODUTO = P.SEQ AND I.FAMILIA = F.ID "
                   "GROUP BY P.SEQ, F.DESCRICAO ORDER BY 1, 2"
                << QStringList {"1|Aves|1", "1|Bovinos|1", "2|Bovinos|1"}
                << "\"P\".\"SEQ\", \"F\".\"DESCRICAO\"";
        QTest::newRow("part of a composite key decides nothing")
                << "SELECT T.A, T.C, COUNT(*) FROM TALQO.G_PAR T GROUP BY T.A, T.C ORDER BY 1, 2"
                << QStringList {"1|x|2"} << "\"T\".\"A\", \"T\".\"C\"";
        QTest::newRow("the whole composite key decides")
                << "SELECT T.A, T.B, T.C, COUNT(*) FROM TALQO.G_PAR T GROUP BY T.C, T.A, T.B "
                   "ORDER BY 1, 2"
                << QStringList {"1|1|x|1", "1|2|x|1"} << "\"T\".\"A\", \"T\".\"B\"";
        QTest::newRow("an expression of a decided column stays")
                << "SELECT P.SEQ, UPPER(P.DESCRICAO), COUNT(*) FROM TALQO.G_PRODUTO P "
                   "GROUP BY P.SEQ, UPPER(P.DESCRICAO) ORDER BY 1"
                << QStringList {"1|ALCATRA|1", "2|PICANHA|1"}
                << "\"P\".\"SEQ\", ora_upper(\"P\".\"DESCRICAO\")";
    }
    void groupingLeavesOutColumnsTheirKeyDecides()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(QString, groupedBy);
        QCOMPARE(rows(*m_c, sql), expected); // grouped by the engine in memory
        // As SQLite groups it.
        m_c->setGroupInMemory(false);
        const auto restore = qScopeGuard([this] { m_c->setGroupInMemory(true); });
        QCOMPARE(rows(*m_c, sql), expected);
        const QString text = m_c->prepare(sql)->translatedText();
        const qsizetype start = text.indexOf(QLatin1String(" GROUP BY ")) + 10;
        const qsizetype end = text.indexOf(QLatin1String(" ORDER BY "), start);
        QCOMPARE(text.mid(start, end - start), groupedBy);
    }

    void translationIsCachedPerText()
    {
        const QString sql = QStringLiteral("SELECT ID FROM TALQO_PCP.PESAGEM WHERE ID = :ID");
        auto a = m_c->prepare(sql);
        auto b = m_c->prepare(sql);
        QCOMPARE(a->translatedText(), b->translatedText());
        a->bind(QStringLiteral("ID"), Value::fromInteger(1));
        b->bind(QStringLiteral("ID"), Value::fromInteger(3));
        a->execute();
        b->execute();
        QVERIFY(a->next() && b->next());
        QCOMPARE(a->value(0), Value::fromInteger(1));
        QCOMPARE(b->value(0), Value::fromInteger(3));
    }
};

QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
