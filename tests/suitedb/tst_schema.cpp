// The suite schema: every object and column the module reads exists, and the module's statements
// run on it with the results a user would expect.

#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include "EngineError.h"

#include <QTest>

using namespace talqo;
using namespace suitetest;

namespace {

// Turns a test-table cell into an engine value by the type the QVariant holds. The literal in a
// data row therefore decides how a parameter is bound: 500.0 goes in as a real, "500" as text.
Value toValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Value::fromInteger(v.toLongLong());
    case QMetaType::Double:
        return Value::fromReal(v.toDouble());
    // Dates become a day number counted from 30/12/1899, so 03/03/2025 is passed as 45719.
    case QMetaType::QDate:
        return Value::fromDate(QDate(1899, 12, 30).daysTo(v.toDate()));
    case QMetaType::QString:
        return Value::fromText(v.toString());
    // A type without a case above, such as bool, is bound as null and raises no error. Add a case
    // before using a new type in a data row.
    default:
        return Value::null();
    }
}

// Map keys are parameter names without the colon, so the key "1" serves the placeholder :1. The
// names are copied as written, with no change of case.
QHash<QString, Value> toBindings(const QVariantMap &map)
{
    QHash<QString, Value> all;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        all.insert(it.key(), toValue(it.value()));
    return all;
}

// Strips engine rows down to plain variants, keeping row and column order, so they can be compared
// with the literals in the data tables.
QList<QVariantList> plainRows(const QVector<Row> &all)
{
    QList<QVariantList> out;
    for (const Row &row : all) {
        QVariantList r;
        for (const Value &v : row)
            r << plain(v);
        out << r;
    }
    return out;
}

// Renders rows as text, one line per row with cells joined by " | ". The row {1.0, "1 - SALA A"}
// becomes "1 | 1 - SALA A". Whole numbers lose their ".0", so a comparison made on this text
// checks values and not the numeric type behind them.
QString describe(const QList<QVariantList> &rows)
{
    QStringList lines;
    for (const QVariantList &row : rows) {
        QStringList cells;
        // Nulls get a visible marker, so a null cell reads differently from an empty text in a
        // failure message.
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines.join(QLatin1Char('\n'));
}

constexpr double ServerClock = 45719.5; // 03/03/2025 12:00

} // namespace

