// The three entry statements of the deboning query on small suite databases: what each row holds,
// which weighings count, and how the after-open routine formats the columns.
#include "EntradaStatements.h"

#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ParameterNames.h"
#include "Query.h"
#include "Session.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"

#include <QDate>
#include <QTest>
#include <algorithm>

using namespace talqo;
using talqo::data::FieldType;
using talqo::data::Query;

namespace {

enum class Entrada { Agrupado, AgrupadoTara, Analitico };

QStringList statement(Entrada which)
{
    switch (which) {
    case Entrada::Agrupado:
        return deboning::entradaAgrupadoSql();
    case Entrada::AgrupadoTara:
        return deboning::entradaAgrupadoTaraSql();
    case Entrada::Analitico:
        return deboning::entradaAnaliticoSql();
    }
    return {};
}

const char *label(Entrada which)
{
    switch (which) {
    case Entrada::Agrupado:
        return "grouped";
    case Entrada::AgrupadoTara:
        return "tares summed";
    case Entrada::Analitico:
        return "per weighing";
    }
    return "";
}

constexpr Entrada allStatements[] = {Entrada::Agrupado, Entrada::AgrupadoTara, Entrada::Analitico};

// Registers of a small plant. User TESTE may see companies 1 and 2 and lines 1, 3 and 4 (line 4
// belongs to company 3, which TESTE is not granted); line 5 of company 1 is granted only to OUTRO.
// Orders: 700 (line 1, family 10, 03/03/2025), 701 (line 1, family 10, 04/03/2025), 702 (line 1,
// family 20, 03/03), 703 (company 2, line 3, family 10, 03/03), 704 (line 5, 03/03), 705
// (company 3, line 4, 03/03), 706 (line 1, family 10, no date).
// clang-format off
QStringList plant()
{
    return {
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Boi Dourado')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGOSUL ALIMENTOS')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'VALE DO ARAGUAIA')",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 2)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO', 3)",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO) VALUES (1, 1, 'DESOSSA 01', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO) VALUES (3, 2, 'DESOSSA SUL', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO) VALUES (4, 3, 'DESOSSA VALE', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO) VALUES (5, 1, 'DESOSSA 02', 'D')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (1, 'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (3, 'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, 'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, 'OUTRO')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (5, 'OUTRO')",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (1, 'SALA A')",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (2, 'SALA B')",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO) VALUES (1, 10, 'DESOSSA TRASEIRO')",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO) VALUES (2, 20, 'DESOSSA DIANTEIRO')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (9001, '9001', 'QUARTO TRASEIRO')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (9002, '9002', 'QUARTO DIANTEIRO')",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, ID_LINHA_PRODUCAO) VALUES (500, 1, 1, 1)",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, ID_LINHA_PRODUCAO) VALUES (501, 1, 2, 1)",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, ID_LINHA_PRODUCAO) VALUES (502, 2, 1, 3)",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, ID_LINHA_PRODUCAO) VALUES (503, 1, 1, 5)",
            "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, ID_LINHA_PRODUCAO) VALUES (504, 3, 1, 4)",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (700, 1, 500, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (701, 1, 500, TO_DATE('04/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (702, 1, 501, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (703, 2, 502, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (704, 1, 503, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (705, 3, 504, TO_DATE('03/03/2025', 'DD/MM/YYYY'))",
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, ID_TABELA_PCP, DATA) VALUES (706, 1, 500, NULL)",
    };
}
// clang-format on

// One weighing; `when` is "DD/MM/YYYY HH24:MI:SS", `local` and the tares are SQL literals.
struct Pesagem
{
    int ordem = 700;
    int produto = 9001;
    QString when = QStringLiteral("03/03/2025 08:15:00");
    QString local = QStringLiteral("1");
    double peso = 60;
    QString gancheira = QStringLiteral("2.35");
    QString carretilha = QStringLiteral("1.15");
    QString balancim = QStringLiteral("3.8");
    QString gancheiraProduto = QStringLiteral("0.85");
    QString carretilhaProduto = QStringLiteral("0.4");
    QString usuario = QStringLiteral("OPERADOR");

    QString sql() const
    {
        return QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, "
                              "SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, "
                              "PESO, TARA_GANCHEIRA, TARA_CARRETILHA, TARA_BALANCIM, "
                              "TARA_GANCHEIRA_PRODUTO, TARA_CARRETILHA_PRODUTO) VALUES (%1, %2, "
                              "TO_DATE('%3', 'DD/MM/YYYY HH24:MI:SS'), %4, '%5', %6, %7, %8, %9, "
                              "%10, %11)")
                .arg(ordem)
                .arg(produto)
                .arg(when, local, usuario, QString::number(peso), gancheira, carretilha, balancim)
                .arg(gancheiraProduto, carretilhaProduto);
    }
};

