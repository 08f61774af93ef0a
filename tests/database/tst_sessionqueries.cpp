#include "SessionTestSupport.h"

#include "Database.h"
#include "EngineError.h"
#include "FormatSettings.h"
#include "SessionQueries.h"

#include <QTest>

using namespace talqo;
using namespace talqo::database;
using data::Variant;
using data::VariantType;

Q_DECLARE_METATYPE(talqo::data::VariantType)

namespace {
using Rows = QList<std::tuple<QString, QString, int>>;
}
Q_DECLARE_METATYPE(Rows)

class TestSessionQueries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    std::unique_ptr<data::DatabaseHandle> m_handle;
    std::unique_ptr<data::Database> m_database;

    engine::Connection &connection() { return m_handle->connection(); }

private slots:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_fixture = std::make_unique<suitedb::SuiteFixture>(sessiontest::companies());
    }

    void init()
    {
        m_handle = sessiontest::hostHandle(*m_fixture);
        m_database = std::make_unique<data::Database>();
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());
    }

    void cleanup()
    {
        // Every routine frees its query object: none is left registered with the connection.
        QVERIFY(m_database->dataSets().isEmpty());
        m_database.reset();
        m_handle.reset();
    }

    void nomeEmpresa_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<QString>("name");
        QTest::newRow("zero means all companies") << 0.0 << "<Todas>";
        QTest::newRow("a negative code means all companies") << -3.0 << "<Todas>";
        QTest::newRow("a to z upper-cased, accented letters unchanged")
                << 1.0 << "FRIGORíFICO BOI DOURADO LTDA";
        QTest::newRow("accented lower case inside words") << 7.0 << "MATADOURO SãO JOãO";
        QTest::newRow("an upper-case name as it is") << 2.0 << "FRIGOSUL ALIMENTOS";
        QTest::newRow("no such company gives an empty name") << 99.0 << "";
    }
    void nomeEmpresa()
    {
        QFETCH(double, company);
        QFETCH(QString, name);
        QCOMPARE(NomeEmpresa(company), name);
    }

    void nomeEmpresaOfAllCompaniesNeedsNoConnection()
    {
        m_database->setHandle(nullptr); // a statement would now fail: no database file to open
        QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
        QVERIFY_THROWS_EXCEPTION(std::exception, NomeEmpresa(1));
    }

    void usuarioAtual() { QCOMPARE(UsuarioAtual(), QStringLiteral("TESTE")); }

    void buscaCampoStatement_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no condition: one line")
                << ""
                << QStringList {
                           "SELECT RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1"};
        QTest::newRow("condition on its own line, parenthesised")
                << "UF = 'MS' OR UF = 'MT'"
                << QStringList {
                           "SELECT RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1",
                           "AND (UF = 'MS' OR UF = 'MT')"};
    }
    void buscaCampoStatement()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, lines);
        QCOMPARE(database::buscaCampoStatement("TALQO_FIS.EMPRESA", "RAZAO_SOCIAL",
                                               "CODIGO_EMPRESA", condition),
                 lines);
    }

    void buscaCampo_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<Variant>("key");
        QTest::addColumn<Variant>("expected");
        QTest::newRow("text column keeps its type")
                << "RAZAO_SOCIAL"
                << "" << Variant::fromInteger(2) << Variant::fromString("FRIGOSUL ALIMENTOS");
        QTest::newRow("number column keeps its type")
                << "CODIGO_EMPRESA"
                << "" << Variant::fromString("7") << Variant::fromDouble(7);
        QTest::newRow("a key with no match gives null")
                << "RAZAO_SOCIAL"
                << "" << Variant::fromInteger(42) << Variant();
        // Without the parentheses the OR would let company 7 through for key 1.
        QTest::newRow("the condition is parenthesised after the key test")
                << "RAZAO_SOCIAL"
                << "CODIGO_EMPRESA = 2 OR CODIGO_EMPRESA = 7" << Variant::fromInteger(1)
                << Variant();
        QTest::newRow("the condition narrows the match")
                << "RAZAO_SOCIAL"
                << "CODIGO_EMPRESA = 2 OR CODIGO_EMPRESA = 7" << Variant::fromDouble(7)
                << Variant::fromString("Matadouro São João");
    }
    void buscaCampo()
    {
        QFETCH(QString, result);
        QFETCH(QString, condition);
        QFETCH(Variant, key);
        QFETCH(Variant, expected);
        const Variant value
                = BuscaCampo("TALQO_FIS.EMPRESA", result, "CODIGO_EMPRESA", condition, key);
        QCOMPARE(value.type(), expected.type());
        QCOMPARE(value, expected);
    }

    // The key is bound, never spliced: a text that looks like SQL is read as a number, as the
    // server reads text compared with a number column, and fails rather than matching every row.
    void buscaCampoKeyIsOnlyAValue()
    {
        try {
            BuscaCampo("TALQO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                       Variant::fromString("1 OR 1=1"));
            QFAIL("no error");
        } catch (const engine::EngineError &e) {
            QCOMPARE(e.code(), engine::ErrorCode::InvalidNumber);
        }
    }

    void buscaCampoFailurePropagates()
    {
        QVERIFY_THROWS_EXCEPTION(
                engine::EngineError,
                BuscaCampo("TALQO.NAO_EXISTE", "X", "Y", "", Variant::fromInteger(1)));
    }

    void empresaAtual()
    {
        QCOMPARE(EmpresaAtual(), Variant::fromInteger(1));
        connection().execute("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(7); END;");
        QCOMPARE(EmpresaAtual(), Variant::fromInteger(7));
    }

    void dataServidor()
    {
        connection().session().clock = [] { return 45000.75; };
        QCOMPARE(DataServidor().dayCount(), 45000.75);
    }

    void gravaClausulaIn_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("32-bit integer into NUMERO") << Variant::fromInteger(1234) << "NUMERO"
                                                    << "1234";
        QTest::newRow("small integer into NUMERO") << Variant::fromSmallInt(-5) << "NUMERO"
                                                   << "-5";
        QTest::newRow("byte into NUMERO") << Variant::fromByte(200) << "NUMERO"
                                          << "200";
        QTest::newRow("double with decimals into NUMERO") << Variant::fromDouble(2.5) << "NUMERO"
                                                          << "2.5";
        QTest::newRow("single into NUMERO") << Variant::fromSingle(0.25f) << "NUMERO"
                                            << "0.25";
        QTest::newRow("currency into NUMERO")
                << Variant::fromCurrency(data::Currency::fromDouble(10.75)) << "NUMERO"
                << "10.75";
        QTest::newRow("text into CARACTER") << Variant::fromString("PICANHA") << "CARACTER"
                                            << "PICANHA";
        QTest::newRow("date into DATA")
                << Variant::fromDateTime(data::DateTime::fromDate(2024, 3, 15)) << "DATA"
                << QString::number(data::DateTime::fromDate(2024, 3, 15).dayCount());
    }
    void gravaClausulaIn()
    {
        QFETCH(Variant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        GravaClausulaIn(0, value);
        QCOMPARE(sessiontest::column(connection(), "SELECT CHAVE FROM TALQO.CLAUSULA_IN"),
                 QStringList {"0"});
        QCOMPARE(sessiontest::column(connection(), "SELECT " + column + " FROM TALQO.CLAUSULA_IN"),
                 QStringList {stored});
    }

    void gravaClausulaInRefusesOtherTypes_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::newRow("64-bit integer") << Variant::fromLargeInt(5);
        QTest::newRow("Boolean") << Variant::fromBoolean(true);
        QTest::newRow("null") << Variant();
    }
    void gravaClausulaInRefusesOtherTypes()
    {
        QFETCH(Variant, value);
        try {
            GravaClausulaIn(0, value);
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Tipo de dado inválido!"));
        }
        QCOMPARE(sessiontest::column(connection(), "SELECT COUNT(*) FROM TALQO.CLAUSULA_IN"),
                 QStringList {"0"});
    }

    void limpaClausulaInClearsOneKey()
    {
        GravaClausulaIn(0, Variant::fromInteger(10));
        GravaClausulaIn(0, Variant::fromInteger(11));
        GravaClausulaIn(1, Variant::fromInteger(12));
        LimpaClausulaIn(0);
        QCOMPARE(sessiontest::column(connection(), "SELECT NUMERO FROM TALQO.CLAUSULA_IN"),
                 QStringList {"12"});
    }

    void sincronizaParametrosBDE_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("marker removed: USER NAME=abc")
                << Rows {{"*BDE*USER NAME", "abc", 1}} << "USER NAME=abc\r\n"
                << QStringList();
        QTest::newRow("ascending n_value, each line ended by CR LF")
                << Rows {{"*BDE*LANGUAGE", "3", 2}, {"*BDE*USER NAME", "abc", 1}}
                << "USER NAME=abc\r\nLANGUAGE=3\r\n"
                << QStringList();
        QTest::newRow("marker elsewhere than at the start: neither read nor deleted")
                << Rows {{"X*BDE*Y", "v", 1}, {"*BDE*A", "1", 2}} << "A=1\r\n"
                << QStringList {"X*BDE*Y"};
        QTest::newRow("every occurrence of the marker removed")
                << Rows {{"*BDE*A*BDE*B", "v", 1}} << "AB=v\r\n"
                << QStringList();
        QTest::newRow("marker in other letter case is not a parameter")
                << Rows {{"*bde*A", "v", 1}} << "" << QStringList {"*bde*A"};
        QTest::newRow("null value gives an empty value")
                << Rows {{"*BDE*PASSWORD", QString(), 1}} << "PASSWORD=\r\n"
                << QStringList();
        QTest::newRow("no rows: empty text") << Rows {} << "" << QStringList();
    }
    void sincronizaParametrosBDE()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, text);
        QFETCH(QStringList, left);
        sessiontest::writeSessionRows(connection(), rows);
        QCOMPARE(SincronizaParametrosBDE(), text);
        QCOMPARE(sessiontest::column(connection(), "SELECT NAME FROM TALQO.TALQO_SESSION"), left);
    }

    void sincronizaParametrosBDETwice()
    {
        sessiontest::writeSessionRows(connection(), {{"*BDE*USER NAME", "abc", 1}});
        QCOMPARE(SincronizaParametrosBDE(), QStringLiteral("USER NAME=abc\r\n"));
        QCOMPARE(SincronizaParametrosBDE(), QString());
    }

    void sessionRowsBelongToTheirSession()
    {
        auto other = sessiontest::hostHandle(*m_fixture);
        sessiontest::writeSessionRows(other->connection(), {{"*BDE*USER NAME", "other", 1}});
        QCOMPARE(SincronizaParametrosBDE(), QString());
        QCOMPARE(sessiontest::column(other->connection(), "SELECT NAME FROM TALQO.TALQO_SESSION"),
                 QStringList {"*BDE*USER NAME"});
    }
};

QTEST_GUILESS_MAIN(TestSessionQueries)
#include "tst_sessionqueries.moc"