// Qt Test calls the private slots in turn, and a slot named with _data fills the table that its
// partner then runs through row by row. The tests build their own SuiteFixture for each run, so
// inserts, session settings and bound values need no clean-up. A fixture given smallPlant() holds
// sample plant rows, while one without it holds the schema alone. Statements go through the
// fixture's connection, and results are reduced to plain values before they are compared.
class TestSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the server objects are registered before
    // any fixture is built.
    void initTestCase() { suitedb::registerServerObjects(); }

    // Each row pairs an object with a comma-separated column list that is pasted straight into a
    // SELECT. The check counts commas, so list plain column names only: an expression such as
    // NVL(A, 0) would add a comma and spoil the expected count.
    void objectHasColumns_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("columns");
        QTest::newRow("company grants") << "TALQO.USUARIO_EMPRESA"
                                        << "USUARIO, CODIGO_EMPRESA";
        // Several statements below use this object as IN (SELECT * FROM ...), which is valid only
        // while it has exactly one column. Adding a second would break them even though this row
        // would still pass.
        QTest::newRow("permitted companies") << "TALQO.EMPRESAS_PERMITIDAS"
                                             << "CODIGO_EMPRESA";
        QTest::newRow("session values") << "talqo.talqo_session"
                                        << "name, c_value, n_value";
        QTest::newRow("key lists") << "TALQO.CLAUSULA_IN"
                                   << "CHAVE, NUMERO, CARACTER, DATA";
        QTest::newRow("companies") << "TALQO_FIS.EMPRESA"
                                   << "CODIGO_EMPRESA, RAZAO_SOCIAL";
        QTest::newRow("accounting inconsistencies")
                << "TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                << "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";
        // The table's own key, ID_PESAGEM_DESOSSA, is left out here and read in
        // addedKeysComeFromSequences instead. The same goes for the keys of the product weighings
        // and of the reversed lots.
        QTest::newRow("deboning weighings")
                << "TALQO_PEC.PESAGEM_DESOSSA"
                << "ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, "
                   "USUARIO, PESO, "
                   "TARA_GANCHEIRA, TARA_CARRETILHA, TARA_BALANCIM, TARA_GANCHEIRA_PRODUTO, "
                   "TARA_CARRETILHA_PRODUTO, ID_LOTE_ENTRADA";
        QTest::newRow("production orders")
                << "TALQO_PCP.ORDEM_PRODUCAO"
                << "ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA";
        QTest::newRow("production tables") << "TALQO_PCP.TABELA_PCP"
                                           << "ID_TABELA_PCP, ID_FAMILIA, ID_LINHA_PRODUCAO, "
                                              "CODIGO_EMPRESA, DESCRICAO, DATA_PROGRAMACAO";
        QTest::newRow("production table items")
                << "TALQO_PCP.ITEM_TABELA_PCP"
                << "ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE_PRODUZIR, "
                   "TIPO_UNIDADE, DATA_PRODUCAO, DATA_ETIQUETA, SITUACAO";
        QTest::newRow("families")
                << "TALQO_PCP.FAMILIA"
                << "ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, RENDIMENTO_TOTAL, ATIVO";
        QTest::newRow("products")
                << "TALQO_VEN.PRODUTO"
                << "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ID_GRUPO, CODIGO_MATERIAL";
        QTest::newRow("user lines") << "TALQO_PCP.USUARIO_LINHA_PRODUCAO"
                                    << "ID_LINHA_PRODUCAO, USUARIO";
        QTest::newRow("production lines")
                << "TALQO_PCP.LINHA_PRODUCAO"
                << "ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO";
        QTest::newRow("production locations") << "TALQO_PCP.LOCAL_PRODUCAO"
                                              << "ID_LOCAL_PRODUCAO, DESCRICAO";
        QTest::newRow("locations setting") << "TALQO_PCP.PARAMETROS"
                                           << "CODIGO_EMPRESA, PRODUCAO_POR_LOCAL";
        QTest::newRow("product costs") << "TALQO_PCP.CUSTO_PRODUTO"
                                       << "SEQUENCIAL_PRODUTO, DATA, VALOR";
        QTest::newRow("labelled lots")
                << "TALQO_PCP.LOTE_ENTRADA"
                << "ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, "
                   "ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, "
                   "PRODUCAO, "
                   "DATA_PRODUCAO, DATA_CANCELAMENTO, CANCELADO, REPROCESSAMENTO, REIMPRESSAO, "
                   "ID_LOTE_ANTERIOR, EXPEDIDO, PESO, TARA_TOTAL, QUANTIDADE";
        QTest::newRow("reversed lots")
                << "TALQO_PCP.LOTE_ENTRADA_ESTORNO"
                << "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, "
                   "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, PRODUCAO, DATA_PRODUCAO, DATA_ESTORNO, "
                   "DATA_CANCELAMENTO, REPROCESSAMENTO, ID_LOTE_ANTERIOR, PESO, TARA_TOTAL, "
                   "QUANTIDADE";
        // The name is in lower case here and in upper case in addedKeysComeFromSequences. Unquoted
        // names must reach the same table whatever their case.
        QTest::newRow("product weighings") << "talqo_pcp.pesagem_produto"
                                           << "SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
                                              "CODIGO_EMPRESA, DATA_MOVIMENTO, DATA_ESTORNO, "
                                              "PESO, TARA, QUANTIDADE_PECAS";
        QTest::newRow("stock ledger") << "TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE"
                                      << "CODIGO_MATERIAL, SEQUENCIAL_MATERIAL, "
                                         "CODIGO_ALMOXARIFADO, CODIGO_TIPO_MOVIMENTACAO, "
                                         "DATA_SALDO, QUANTIDADE, QUANTIDADE2";
        QTest::newRow("warehouses") << "TALQO_MAT.ALMOXARIFADO"
                                    << "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA";
        QTest::newRow("lot parameters")
                << "TALQO_PCP.PARAMETRO_LOTE"
                << "ID_PARAMETRO_LOTE, ORIGEM, RENDIMENTO, SOBRA_PRODUCAO, OPERACAO";
        QTest::newRow("product groups")
                << "TALQO_PCP.GRUPO"
                << "ID_GRUPO, ID_FAMILIA, APURACAO_RENDIMENTO, CODIGO_TIPO_MOVIMENTACAO";
        QTest::newRow("cancelled by inventory") << "TALQO_PCP.INVENTARIO_CANCELADAS"
                                                << "ID_LOTE_ENTRADA";
        QTest::newRow("server messages") << "TALQO.MENSAGEM_ERRO"
                                         << "CODIGO_ERRO, MENSAGEM";
    }
    // Works on an empty schema, since only the names have to resolve and no plant rows are needed.
    void objectHasColumns()
    {
        QFETCH(QString, object);
        QFETCH(QString, columns);
        suitedb::SuiteFixture db;
        // The condition 1 = 0 is false for every row, so the statement exercises the object and
        // column names without depending on data.
        auto statement = db.connection().prepare(
                QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columns, object));
        statement->execute();
        QVERIFY(!statement->next());
        // Columns number one more than the commas between them: "USUARIO, CODIGO_EMPRESA" has one
        // comma and must give two columns.
        QCOMPARE(statement->columnCount(), columns.count(QLatin1Char(',')) + 1);
    }

    // Keys that the module's statements never name come from the tables' sequences.
    void addedKeysComeFromSequences_data()
    {
        // Each query reads only the key column, and the expected list holds the keys in the order
        // the query returns them.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantList>("keys");
        // Two weighings are expected, so ORDER BY 1 is needed to fix their order. The queries
        // below expect a single row and do without it.
        QTest::newRow("deboning weighings")
                << "SELECT ID_PESAGEM_DESOSSA FROM TALQO_PEC.PESAGEM_DESOSSA ORDER BY 1"
                << QVariantList {1.0, 2.0};
        QTest::newRow("product weighings")
                << "SELECT ID_PESAGEM_PRODUTO FROM TALQO_PCP.PESAGEM_PRODUTO" << QVariantList {1.0};
        QTest::newRow("stock movements")
                << "SELECT ID_MOVIMENTO_ESTOQUE FROM TALQO_MAT.MOVIMENTO_ESTOQUE"
                << QVariantList {1.0};
        QTest::newRow("reversed lot takes the lots' next number")
                << "SELECT ID_LOTE_ENTRADA FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO"
                << QVariantList {1.0};
    }
    // The whole list is compared, so a missing or surplus row fails the test just as a wrong
    // number does. Adding rows of these tables to smallPlant() means extending the expected keys.
    void addedKeysComeFromSequences()
    {
        QFETCH(QString, query);
        QFETCH(QVariantList, keys);
        suitedb::SuiteFixture db(smallPlant());
        QVariantList actual;
        for (const Row &row : rows(db.connection(), query))
            actual << plain(row.first());
        QCOMPARE(actual, keys);
    }

    // Each row gives statements to run first, the statement under test, its bindings, whether row
    // order counts, and the expected rows. Set the order flag to false when several rows are
    // expected from a statement without ORDER BY, because their order is then not defined.
    void quotedStatementRuns_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("bindings");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QList<QVariantList>>("expected");

        // Kept apart because only some rows need it. It runs as a setup statement, on the same
        // connection as the query that depends on it.
        const QString nls = QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;");

        QTest::newRow("company name")
                << QStringList {}
                << "select RAZAO_SOCIAL NOME from TALQO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"
                << QVariantMap {{"empresa", 1.0}} << true
                << QList<QVariantList> {{QString::fromUtf8("Frigorífico Boi Dourado")}};
        QTest::newRow("session user") << QStringList {} << "select user \"USER\" from dual"
                                      << QVariantMap {} << true << QList<QVariantList> {{"TESTE"}};
        // The code is bound as the text "10", while the column holds a number, as the family
        // lookup list below shows. The comparison has to convert the text for the row to be found.
        QTest::newRow("family description by code bound as text")
                << QStringList {}
                << "SELECT DESCRICAO FROM TALQO_PCP.FAMILIA WHERE CODIGO_FAMILIA = :1"
                << QVariantMap {{"1", "10"}} << true << QList<QVariantList> {{"DESOSSA TRASEIRO"}};
        // Family 20 exists but has ATIVO 0, so the added condition removes it and the right answer
        // is no rows. The line break before AND is part of what is tested.
        QTest::newRow("lookup with an extra condition on its own line")
                << QStringList {}
                << "SELECT DESCRICAO FROM TALQO_PCP.FAMILIA WHERE CODIGO_FAMILIA = :1\r\nAND "
                   "(ATIVO = 1)"
                << QVariantMap {{"1", "20"}} << true << QList<QVariantList> {};
        QTest::newRow("production order check")
                << QStringList {}
                << "SELECT ID_TABELA_PCP FROM TALQO_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :1"
                << QVariantMap {{"1", "500"}} << true << QList<QVariantList> {{500.0}};
        QTest::newRow("production order description")
                << QStringList {}
                << "SELECT DESCRICAO FROM TALQO_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :1"
                << QVariantMap {{"1", "500"}} << true
                << QList<QVariantList> {{"TRASEIRO 03/03/2025"}};
        // The company set by the block has to survive until the later select, which shows that
        // package state lives as long as the session.
        QTest::newRow("current company after a connect")
                << QStringList {nls, "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(2); END;"}
                << "select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual" << QVariantMap {} << true
                << QList<QVariantList> {{2.0}};
        // The date comes back as its day number with the time as a fraction, not as formatted
        // text. It is predictable only because the test replaces the session clock.
        QTest::newRow("server clock")
                << QStringList {} << "SELECT SYSDATE \"Data\" FROM DUAL" << QVariantMap {} << true
                << QList<QVariantList> {{ServerClock}};
        // The rows are inserted with n_value 2 before 1, so the expected order can only come from
        // ORDER BY. In LIKE the asterisk is an ordinary character and only % is a wildcard, so
        // 'X*BDE*' does not match; with n_value 0 it would otherwise come first. Because of select
        // *, the expected cells also pin the table's column order: name, c_value, n_value.
        QTest::newRow("connection parameters in n_value order")
                << QStringList {"insert into talqo.talqo_session (name, c_value, n_value) values "
                                "('*BDE*LANGUAGE', '3', 2)",
                                "insert into talqo.talqo_session (name, c_value, n_value) values "
                                "('*BDE*USER NAME', 'abc', 1)",
                                "insert into talqo.talqo_session (name, c_value, n_value) values "
                                "('X*BDE*', 'no', 0)"}
                << "select * from talqo.talqo_session where name like '*BDE*%' order by n_value"
                << QVariantMap {} << true
                << QList<QVariantList> {{"*BDE*USER NAME", "abc", 1.0},
                                        {"*BDE*LANGUAGE", "3", 2.0}};
        QTest::newRow("message of a known server error")
                << QStringList {} << "select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual"
                << QVariantMap {{"1", "ORA-00942: table or view does not exist"}} << true
                << QList<QVariantList> {
                           {QString::fromUtf8("Tabela ou visão inexistente no banco de dados.")}};
        // The entry dated 04/03 is registered before the one dated 03/03, so sorting by date must
        // swap them and put key 78 first. The dates use TO_DATE with an explicit format, so this
        // row needs no session date setting. The last block runs after both registrations, and the
        // listing must still show both.
        QTest::newRow("inconsistency listing")
                << QStringList {"BEGIN "
                                "TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, "
                                "TO_DATE('04/03/2025','DD/MM/YYYY'), 77, 'NF SAIDA', '000123', "
                                "'Conta contábil não informada'); END;",
                                "BEGIN "
                                "TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, "
                                "TO_DATE('03/03/2025','DD/MM/YYYY'), 78, 'NF ENTRADA', '000045', "
                                "'Centro de custo inativo'); END;",
                                "BEGIN  "
                                "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"}
                << "select i.CHAVE, i.ESPECIE,\r\n       substr(i.descricao_erro, 1, 250) "
                   "descricao\r\n"
                   "  from talqo_fis.inconsistencia_contabilizacao i\r\norder by i.data,\r\n       "
                   "  i.especie"
                << QVariantMap {} << true
                << QList<QVariantList> {
                           {78.0, "NF ENTRADA", "Centro de custo inativo"},
                           {77.0, "NF SAIDA", QString::fromUtf8("Conta contábil não informada")}};
        // TO_CHAR with '09' leaves a leading blank for the sign, so company 1 reads " 01 - ...".
        // The sort is on that text, and a blank comes before "<", which is why "< Todas >" ends up
        // last here.
        QTest::newRow("company list of the user's companies")
                << QStringList {}
                << "select codigo_empresa, to_char(codigo_empresa,'09')||' - '||razao_social "
                   "razao_social\r\n"
                   "  from talqo_fis.empresa\r\n where codigo_empresa in (select codigo_empresa "
                   "from talqo.empresas_permitidas)\r\n"
                   "union\r\nselect 0, '< Todas >' from dual\r\norder by 2"
                << QVariantMap {} << true
                << QList<QVariantList> {{1.0, QString::fromUtf8(" 01 - Frigorífico Boi Dourado")},
                                        {2.0, " 02 - FRIGOSUL ALIMENTOS"},
                                        {0.0, "< Todas >"}};
        // Shared by the next two rows. The parameter appears twice in the DECODE but is bound once
        // by name. With 0 the DECODE returns the line's own company, so the condition holds for
        // each line that has one; with 2 it compares against 2. The "<Todas>" entry comes from the
        // second half of the UNION, untouched by the filters, so it is present whatever company is
        // chosen. It sorts first because "<" comes before "D".
        const QString lineList
                = QStringLiteral("select l.id_linha_producao, l.descricao\r\n"
                                 "  from talqo_pcp.linha_producao l, talqo_fis.empresa e, "
                                 "talqo_pcp.usuario_linha_producao ul\r\n"
                                 " where e.codigo_empresa = l.codigo_empresa\r\n"
                                 "   and ul.id_linha_producao = l.id_linha_producao\r\n"
                                 "   and ul.usuario = user\r\n"
                                 "   and talqo.permissao_empresa(l.codigo_empresa) = 1\r\n"
                                 "   and l.tipo_processo = 'D'\r\n"
                                 "   and l.codigo_empresa = "
                                 "decode(:codigo_empresa,0,l.codigo_empresa,:codigo_empresa)\r\n"
                                 "union\r\nselect 0, '<Todas>' from dual\r\norder by 2");
        QTest::newRow("deboning lines of the user in permitted companies")
                << QStringList {} << lineList << QVariantMap {{"codigo_empresa", 0.0}} << true
                << QList<QVariantList> {
                           {0.0, "<Todas>"}, {1.0, "DESOSSA 01"}, {3.0, "DESOSSA SUL"}};
        QTest::newRow("deboning lines of one company")
                << QStringList {} << lineList << QVariantMap {{"codigo_empresa", 2.0}} << true
                << QList<QVariantList> {{0.0, "<Todas>"}, {3.0, "DESOSSA SUL"}};
        // This list sorts by the number and not by the text, so the added 0 entry comes first. The
        // concatenation must write the key as "1", without a decimal part.
        QTest::newRow("production locations")
                << QStringList {}
                << "select id_local_producao, (ID_LOCAL_PRODUCAO||' - '||DESCRICAO) descricao\r\n"
                   "  from talqo_pcp.local_producao\r\nunion\r\nselect 0, '<0> < Todos >' from "
                   "dual\r\norder by 1"
                << QVariantMap {} << true
                << QList<QVariantList> {
                           {0.0, "<0> < Todos >"}, {1.0, "1 - SALA A"}, {2.0, "2 - SALA B"}};
        // NVL replaces a null only in a row that exists. The three rows below cover the distinct
        // outcomes: a stored 1, a stored null read as 0, and no row at all.
        const QString locationsSetting = QStringLiteral(
                "select nvl(p.producao_por_local,0) producao_por_local\r\n"
                "  from talqo_pcp.parametros p\r\n where p.codigo_empresa = :codigo_empresa");
        QTest::newRow("company working by location")
                << QStringList {} << locationsSetting << QVariantMap {{"codigo_empresa", 1.0}}
                << true << QList<QVariantList> {{1.0}};
        QTest::newRow("company with a null locations setting")
                << QStringList {} << locationsSetting << QVariantMap {{"codigo_empresa", 2.0}}
                << true << QList<QVariantList> {{0.0}};
        // A company without a settings row gives an empty result and not 0, so code reading this
        // statement has to handle both.
        QTest::newRow("company without settings")
                << QStringList {} << locationsSetting << QVariantMap {{"codigo_empresa", 3.0}}
                << true << QList<QVariantList> {};
        // There is no ORDER BY, so the order flag is false and both sides are sorted before the
        // comparison.
        QTest::newRow("family lookup list")
                << QStringList {}
                << "select codigo_familia \"Código\", descricao \"Descrição\", rendimento_total "
                   "\"Rendimento %\", ativo\r\n"
                   "  from talqo_pcp.familia"
                << QVariantMap {} << false
                << QList<QVariantList> {{10.0, "DESOSSA TRASEIRO", 79.5, 1.0},
                                        {20.0, "DESOSSA DIANTEIRO", 73.5, 0.0}};
        // The quoted dates are plain text compared with a date column, so they rely on the session
        // format set up by the NLS block. DECODE(0, 0, x, 0) yields x, which turns each filter
        // into x = x. Around nullable columns NVL is needed as well, because null = null is not
        // true and orders without a line or family would drop out. The (+) keeps orders that have
        // no matching family.
        QTest::newRow("production order lookup with literal dates")
                << QStringList {nls}
                << "SELECT /*PRG #6519*/ t.ID_TABELA_PCP \"Número da OP\", t.DESCRICAO "
                   "\"Descrição\"\r\n"
                   "  FROM talqo_pcp.tabela_pcp t, talqo_pcp.familia f\r\n"
                   " WHERE t.id_Familia = f.id_familia (+)\r\n"
                   "   AND t.Data_Programacao BETWEEN '01/03/2025' AND '31/03/2025'\r\n"
                   "   AND t.codigo_empresa IN (SELECT * FROM talqo.empresas_permitidas)\r\n"
                   "   AND t.codigo_empresa = DECODE(0, 0, t.codigo_empresa, 0)\r\n"
                   "   AND nvl(t.id_linha_producao,0) = DECODE(0, 0, nvl(t.id_linha_producao,0), "
                   "0)\r\n"
                   "   AND nvl(f.codigo_familia,0) = DECODE(0, 0, nvl(f.codigo_familia,0), 0)"
                << QVariantMap {} << true << QList<QVariantList> {{500.0, "TRASEIRO 03/03/2025"}};
    }
    // Runs the setup, then the statement, and compares the two results as text.
    void quotedStatementRuns()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, bindings);
        QFETCH(bool, ordered);
        QFETCH(QList<QVariantList>, expected);

        suitedb::SuiteFixture db(smallPlant());
        // Set before any statement runs, so SYSDATE gives the same instant on every run.
        db.connection().session().clock = [] { return ServerClock; };
        // Setup shares the connection with the query, since session settings, package state and
        // inserted rows must be visible to it.
        for (const QString &statement : setup)
            db.connection().execute(statement);
        QList<QVariantList> actual = plainRows(rows(db.connection(), sql, toBindings(bindings)));
        // Expected rows are sorted as well, with the same comparison, so the data table may list
        // them in any order. The sort is textual, which would put "10" before "9"; that does no
        // harm because both sides follow it.
        if (!ordered) {
            auto byText = [](const QVariantList &a, const QVariantList &b) {
                return describe({a}) < describe({b});
            };
            std::sort(actual.begin(), actual.end(), byText);
            std::sort(expected.begin(), expected.end(), byText);
        }
        // Comparing the rendered text covers row count, order and cell values in one check, and a
        // failure shows readable rows.
        QCOMPARE(describe(actual), describe(expected));
    }

    // The statements the module writes or runs for their effect.
    void connectStatementsRun()
    {
        suitedb::SuiteFixture db(smallPlant());
        auto &c = db.connection();
        // The password is placed in the text between double quotes, because SET ROLE takes it as
        // part of the statement and not as a bind parameter.
        c.execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"%1\"")
                          .arg(suitedb::SuiteFixture::rolePassword()));
        c.execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        // The block is tried with the parameter in lower and in upper case, as the name is used
        // both in the SQL text and in bind().
        for (const QString &name : {QStringLiteral("empresa"), QStringLiteral("EMPRESA")}) {
            auto block = c.prepare(
                    QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:%1); END;").arg(name));
            block->bind(name, Value::fromReal(7));
            block->execute();
            QCOMPARE(plain(single(c,
                                  QStringLiteral(
                                          "select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual"))),
                     QVariant(7.0));
            // Binds and runs the same prepared block again, without a new prepare. Going back to 1
            // also means that the 7 read in the second pass must have been set by that pass and
            // cannot be left over from the first.
            block->bind(name, Value::fromReal(1));
            block->execute();
        }
        // Confirms that the last repeated execution took effect: without it the company would
        // still be 7.
        QCOMPARE(
                plain(single(
                        c, QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual"))),
                QVariant(1.0));
    }

    void keyListStatementsRun_data()
    {
        // The first column completes the INSERT's column list, including the closing parenthesis,
        // so its blanks are part of the statement. The second is the value to store, given as text
        // whatever the target column, and the third is the query that reads it back.
        QTest::addColumn<QString>("valueLine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QVariant>("expected");
        // The text "12,5" becomes 12.5 only when the session takes the comma as the decimal sign,
        // which the NLS block in the test must provide.
        QTest::newRow("number with decimal comma")
                << "NUMERO ) "
                << "12,5"
                << "SELECT NUMERO FROM TALQO.CLAUSULA_IN WHERE CHAVE = 0" << QVariant(12.5);
        // The code must come back as the text "1001", not as a number.
        QTest::newRow("product code as text")
                << "CARACTER ) "
                << "1001"
                << "SELECT CARACTER FROM TALQO.CLAUSULA_IN WHERE CHAVE = 0"
                << QVariant(QStringLiteral("1001"));
        // Reading back with an explicit format shows the time as well, proving that a date given
        // without one is stored as midnight.
        QTest::newRow("date") << "DATA )"
                              << "03/03/2025"
                              << "SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM "
                                 "TALQO.CLAUSULA_IN WHERE CHAVE = 0"
                              << QVariant(QStringLiteral("03/03/2025 00:00:00"));
    }
    void keyListStatementsRun()
    {
        QFETCH(QString, valueLine);
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(QVariant, expected);
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        // Has to come before the insert, whose text values are converted to number or date under
        // the session's settings.
        c.execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        // Plants an old row under key 0. If the DELETE below failed to remove it, the read-back
        // would find two rows and the size check would fail.
        c.execute(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 99)"));

        auto clear = c.prepare(QStringLiteral("DELETE TALQO.CLAUSULA_IN WHERE CHAVE = :Chave"));
        clear->bind(QStringLiteral("Chave"), Value::fromInteger(0));
        clear->execute();
        // The pieces join into "( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )", with line breaks
        // between them. Only the column name changes from one data row to the next.
        auto insert = c.prepare(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN ( CHAVE , \r\n")
                                + valueLine + QStringLiteral("\r\nVALUES ( :CHAVE , :DADOS )\r\n"));
        insert->bind(QStringLiteral("CHAVE"), Value::fromInteger(0));
        // Bound as text in all cases, so the conversion is left to the type of the target column.
        insert->bind(QStringLiteral("DADOS"), Value::fromText(text));
        insert->execute();

        const QVector<Row> all = rows(c, readBack);
        // QCOMPARE leaves the function on failure, so first() below is never called on an empty
        // list.
        QCOMPARE(all.size(), 1);
        QCOMPARE(plain(all.first().first()), expected);
    }

    // Inserts one name that starts with the marker and one that merely contains it, then deletes
    // by prefix. The count of 1 also relies on a new fixture having no session rows of its own.
    void parameterRowsAreReadThenDeleted()
    {
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        c.execute(QStringLiteral("insert into talqo.talqo_session (name, c_value, n_value) values "
                                 "('*BDE*LANGUAGE', '1', 1)"));
        c.execute(QStringLiteral("insert into talqo.talqo_session (name, c_value, n_value) values "
                                 "('OUTRO*BDE*', 'x', 2)"));
        // The pattern has % only at its end, so the marker must start the name: '*BDE*LANGUAGE'
        // goes and 'OUTRO*BDE*' stays.
        c.execute(QStringLiteral("delete talqo.talqo_session where name like '*BDE*%'"));
        QCOMPARE(plain(single(c, QStringLiteral("select count(*) from talqo.talqo_session"))),
                 QVariant(1.0));
        QCOMPARE(plain(single(c, QStringLiteral("select name from talqo.talqo_session"))),
                 QVariant(QStringLiteral("OUTRO*BDE*")));
    }

    // Column names and filters of the result-set statements, each on the tables it reads.
    void resultSetFragmentsRun_data()
    {
        // The number called count is whatever single figure the statement returns; for two rows it
        // is an average or a sum.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("count");
        // Used by the entry weighings only, and it needs the aliases O, T and F in the statement
        // it is appended to. A bound 0 makes each line compare a column with itself and so
        // switches that filter off. NVL keeps rows whose line or family code is null.
        const QString filters = QStringLiteral(
                "   AND O.CODIGO_EMPRESA           = "
                "DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:CODIGO_EMPRESA)\r\n"
                "   AND nvl(T.ID_LINHA_PRODUCAO,0) = "
                "DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)\r\n"
                "   AND nvl(F.CODIGO_FAMILIA,0)    = "
                "DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)\r\n");
        // TRUNC(:DATA_FINAL)+0.9999 ends the period at 0.9999 of a day, 86391.36 seconds, or just
        // after 23:59:51. Of the two weighings that addedKeysComeFromSequences finds in the table,
        // one lies beyond that limit, so the count is 1. Widening the bound would change the
        // figure.
        QTest::newRow("entry weighings of the period, the last one after 23:59:51")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA P, "
                                  "TALQO_PCP.ORDEM_PRODUCAO O, TALQO_FIS.EMPRESA E,\r\n"
                                  "       TALQO_PCP.FAMILIA F, TALQO_VEN.PRODUTO R, "
                                  "TALQO_PCP.TABELA_PCP T, TALQO_PCP.USUARIO_LINHA_PRODUCAO UL\r\n"
                                  " WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA\r\n"
                                  "   AND O.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                                  "TALQO.EMPRESAS_PERMITIDAS EP)\r\n"
                                  "   AND P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO AND "
                                  "O.ID_TABELA_PCP = T.ID_TABELA_PCP\r\n"
                                  "   AND F.ID_FAMILIA = T.ID_FAMILIA AND R.SEQUENCIAL_PRODUTO = "
                                  "P.SEQUENCIAL_PRODUTO\r\n"
                                  "   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO AND "
                                  "UL.USUARIO = USER\r\n"
                                  "   AND P.DATA_MOVIMENTO           BETWEEN TRUNC(:DATA_INICIAL) "
                                  "AND TRUNC(:DATA_FINAL)+0.9999\r\n"
                                  "   AND nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, "
                                  "0, nvl(P.Id_Local_Producao,0), :Id_Local_Producao)\r\n")
                        + filters
                << 1.0;
        // AVG over no rows gives null, which NVL turns into 0; the expected 64.9 shows that a cost
        // was really found for the day.
        QTest::newRow("entry product cost of the period")
                << QStringLiteral("SELECT NVL(AVG(c.VALOR),0) FROM TALQO_PCP.CUSTO_PRODUTO c\r\n"
                                  " WHERE c.SEQUENCIAL_PRODUTO = 1001 AND c.DATA BETWEEN "
                                  ":DATA_INICIAL AND :DATA_FINAL")
                << 64.9;
        // A lot counts if it was never cancelled, or was cancelled on a day after its production.
        // One cancelled on the same day still counts when CANCELADO is 1 and the lot appears among
        // the deboning weighings or the inventory cancellations. The outer join to GRUPO with
        // NVL(...,'P') also keeps products that have no group, treating them as 'P'.
        QTest::newRow("produced lots not leftover, cancelled by inventory still counted")
                << QStringLiteral(
                           "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA T, "
                           "TALQO_PCP.PARAMETRO_LOTE L, TALQO_VEN.PRODUTO P,\r\n"
                           "       TALQO_PCP.GRUPO G, TALQO_PCP.TABELA_PCP TP, TALQO_PCP.FAMILIA "
                           "F, TALQO_PCP.LINHA_PRODUCAO LP,\r\n"
                           "       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL\r\n"
                           " WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO AND "
                           "L.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE\r\n"
                           "   AND G.ID_GRUPO(+) = P.ID_GRUPO AND TP.ID_TABELA_PCP = "
                           "T.ID_TABELA_PCP\r\n"
                           "   AND F.ID_FAMILIA(+) = TP.ID_FAMILIA AND LP.ID_LINHA_PRODUCAO = "
                           "T.ID_LINHA_PRODUCAO\r\n"
                           "   AND L.ORIGEM = 'P' AND L.rendimento = 1 AND L.SOBRA_PRODUCAO = 0 "
                           "AND L.OPERACAO = 'PR'\r\n"
                           "   AND NVL(G.APURACAO_RENDIMENTO,'P') = 'P' AND T.PRODUCAO = 1\r\n"
                           "   AND UL.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO AND UL.USUARIO = "
                           "USER\r\n"
                           "   AND LP.CODIGO_EMPRESA IN (SELECT * FROM "
                           "TALQO.EMPRESAS_PERMITIDAS)\r\n"
                           "   AND T.DATA_PRODUCAO            BETWEEN :DATA_INICIAL AND "
                           ":DATA_FINAL\r\n"
                           "   AND T.ID_LINHA_PRODUCAO        = DECODE(:ID_LINHA_PRODUCAO,0, "
                           "T.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)\r\n"
                           "   AND ((T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > "
                           "T.DATA_PRODUCAO)\r\n"
                           "        OR (T.CANCELADO = 1 AND EXISTS (SELECT 1 FROM "
                           "TALQO_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_LOTE_ENTRADA = "
                           "T.ID_LOTE_ENTRADA))\r\n"
                           "        OR (T.CANCELADO = 1 AND EXISTS (SELECT 1 FROM "
                           "TALQO_PCP.INVENTARIO_CANCELADAS IC WHERE IC.ID_LOTE_ENTRADA = "
                           "T.ID_LOTE_ENTRADA)))")
                << 1.0;
        // TRUNC drops the time of the reversal. For production on 03/03, a reversal on 03/03 at
        // 15:00 becomes 03/03 and is not later, while one on 04/03 at 10:00 becomes 04/03 and is
        // counted.
        QTest::newRow("production reversed on a later day")
                << QStringLiteral("SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO T\r\n"
                                  " WHERE T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) "
                                  "AND (TRUNC(:DATA_FINAL)+0.99999)\r\n"
                                  "   AND TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO")
                << 1.0;
        // The bound 0.99999 of a day is 86399.136 seconds, so weighings up to 23:59:59 are
        // included, eight seconds more than the 0.9999 used for the entry weighings.
        QTest::newRow("product weighings up to 23:59:59") << QStringLiteral(
                "SELECT COUNT(*) FROM talqo_pcp.pesagem_produto p, TALQO_PCP.PARAMETRO_LOTE l\r\n"
                " WHERE l.id_parametro_lote = p.id_parametro_lote AND l.rendimento = 1 AND "
                "l.sobra_producao = 0\r\n"
                "   AND P.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)\r\n"
                "   AND p.data_movimento        BETWEEN trunc(:DATA_INICIAL) AND "
                "(trunc(:DATA_FINAL)+0.99999)\r\n"
                "   AND ((p.data_estorno IS NULL) OR (trunc(p.data_estorno) > p.data_movimento))")
                                                          << 1.0;
        // Joining the ledger to products on CODIGO_MATERIAL can repeat a ledger line when several
        // products share a material. Keeping N = 1 takes one quantity per SEQUENCIAL_MATERIAL, so
        // such repeats do not inflate the sum.
        QTest::newRow("stock ledger of products measured by material") << QStringLiteral(
                "SELECT SUM(QUANTIDADE) FROM (SELECT CC.QUANTIDADE,\r\n"
                "       row_number() over(PARTITION BY CC.SEQUENCIAL_MATERIAL ORDER BY "
                "cc.SEQUENCIAL_MATERIAL) N\r\n"
                "  FROM TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE CC, TALQO_VEN.PRODUTO PR, "
                "TALQO_PCP.GRUPO G, TALQO_MAT.ALMOXARIFADO A\r\n"
                " WHERE CC.CODIGO_MATERIAL = PR.CODIGO_MATERIAL AND G.ID_GRUPO = PR.ID_GRUPO\r\n"
                "   AND A.CODIGO_ALMOXARIFADO = CC.CODIGO_ALMOXARIFADO\r\n"
                "   AND CC.CODIGO_TIPO_MOVIMENTACAO = G.CODIGO_TIPO_MOVIMENTACAO AND "
                "G.APURACAO_RENDIMENTO = 'M'\r\n"
                "   AND A.CODIGO_EMPRESA IN (SELECT * FROM TALQO.EMPRESAS_PERMITIDAS)\r\n"
                "   AND CC.DATA_SALDO               BETWEEN :DATA_INICIAL AND :DATA_FINAL) WHERE N "
                "= 1") << 1520.5;
        // Both conditions matter: the lot must be flagged as reprocessed and also name a previous
        // lot. Cancellation follows the same later-day rule as the produced lots, but without the
        // inventory and deboning exceptions.
        QTest::newRow("reprocessed lots with a previous lot") << QStringLiteral(
                "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA T, TALQO_MAT.ALMOXARIFADO A\r\n"
                " WHERE A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO AND T.REPROCESSAMENTO = 1\r\n"
                "   AND T.ID_LOTE_ANTERIOR IS NOT NULL\r\n"
                "   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND "
                "(TRUNC(:DATA_FINAL) + 0.99999)\r\n"
                "   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > "
                "T.DATA_PRODUCAO))") << 1.0;
        // The inner query counts boxes for each order item and the outer SUM adds them up. An item
        // without boxes contributes 0 and is not dropped, as it would be by an inner join to the
        // lots.
        QTest::newRow("order items with produced boxes of the location") << QStringLiteral(
                "SELECT SUM((SELECT COUNT(*) FROM talqo_pcp.lote_entrada le WHERE le.producao = "
                "1\r\n"
                "   AND le.id_item_tabela_pcp = i.id_item_tabela_pcp\r\n"
                "   AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, "
                "nvl(le.Id_Local_Producao,0), :Id_Local_Producao)))\r\n"
                "  FROM talqo_pcp.item_tabela_pcp i, talqo_ven.produto pr, talqo_pcp.tabela_pcp t, "
                "talqo_pcp.familia f\r\n"
                " WHERE i.sequencial_produto = pr.sequencial_produto AND i.id_tabela_pcp = "
                "t.id_tabela_pcp\r\n"
                "   AND t.id_familia = f.id_familia(+) AND i.id_tabela_pcp = 500\r\n"
                "   AND nvl(t.id_linha_producao,0) = "
                "decode(:id_linha_producao,0,nvl(t.id_linha_producao,0),:id_linha_producao)")
                                                                         << 1.0;
    }
    void resultSetFragmentsRun()
    {
        QFETCH(QString, sql);
        QFETCH(double, count);
        suitedb::SuiteFixture db(smallPlant());
        auto statement = db.connection().prepare(sql);
        // Both ends of the period are this day, so the statements cover a single date and their
        // bounds decide what is let in at its end.
        const QDate day(2025, 3, 3);
        // The zeros stand for no filter in the DECODE conditions. The dates have no time part, so
        // a statement that uses :DATA_FINAL without adding a fraction stops at midnight.
        const QHash<QString, Value> values
                = {{"CODIGO_EMPRESA", Value::fromReal(0)},
                   {"DATA_INICIAL", Value::fromDate(QDate(1899, 12, 30).daysTo(day))},
                   {"DATA_FINAL", Value::fromDate(QDate(1899, 12, 30).daysTo(day))},
                   {"ID_LOCAL_PRODUCAO", Value::fromInteger(0)},
                   {"ID_LINHA_PRODUCAO", Value::fromReal(0)},
                   {"CODIGO_FAMILIA", Value::fromReal(0)}};
        // Binds only the parameters the statement really has; the stock ledger, for one, uses just
        // the two dates. The hash lookup is case-sensitive and gives a default Value for an
        // unknown name, so a new parameter needs an entry above, spelled as parameterNames()
        // reports it.
        for (const QString &name : statement->parameterNames())
            statement->bind(name, values.value(name));
        statement->execute();
        QVERIFY(statement->next());
        // For doubles QCOMPARE allows a tiny relative difference, so an average such as 64.9 need
        // not match to the last bit.
        QCOMPARE(statement->value(0).toDouble(), count);
    }

    // Confirms that a fixture built without smallPlant() starts with these tables empty. COUNT(*)
    // returns one row even for an empty table, so there is always a value to read.
    void schemaOnlyDatabaseHasNoPlantRows()
    {
        suitedb::SuiteFixture db;
        for (const char *table :
             {"TALQO_FIS.EMPRESA", "TALQO_PEC.PESAGEM_DESOSSA", "TALQO_PCP.LOTE_ENTRADA",
              "TALQO.USUARIO_EMPRESA", "TALQO_VEN.PRODUTO"})
            QCOMPARE(
                    plain(single(db.connection(), QStringLiteral("SELECT COUNT(*) FROM ") + table)),
                    QVariant(0.0));
    }
};

// Supplies a main() without a GUI application, as these tests need no display. The moc include
// below is required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