QString custo(int produto, const char *data, double valor)
{
    return QStringLiteral("INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) "
                          "VALUES (%1, TO_DATE('%2', 'DD/MM/YYYY'), %3)")
            .arg(produto)
            .arg(QLatin1String(data))
            .arg(valor);
}

// The filter record of a search, with the window's defaults but for the company and the day.
struct Filtro
{
    double empresa = 1;
    QDate inicial = QDate(2025, 3, 3);
    QDate final_ = QDate(2025, 3, 3);
    int local = 0;
    double linha = 0;
    double familia = 0;
    QString formato = QStringLiteral("S");
};

// A suite database with the plant and the given rows, and an entry result set opened on it as
// the window opens one: a connection "Data_Base" adopting a session of TESTE, the parameters
// bound by name with the search's types, the display formats set after open.
class EntradaRun
{
public:
    EntradaRun(const QStringList &rows, const QStringList &sql, const Filtro &filtro = {})
        : m_fixture(plant() + rows),
          m_session(QStringLiteral("entrada")),
          m_handle(m_fixture.connect(QLatin1String(suitedb::SuiteFixture::DefaultUser)), m_session),
          m_database(m_session)
    {
        m_database.setDatabaseName(QStringLiteral("Data_Base"));
        m_database.setHandle(&m_handle);
        m_query.setSession(m_session);
        m_query.setDatabaseName(QStringLiteral("Data_Base"));
        m_query.setAfterOpen(deboning::formatEntradaFields);
        m_query.setSql(sql);
        // Bound by the names the search asks for, with its types; a statement without a
        // parameter (a plain SELECT of a test) skips it.
        auto param = [this](const char *name) { return m_query.findParam(QLatin1String(name)); };
        if (auto *p = param("codigo_empresa"))
            p->setAsFloat(filtro.empresa);
        if (auto *p = param("data_inicial"))
            p->setAsDate(filtro.inicial);
        if (auto *p = param("data_final"))
            p->setAsDate(filtro.final_);
        if (auto *p = param("ID_LOCAL_PRODUCAO"))
            p->setAsInteger(filtro.local);
        if (auto *p = param("ID_LINHA_PRODUCAO"))
            p->setAsFloat(filtro.linha);
        if (auto *p = param("CODIGO_FAMILIA"))
            p->setAsFloat(filtro.familia);
        if (auto *p = param("formato"))
            p->setAsString(filtro.formato);
        m_query.open();
    }

    Query &query() { return m_query; }
    int rows() const { return m_query.recordCount(); }
    data::Variant value(int row, const char *column) const
    {
        return m_query.value(row, m_query.fieldByName(QLatin1String(column))->index());
    }
    double number(int row, const char *column) const { return value(row, column).toDouble(); }
    QString text(int row, const char *column) const { return value(row, column).toString(); }
    bool isNull(int row, const char *column) const { return value(row, column).isNull(); }
    QString display(int row, const char *column) const
    {
        return m_query.displayText(row, m_query.fieldByName(QLatin1String(column))->index());
    }
    // A column's values over every row, sorted, for rows that come in no defined order.
    QList<double> sortedNumbers(const char *column) const
    {
        QList<double> all;
        for (int r = 0; r < rows(); ++r)
            all << number(r, column);
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    suitedb::SuiteFixture m_fixture;
    data::Session m_session;
    data::DatabaseHandle m_handle;
    data::Database m_database;
    Query m_query;
};

QStringList sqlOf(const QList<Pesagem> &pesagens)
{
    QStringList sql;
    for (const Pesagem &p : pesagens)
        sql << p.sql();
    return sql;
}

Pesagem withLocal(const char *local, double peso)
{
    Pesagem p;
    p.local = QLatin1String(local);
    p.peso = peso;
    return p;
}

Pesagem onOrder(int ordem, double peso, int produto = 9001)
{
    Pesagem p;
    p.ordem = ordem;
    p.peso = peso;
    p.produto = produto;
    return p;
}

QString rowName(Entrada which, const char *behaviour)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(label(which)), QLatin1String(behaviour));
}

} // namespace

Q_DECLARE_METATYPE(Entrada)

class tst_EntradaStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void eachStatementHasTheTabsRowShape_data()
    {
        QTest::addColumn<Entrada>("which");
        for (Entrada which : allStatements)
            QTest::newRow(label(which)) << which;
    }
    void eachStatementHasTheTabsRowShape()
    {
        QFETCH(Entrada, which);
        const QStringList sql = statement(which);
        QVERIFY(sql.first().startsWith(QLatin1String("SELECT /*PRG #6519*/ ")));

        EntradaRun run({Pesagem().sql()}, sql);
        QStringList names;
        for (int c = 0; c < run.query().fieldCount(); ++c)
            names << run.query().field(c)->name();
        QCOMPARE(names, deboning::entradaColumnNames());
        QCOMPARE(names.size(), 24);

        QCOMPARE(parameterNames(run.query()),
                 QStringList({"CODIGO_EMPRESA", "CODIGO_FAMILIA", "DATA_FINAL", "DATA_INICIAL",
                              "FORMATO", "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO"}));
        QCOMPARE(run.rows(), 1);
    }

    // Fragments that the suite's other programs and its DBAs recognise, kept character for
    // character (the spacing inside them included).
    void statementsKeepTheSuitesFragments_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<QString>("fragment");
        // clang-format off
        const char *common[] = {
                "'Empresa : '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',TO_CHAR(E.CODIGO_EMPRESA,'00')||' - '||E.RAZAO_SOCIAL)",
                "'Período : '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY')",
                "O.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:CODIGO_EMPRESA)",
                "P.DATA_MOVIMENTO           BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)+0.9999",
                "nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(P.Id_Local_Producao,0), :Id_Local_Producao)",
                "nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)",
                "nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)",
                "LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL_PRODUCAO",
                "NVL(LP.DESCRICAO,'NENHUM')",
                "(ID_LOCAL_PRODUCAO ||' - '|| DESCRICAO_LOCAL)",
                "'NÃO POSSUE'",
        };
        // clang-format on
        const char *grouped[] = {"SUM(SUM(P.PESO)) OVER()", "SUM(QUANTIDADE) OVER()",
                                 "(SUM(PESO) / SUM(QUANTIDADE))"};
        const char *perWeighing[]
                = {"COUNT(1) OVER()", "SUM(P.PESO) OVER()", "(V.PESO / V.QUANTIDADE)"};
        for (Entrada which : allStatements) {
            QStringList fragments;
            for (const char *f : common)
                fragments << QString::fromUtf8(f);
            if (which == Entrada::Analitico) {
                for (const char *f : perWeighing)
                    fragments << QString::fromUtf8(f);
            } else {
                for (const char *f : grouped)
                    fragments << QString::fromUtf8(f);
            }
            for (const QString &f : fragments)
                QTest::addRow("%s: %s", label(which), qPrintable(f.left(40))) << which << f;
        }
    }
    void statementsKeepTheSuitesFragments()
    {
        QFETCH(Entrada, which);
        QFETCH(QString, fragment);
        QVERIFY2(statement(which).join(QLatin1Char('\n')).contains(fragment), qPrintable(fragment));
    }

    // The period runs from midnight of the first day to 0.9999 of a day after midnight of the
    // last one (23:59:51), not to the day's end.
    void periodEndsAtTheFractionOfTheLastDay_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("counted");
        const struct
        {
            const char *behaviour;
            const char *when;
            int counted;
        } cases[] = {
                {"midnight of the first day is in", "03/03/2025 00:00:00", 1},
                {"23:59:50 of the last day is in", "03/03/2025 23:59:50", 1},
                {"23:59:55 of the last day is out", "03/03/2025 23:59:55", 0},
                {"the day before is out", "02/03/2025 23:59:59", 0},
                {"midnight after the last day is out", "04/03/2025 00:00:00", 0},
        };
        for (Entrada which : allStatements) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(rowName(which, c.behaviour)))
                        << which << QString::fromLatin1(c.when) << c.counted;
        }
    }
    void periodEndsAtTheFractionOfTheLastDay()
    {
        QFETCH(Entrada, which);
        QFETCH(QString, when);
        QFETCH(int, counted);
        Pesagem p;
        p.when = when;
        EntradaRun run({p.sql()}, statement(which));
        QCOMPARE(run.rows(), counted);
    }

    // Location filter 0: rows of every location (and of none) fall together; the grouped and the
    // per-weighing statements show 0, one blank and 0, the tares-summed one leaves them null.
    void allLocationsShowNoLocation_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("grouped: 0, blank, 0") << Entrada::Agrupado << 1 << true;
        QTest::newRow("tares summed: nulls") << Entrada::AgrupadoTara << 1 << false;
        QTest::newRow("per weighing: 0, blank, 0") << Entrada::Analitico << 3 << true;
    }
    void allLocationsShowNoLocation()
    {
        QFETCH(Entrada, which);
        QFETCH(int, rows);
        QFETCH(bool, replaced);
        EntradaRun run(sqlOf({withLocal("1", 10), withLocal("2", 20), withLocal("NULL", 30)}),
                       statement(which));
        QCOMPARE(run.rows(), rows);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.text(r, "LOCAL_PRODUCAO"), QStringLiteral(" - "));
            if (replaced) {
                QCOMPARE(run.value(r, "ID_LOCAL_PRODUCAO").toDouble(), 0.0);
                QVERIFY(!run.isNull(r, "ID_LOCAL_PRODUCAO"));
                QCOMPARE(run.value(r, "ORDENA_LOCAL").toDouble(), 0.0);
                QVERIFY(!run.isNull(r, "ORDENA_LOCAL"));
                QCOMPARE(run.text(r, "DESCRICAO_LOCAL"), QStringLiteral(" "));
            } else {
                QVERIFY(run.isNull(r, "ID_LOCAL_PRODUCAO"));
                QVERIFY(run.isNull(r, "ORDENA_LOCAL"));
                QVERIFY(run.isNull(r, "DESCRICAO_LOCAL"));
            }
        }
        QCOMPARE(run.number(0, "QUANTIDADE_TOTAL"), 3.0);
        QCOMPARE(run.number(0, "PESO_TOTAL"), 60.0);
    }

    void chosenLocationShowsItsOwnRows_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<int>("local");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("peso");
        for (Entrada which : allStatements) {
            QTest::newRow(qPrintable(rowName(which, "registered location")))
                    << which << 1 << QStringLiteral("SALA A") << 10.0;
            QTest::newRow(qPrintable(rowName(which, "location without register is NENHUM")))
                    << which << 7 << QStringLiteral("NENHUM") << 30.0;
        }
    }
    void chosenLocationShowsItsOwnRows()
    {
        QFETCH(Entrada, which);
        QFETCH(int, local);
        QFETCH(QString, descricao);
        QFETCH(double, peso);
        Filtro filtro;
        filtro.local = local;
        EntradaRun run(sqlOf({withLocal("1", 10), withLocal("2", 20), withLocal("7", 30),
                              withLocal("NULL", 40)}),
                       statement(which), filtro);
        QCOMPARE(run.rows(), 1);
        QCOMPARE(run.number(0, "ID_LOCAL_PRODUCAO"), double(local));
        QCOMPARE(run.number(0, "ORDENA_LOCAL"), double(local));
        QCOMPARE(run.text(0, "DESCRICAO_LOCAL"), descricao);
        QCOMPARE(run.text(0, "LOCAL_PRODUCAO"),
                 QStringLiteral("%1 - %2").arg(local).arg(descricao));
        QCOMPARE(run.number(0, "PESO"), peso);
        QCOMPARE(run.number(0, "PESO_TOTAL"), peso);
        QCOMPARE(run.number(0, "QUANTIDADE_TOTAL"), 1.0);
    }

    void tareGrouping_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<QString>("otherHookRack");
        QTest::addColumn<QList<double>>("hookRacks");
        QTest::addColumn<QList<double>>("trolleys");
        QTest::newRow("grouped: one row per hook-rack tare")
                << Entrada::Agrupado << QStringLiteral("2.6") << QList<double> {2.35, 2.6}
                << QList<double> {1.15, 1.15};
        QTest::newRow("tares summed: one row, tares summed")
                << Entrada::AgrupadoTara << QStringLiteral("2.6") << QList<double> {4.95}
                << QList<double> {2.3};
        QTest::newRow("per weighing: each weighing its own row")
                << Entrada::Analitico << QStringLiteral("2.6") << QList<double> {2.35, 2.6}
                << QList<double> {1.15, 1.15};
        QTest::newRow("grouped: a null tare is 0 and groups with 0")
                << Entrada::Agrupado << QStringLiteral("NULL") << QList<double> {0}
                << QList<double> {1.15};
    }
    void tareGrouping()
    {
        QFETCH(Entrada, which);
        QFETCH(QString, otherHookRack);
        QFETCH(QList<double>, hookRacks);
        QFETCH(QList<double>, trolleys);
        Pesagem first = withLocal("1", 60);
        Pesagem second = withLocal("1", 62);
        if (otherHookRack == QLatin1String("NULL"))
            first.gancheira = QStringLiteral("0");
        second.gancheira = otherHookRack;
        EntradaRun run(sqlOf({first, second}), statement(which));
        QCOMPARE(run.sortedNumbers("TARA_GANCHEIRA"), hookRacks);
        QCOMPARE(run.sortedNumbers("TARA_CARRETILHA"), trolleys);
        QCOMPARE(run.rows(), int(hookRacks.size()));
        QCOMPARE(run.number(0, "QUANTIDADE_TOTAL"), 2.0);
    }

    // Format "S" leaves DATA null, so the order days of the period fall into one row; "A" gives
    // each order day its rows, days ascending and an order without a date last.
    void formatDecidesTheDate_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<QList<double>>("quantities");
        const QDate none;
        const QDate d3(2025, 3, 3), d4(2025, 3, 4);
        QTest::newRow("grouped, S: days merge")
                << Entrada::Agrupado << "S" << QList<QDate> {none} << QList<double> {3};
        QTest::newRow("tares summed, S: days merge")
                << Entrada::AgrupadoTara << "S" << QList<QDate> {none} << QList<double> {3};
        QTest::newRow("per weighing, S: no date")
                << Entrada::Analitico << "S" << QList<QDate> {none, none, none}
                << QList<double> {1, 1, 1};
        QTest::newRow("grouped, A: a row per order day")
                << Entrada::Agrupado << "A" << QList<QDate> {d3, d4, none}
                << QList<double> {1, 1, 1};
        QTest::newRow("tares summed, A: a row per order day")
                << Entrada::AgrupadoTara << "A" << QList<QDate> {d3, d4, none}
                << QList<double> {1, 1, 1};
        QTest::newRow("per weighing, A: the order's day")
                << Entrada::Analitico << "A" << QList<QDate> {d3, d4, none}
                << QList<double> {1, 1, 1};
    }
    void formatDecidesTheDate()
    {
        QFETCH(Entrada, which);
        QFETCH(QString, formato);
        QFETCH(QList<QDate>, dates);
        QFETCH(QList<double>, quantities);
        Filtro filtro;
        filtro.final_ = QDate(2025, 3, 4);
        filtro.formato = formato;
        // Listed out of order, so that the ordering shows.
        EntradaRun run(sqlOf({onOrder(706, 10), onOrder(701, 20), onOrder(700, 30)}),
                       statement(which), filtro);
        QCOMPARE(run.rows(), int(dates.size()));
        for (int r = 0; r < run.rows(); ++r) {
            if (dates[r].isValid())
                QCOMPARE(run.value(r, "DATA").toDateTime().date(), dates[r]);
            else
                QVERIFY(run.isNull(r, "DATA"));
            QCOMPARE(run.number(r, "QUANTIDADE"), quantities[r]);
        }
    }

    // Within a day: location, then family code, then product code.
    void rowsComeInFamilyAndProductOrder_data()
    {
        QTest::addColumn<Entrada>("which");
        for (Entrada which : allStatements)
            QTest::newRow(label(which)) << which;
    }
    void rowsComeInFamilyAndProductOrder()
    {
        QFETCH(Entrada, which);
        EntradaRun run(sqlOf({onOrder(702, 10, 9002), onOrder(700, 20, 9002),
                              onOrder(702, 30, 9001), onOrder(700, 40, 9001)}),
                       statement(which));
        QStringList keys;
        for (int r = 0; r < run.rows(); ++r)
            keys << run.text(r, "CODIGO_FAMILIA") + QLatin1Char('/')
                            + run.text(r, "CODIGO_PRODUTO");
        QCOMPARE(keys, QStringList({"10/9001", "10/9002", "20/9001", "20/9002"}));
    }

    void companyTexts_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("quantidadeTotal");
        const QString all = QStringLiteral("Empresa : < Todas >");
        const QString one = QStringLiteral("Empresa :  01 - Frigorífico Boi Dourado");
        const QString two = QStringLiteral("Empresa :  02 - FRIGOSUL ALIMENTOS");
        QTest::newRow("grouped: all companies merge")
                << Entrada::Agrupado << 0.0 << all << 1 << 2.0;
        QTest::newRow("tares summed: all companies merge")
                << Entrada::AgrupadoTara << 0.0 << all << 1 << 2.0;
        QTest::newRow("per weighing: all companies")
                << Entrada::Analitico << 0.0 << all << 2 << 2.0;
        QTest::newRow("grouped: company 1") << Entrada::Agrupado << 1.0 << one << 1 << 1.0;
        QTest::newRow("tares summed: company 2") << Entrada::AgrupadoTara << 2.0 << two << 1 << 1.0;
        QTest::newRow("per weighing: company 1") << Entrada::Analitico << 1.0 << one << 1 << 1.0;
        QTest::newRow("grouped: a company not granted shows nothing")
                << Entrada::Agrupado << 3.0 << QString() << 0 << 0.0;
    }
    void companyTexts()
    {
        QFETCH(Entrada, which);
        QFETCH(double, empresa);
        QFETCH(QString, texto);
        QFETCH(int, rows);
        QFETCH(double, quantidadeTotal);
        Filtro filtro;
        filtro.empresa = empresa;
        // The same product and tares in companies 1 and 2 (line 3 is company 2's).
        EntradaRun run(sqlOf({onOrder(700, 60), onOrder(703, 70), onOrder(705, 80)}),
                       statement(which), filtro);
        QCOMPARE(run.rows(), rows);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.text(r, "P_EMPRESA"), texto);
            QCOMPARE(run.text(r, "P_PERIODO"), QStringLiteral("Período : 03/03/2025 à 03/03/2025"));
            QCOMPARE(run.number(r, "QUANTIDADE_TOTAL"), quantidadeTotal);
        }
    }

    // A weighing is shown only when the connected user is assigned to its order's line and may
    // see its company, whatever the line filter.
    void onlyGrantedLinesAndCompanies_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("familia");
        QTest::addColumn<QList<double>>("weights");
        for (Entrada which : allStatements) {
            QTest::newRow(qPrintable(rowName(which, "all lines: granted ones only")))
                    << which << 0.0 << 0.0 << 0.0 << QList<double> {10, 20, 30};
            QTest::newRow(qPrintable(rowName(which, "a line not granted: nothing")))
                    << which << 0.0 << 5.0 << 0.0 << QList<double> {};
            QTest::newRow(qPrintable(rowName(which, "one line")))
                    << which << 0.0 << 3.0 << 0.0 << QList<double> {30};
            QTest::newRow(qPrintable(rowName(which, "one family")))
                    << which << 0.0 << 0.0 << 20.0 << QList<double> {20};
            QTest::newRow(qPrintable(rowName(which, "a negative family is no wildcard")))
                    << which << 0.0 << 0.0 << -10.0 << QList<double> {};
        }
    }
    void onlyGrantedLinesAndCompanies()
    {
        QFETCH(Entrada, which);
        QFETCH(double, empresa);
        QFETCH(double, linha);
        QFETCH(double, familia);
        QFETCH(QList<double>, weights);
        Filtro filtro;
        filtro.empresa = empresa;
        filtro.linha = linha;
        filtro.familia = familia;
        EntradaRun run(sqlOf({onOrder(700, 10), onOrder(702, 20), onOrder(703, 30, 9002),
                              onOrder(704, 40), onOrder(705, 50)}),
                       statement(which), filtro);
        QCOMPARE(run.sortedNumbers("PESO"), weights);
    }

    // VALOR_UNITARIO: the average of the product's costs dated within the period (both days
    // included), 0 for a product without cost there.
    void unitValueIsTheAverageCostOfThePeriod_data()
    {
        QTest::addColumn<Entrada>("which");
        for (Entrada which : allStatements)
            QTest::newRow(label(which)) << which;
    }
    void unitValueIsTheAverageCostOfThePeriod()
    {
        QFETCH(Entrada, which);
        Filtro filtro;
        filtro.final_ = QDate(2025, 3, 4);
        const QStringList rows = sqlOf({onOrder(700, 10, 9001), onOrder(702, 20, 9002)})
                + QStringList {custo(9001, "02/03/2025", 500), custo(9001, "03/03/2025", 60),
                               custo(9001, "04/03/2025", 70), custo(9001, "05/03/2025", 500),
                               custo(9002, "05/03/2025", 500)};
        EntradaRun run(rows, statement(which), filtro);
        QCOMPARE(run.rows(), 2);
        QCOMPARE(run.text(0, "CODIGO_PRODUTO"), QStringLiteral("9001"));
        QCOMPARE(run.number(0, "VALOR_UNITARIO"), 65.0);
        QCOMPARE(run.text(1, "CODIGO_PRODUTO"), QStringLiteral("9002"));
        QCOMPARE(run.number(1, "VALOR_UNITARIO"), 0.0);
        QVERIFY(!run.isNull(1, "VALOR_UNITARIO"));
    }

    // The totals are those of the whole result on every row; MEDIA is the row's own average.
    void totalsAreTheWholeResultsOnEveryRow_data()
    {
        QTest::addColumn<Entrada>("which");
        for (Entrada which : allStatements)
            QTest::newRow(label(which)) << which;
    }
    void totalsAreTheWholeResultsOnEveryRow()
    {
        QFETCH(Entrada, which);
        Pesagem otherUser = onOrder(700, 55.5);
        otherUser.usuario = QStringLiteral("BALANCEIRO");
        EntradaRun run(sqlOf({onOrder(700, 60.25), onOrder(700, 61.5), otherUser,
                              onOrder(702, 80.125, 9002), onOrder(703, 99)}),
                       statement(which));
        QVERIFY(run.rows() >= 3);
        double quantidade = 0;
        double peso = 0;
        for (int r = 0; r < run.rows(); ++r) {
            quantidade += run.number(r, "QUANTIDADE");
            peso += run.number(r, "PESO");
            QCOMPARE(run.number(r, "MEDIA"), run.number(r, "PESO") / run.number(r, "QUANTIDADE"));
        }
        QCOMPARE(quantidade, 4.0);
        QCOMPARE(peso, 257.375);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.number(r, "QUANTIDADE_TOTAL"), 4.0);
            QCOMPARE(run.number(r, "PESO_TOTAL"), 257.375);
        }
    }

    void displayFormatsAfterOpen_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("weight") << "PESO"
                                << "##,###,##0.000"
                                << "1.234,500";
        QTest::newRow("average") << "MEDIA"
                                 << "##,###,##0.000"
                                 << "1.234,500";
        QTest::newRow("hook-rack tare") << "TARA_GANCHEIRA"
                                        << "##,###,##0.000"
                                        << "2,350";
        QTest::newRow("trolley tare") << "TARA_CARRETILHA"
                                      << "##,###,##0.000"
                                      << "1,150";
        QTest::newRow("product hook tare") << "TARA_GANCHEIRA_PRODUTO"
                                           << "##,###,##0.000"
                                           << "0,850";
        QTest::newRow("product trolley tare") << "TARA_CARRETILHA_PRODUTO"
                                              << "##,###,##0.000"
                                              << "0,400";
        QTest::newRow("balancing bar: plain number") << "TARA_BALANCIM"
                                                     << ""
                                                     << "3,8";
        QTest::newRow("weight total") << "PESO_TOTAL"
                                      << "##,###,##0.0"
                                      << "1.234,5";
        QTest::newRow("count") << "QUANTIDADE"
                               << "##,###,##0"
                               << "1";
        QTest::newRow("count total") << "QUANTIDADE_TOTAL"
                                     << "##,###,##0"
                                     << "1";
        QTest::newRow("unit value") << "VALOR_UNITARIO"
                                    << "##,###,##0.00"
                                    << "64,90";
    }
    void displayFormatsAfterOpen()
    {
        QFETCH(QString, column);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        EntradaRun run({onOrder(700, 1234.5).sql(), custo(9001, "03/03/2025", 64.9)},
                       statement(Entrada::Agrupado));
        const data::Field *field = run.query().fieldByName(column);
        QCOMPARE(field->displayFormat(), format);
        QCOMPARE(run.display(0, qPrintable(column)), shown);
    }

    // The routine finds columns whatever their letter case and skips those a result lacks.
    void displayFormatsFoundWithoutRegardToCase()
    {
        EntradaRun run({},
                       {QStringLiteral("SELECT 1234.5 \"Peso\", 3.8 \"tara_balancim\", "
                                       "12345 \"Quantidade\" FROM DUAL")});
        QCOMPARE(run.query().fieldByName(QStringLiteral("PESO"))->displayFormat(),
                 QStringLiteral("##,###,##0.000"));
        QCOMPARE(run.display(0, "Peso"), QStringLiteral("1.234,500"));
        QCOMPARE(run.display(0, "Quantidade"), QStringLiteral("12.345"));
        QCOMPARE(run.display(0, "tara_balancim"), QStringLiteral("3,8"));
    }

    // DATA is typed as a date by the engine itself, also when every row's is null or there is no
    // row at all, so the window needs no declared field type for it.
    void dateColumnIsTypedAsADate_data()
    {
        QTest::addColumn<Entrada>("which");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("empty");
        for (Entrada which : allStatements) {
            QTest::newRow(qPrintable(rowName(which, "format A"))) << which << "A" << false;
            QTest::newRow(qPrintable(rowName(which, "format S, all null")))
                    << which << "S" << false;
            QTest::newRow(qPrintable(rowName(which, "no rows"))) << which << "A" << true;
        }
    }
    void dateColumnIsTypedAsADate()
    {
        QFETCH(Entrada, which);
        QFETCH(QString, formato);
        QFETCH(bool, empty);
        Filtro filtro;
        filtro.formato = formato;
        EntradaRun run(empty ? QStringList() : QStringList {Pesagem().sql()}, statement(which),
                       filtro);
        QCOMPARE(run.rows(), empty ? 0 : 1);
        QCOMPARE(run.query().fieldByName(QStringLiteral("DATA"))->type(), FieldType::DateTime);
    }
};

QTEST_GUILESS_MAIN(tst_EntradaStatements)
#include "tst_entradastatements.moc"
