// The demo plant: deterministic, realistic enough to ask it what a plant manager would, and
// empty at scale 0. Also the talqo-demo-data command itself.

#include "DemoDataGenerator.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace suitetest;

namespace {

const QDate Today(2025, 5, 14); // a Wednesday
constexpr double SmallScale = 0.04;

double day(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

std::unique_ptr<engine::Connection> demo(const QString &file, double scale, quint64 seed,
                                         const QString &user = QStringLiteral("DEMO"), int months = 3)
{
    suitedb::SuiteDatabaseOptions create;
    create.user = user;
    create.rolePassword = suitedb::SuiteFixture::rolePassword();
    auto c = suitedb::createSuiteDatabase(file, create);
    suitedb::DemoDataGenerator::Options options;
    options.scale = scale;
    options.seed = seed;
    options.user = user;
    options.today = Today;
    options.months = months;
    suitedb::DemoDataGenerator(*c, options).generate();
    return c;
}

// A digest of the plant's rows: counts and weighted sums of every transaction table.
QStringList fingerprint(engine::Connection &c)
{
    const QStringList queries = {
            "SELECT COUNT(*), SUM(PESO), SUM(ID_PESAGEM_DESOSSA * PESO), "
            "SUM(NVL(TARA_BALANCIM,0)), MAX(DATA_MOVIMENTO) FROM TALQO_PEC.PESAGEM_DESOSSA",
            "SELECT COUNT(*), SUM(PESO), SUM(ID_LOTE_ENTRADA * QUANTIDADE), SUM(CANCELADO), "
            "SUM(REIMPRESSAO) FROM TALQO_PCP.LOTE_ENTRADA",
            "SELECT COUNT(*), SUM(PESO), SUM(DATA_ESTORNO) FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO",
            "SELECT COUNT(*), SUM(PESO), SUM(TARA) FROM TALQO_PCP.PESAGEM_PRODUTO",
            "SELECT COUNT(*), SUM(QUANTIDADE) FROM TALQO_MAT.MOVIMENTO_ESTOQUE",
            "SELECT COUNT(*), SUM(VALOR) FROM TALQO_PCP.CUSTO_PRODUTO",
            "SELECT COUNT(*), SUM(QUANTIDADE_PRODUZIR) FROM TALQO_PCP.ITEM_TABELA_PCP",
            "SELECT COUNT(*), SUM(NVL(ID_FAMILIA, 0) * ID_TABELA_PCP) FROM TALQO_PCP.TABELA_PCP",
    };
    QStringList out;
    for (const QString &q : queries) {
        QStringList cells;
        for (const Value &v : rows(c, q).value(0))
            cells << QString::number(v.toDouble(), 'g', 15);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<engine::Connection> m_demo; // one small plant shared by the read-only tests

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        QVERIFY(m_dir.isValid());
        m_demo = demo(m_dir.filePath(QStringLiteral("shared.db")), SmallScale, 1);
    }

    void sameSeedSameDatabase()
    {
        auto again = demo(m_dir.filePath(QStringLiteral("again.db")), SmallScale, 1);
        QCOMPARE(fingerprint(*again), fingerprint(*m_demo));
    }

    void otherSeedOtherData()
    {
        auto other = demo(m_dir.filePath(QStringLiteral("other.db")), SmallScale, 2);
        QVERIFY(fingerprint(*other) != fingerprint(*m_demo));
    }

    // The keys written by the generator are behind the sequences: a row added later by a user
    // gets the next number, not one already taken.
    void rowsAddedLaterTakeTheNextKey_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("key");
        // Lots and reversed lots share one numbering.
        const QString anyLot = QStringLiteral(
                "SELECT GREATEST((SELECT MAX(ID_LOTE_ENTRADA) FROM TALQO_PCP.LOTE_ENTRADA), "
                "(SELECT MAX(ID_LOTE_ENTRADA) FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO)) FROM DUAL");
        QTest::newRow("lot")
                << "INSERT INTO TALQO_PCP.LOTE_ENTRADA (SEQUENCIAL_PRODUTO, PESO) VALUES (1001, 20)"
                << anyLot;
        QTest::newRow("reversed lot") << "INSERT INTO TALQO_PCP.LOTE_ENTRADA_ESTORNO "
                                         "(SEQUENCIAL_PRODUTO, DATA_ESTORNO) VALUES (1001, SYSDATE)"
                                      << anyLot;
        QTest::newRow("deboning weighing")
                << "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, "
                   "DATA_MOVIMENTO, PESO) VALUES (1, 9001, SYSDATE, 60)"
                << "SELECT MAX(ID_PESAGEM_DESOSSA) FROM TALQO_PEC.PESAGEM_DESOSSA";
        QTest::newRow("production table")
                << "INSERT INTO TALQO_PCP.TABELA_PCP (CODIGO_EMPRESA, DESCRICAO) VALUES (1, 'NOVA')"
                << "SELECT MAX(ID_TABELA_PCP) FROM TALQO_PCP.TABELA_PCP";
        QTest::newRow("production order")
                << "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (CODIGO_EMPRESA, DATA) VALUES (1, SYSDATE)"
                << "SELECT MAX(ID_ORDEM_PRODUCAO) FROM TALQO_PCP.ORDEM_PRODUCAO";
        QTest::newRow("stock movement")
                << "INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
                   "CODIGO_ALMOXARIFADO, DATA_SALDO, QUANTIDADE) VALUES (1, 'M1001', 101, SYSDATE, "
                   "5)"
                << "SELECT MAX(ID_MOVIMENTO_ESTOQUE) FROM TALQO_MAT.MOVIMENTO_ESTOQUE";
    }
    void rowsAddedLaterTakeTheNextKey()
    {
        QFETCH(QString, insert);
        QFETCH(QString, key);
        QTemporaryDir dir;
        auto c = demo(dir.filePath(QStringLiteral("keys.db")), 0.01, 3);
        const double before = single(*c, key).toDouble();
        c->execute(insert);
        QCOMPARE(single(*c, key).toDouble(), before + 1);
    }

    void scaleZeroWritesNoRows()
    {
        auto empty = demo(m_dir.filePath(QStringLiteral("empty.db")), 0, 1);
        const QStringList tables = {"TALQO.USUARIO_EMPRESA",
                                    "TALQO_FIS.EMPRESA",
                                    "TALQO_MAT.ALMOXARIFADO",
                                    "TALQO_MAT.MATERIAL",
                                    "TALQO_MAT.TIPO_MOVIMENTACAO",
                                    "TALQO_MAT.MOVIMENTO_ESTOQUE",
                                    "TALQO_VEN.PRODUTO",
                                    "TALQO_PCP.LINHA_PRODUCAO",
                                    "TALQO_PCP.USUARIO_LINHA_PRODUCAO",
                                    "TALQO_PCP.LOCAL_PRODUCAO",
                                    "TALQO_PCP.PARAMETROS",
                                    "TALQO_PCP.FAMILIA",
                                    "TALQO_PCP.GRUPO",
                                    "TALQO_PCP.TABELA_PCP",
                                    "TALQO_PCP.ITEM_TABELA_PCP",
                                    "TALQO_PCP.ORDEM_PRODUCAO",
                                    "TALQO_PCP.PARAMETRO_LOTE",
                                    "TALQO_PCP.LOTE_ENTRADA",
                                    "TALQO_PCP.LOTE_ENTRADA_ESTORNO",
                                    "TALQO_PCP.INVENTARIO_CANCELADAS",
                                    "TALQO_PCP.PESAGEM_PRODUTO",
                                    "TALQO_PCP.CUSTO_PRODUTO",
                                    "TALQO_PEC.PESAGEM_DESOSSA"};
        for (const QString &table : tables)
            QCOMPARE(plain(single(*empty, QStringLiteral("SELECT COUNT(*) FROM ") + table)),
                     QVariant(0.0));
    }

    void registersOfThePlant_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("three companies")
                << "SELECT COUNT(*) FROM TALQO_FIS.EMPRESA" << QVariant(3.0);
        QTest::newRow("deboning lines in every company")
                << "SELECT COUNT(DISTINCT CODIGO_EMPRESA) FROM TALQO_PCP.LINHA_PRODUCAO WHERE "
                   "TIPO_PROCESSO = 'D'"
                << QVariant(3.0);
        QTest::newRow("lines of several process types")
                << "SELECT COUNT(DISTINCT TIPO_PROCESSO) FROM TALQO_PCP.LINHA_PRODUCAO"
                << QVariant(4.0);
        QTest::newRow("the user sees two companies")
                << "SELECT COUNT(*) FROM TALQO.EMPRESAS_PERMITIDAS" << QVariant(2.0);
        QTest::newRow("the user is granted some deboning lines, not all")
                << "SELECT COUNT(*) FROM TALQO_PCP.USUARIO_LINHA_PRODUCAO UL, "
                   "TALQO_PCP.LINHA_PRODUCAO L "
                   "WHERE UL.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO AND UL.USUARIO = USER AND "
                   "L.TIPO_PROCESSO = 'D'"
                << QVariant(3.0);
        QTest::newRow("inactive families exist")
                << "SELECT COUNT(*) FROM TALQO_PCP.FAMILIA WHERE ATIVO = 0" << QVariant(2.0);
        QTest::newRow("groups measured by material")
                << "SELECT COUNT(*) FROM TALQO_PCP.GRUPO WHERE APURACAO_RENDIMENTO = 'M'"
                << QVariant(1.0);
        QTest::newRow("one company works by location")
                << "SELECT COUNT(*) FROM TALQO_PCP.PARAMETROS WHERE PRODUCAO_POR_LOCAL = 1"
                << QVariant(1.0);
        QTest::newRow("a material shared by two products")
                << "SELECT COUNT(*) FROM (SELECT CODIGO_MATERIAL FROM TALQO_VEN.PRODUTO GROUP BY "
                   "CODIGO_MATERIAL HAVING COUNT(*) > 1)"
                << QVariant(1.0);
    }
    void registersOfThePlant()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        QCOMPARE(plain(single(*m_demo, sql)), expected);
    }

    void productionLooksLikeAPlant_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("weighings of hindquarters weigh 41 to 83 kg")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE SEQUENCIAL_PRODUTO = 9001 "
                   "AND (PESO < 41 OR PESO > 83)";
        QTest::newRow("hindquarters hang on a balancing bar")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE SEQUENCIAL_PRODUTO = 9001 "
                   "AND TARA_BALANCIM IS NULL";
        QTest::newRow("forequarters hang without one")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE SEQUENCIAL_PRODUTO = 9002 "
                   "AND TARA_BALANCIM IS NOT NULL";
        QTest::newRow("hook racks of known makes")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE ID_LOTE_ENTRADA IS NULL "
                   "AND TARA_GANCHEIRA NOT IN (1.2, 2.35, 2.6)";
        QTest::newRow("boxes weigh what boxes weigh")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE PESO < 10 OR PESO > 35 OR "
                   "TARA_TOTAL < 0.9 OR TARA_TOTAL > 1.2";
        QTest::newRow("no production on Sundays")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA WHERE TO_CHAR(DATA_MOVIMENTO, "
                   "'D') = '1'";
        QTest::newRow("nothing after the last day")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE DATA_PRODUCAO > "
                   "TO_DATE('14/05/2025', 'DD/MM/YYYY')";
        QTest::newRow("reversals not before production")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO WHERE DATA_ESTORNO < "
                   "DATA_PRODUCAO";
        QTest::newRow("every reprocessed lot names a cancelled lot")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA T WHERE T.ID_LOTE_ANTERIOR IS NOT "
                   "NULL AND NOT EXISTS "
                   "(SELECT 1 FROM TALQO_PCP.LOTE_ENTRADA A WHERE A.ID_LOTE_ENTRADA = "
                   "T.ID_LOTE_ANTERIOR AND A.CANCELADO = 1)";
        QTest::newRow("every weighing has its order")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA P WHERE NOT EXISTS "
                   "(SELECT 1 FROM TALQO_PCP.ORDEM_PRODUCAO O WHERE O.ID_ORDEM_PRODUCAO = "
                   "P.ID_ORDEM_PRODUCAO)";
        QTest::newRow("every lot has its item")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA L WHERE NOT EXISTS "
                   "(SELECT 1 FROM TALQO_PCP.ITEM_TABELA_PCP I WHERE I.ID_ITEM_TABELA_PCP = "
                   "L.ID_ITEM_TABELA_PCP)";
    }
    void productionLooksLikeAPlant()
    {
        QFETCH(QString, sql);
        QCOMPARE(plain(single(*m_demo, sql)), QVariant(0.0));
    }

    void specialLotsArePresent_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("cancelled lots")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE CANCELADO = 1";
        QTest::newRow("reversed lots") << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO";
        QTest::newRow("reprocessed lots")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE REPROCESSAMENTO = 1";
        QTest::newRow("reprinted lots")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE REIMPRESSAO = 1";
        QTest::newRow("shipped lots")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA WHERE EXPEDIDO = 1";
        QTest::newRow("leftover lots")
                << "SELECT COUNT(*) FROM TALQO_PCP.LOTE_ENTRADA T, TALQO_PCP.PARAMETRO_LOTE L "
                   "WHERE L.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE AND L.SOBRA_PRODUCAO = 1";
        QTest::newRow("tables without family")
                << "SELECT COUNT(*) FROM TALQO_PCP.TABELA_PCP WHERE ID_FAMILIA IS NULL";
        QTest::newRow("weighings without a registered location")
                << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA P WHERE P.ID_LOCAL_PRODUCAO IS "
                   "NOT NULL AND NOT EXISTS "
                   "(SELECT 1 FROM TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO = "
                   "P.ID_LOCAL_PRODUCAO)";
        QTest::newRow("stock movements of by-products")
                << "SELECT COUNT(*) FROM TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE WHERE "
                   "CODIGO_TIPO_MOVIMENTACAO = 110";
        QTest::newRow("reversed product weighings")
                << "SELECT COUNT(*) FROM TALQO_PCP.PESAGEM_PRODUTO WHERE DATA_ESTORNO IS NOT NULL";
    }
    void specialLotsArePresent()
    {
        QFETCH(QString, sql);
        QVERIFY2(single(*m_demo, sql).toDouble() > 0, qPrintable(sql));
    }

    // Questions a plant manager asks of the database.
    void weighingsPerDay()
    {
        const QVector<Row> perDay
                = rows(*m_demo,
                       QStringLiteral("SELECT TRUNC(DATA_MOVIMENTO) DIA, COUNT(*), SUM(PESO) FROM "
                                      "TALQO_PEC.PESAGEM_DESOSSA "
                                      "GROUP BY TRUNC(DATA_MOVIMENTO) ORDER BY 1"));
        // Thirteen weeks of six working days, and today.
        QCOMPARE(perDay.size(), 79);
        QCOMPARE(perDay.first().value(0).toDouble(), day(Today.addDays(-91)));
        QCOMPARE(perDay.last().value(0).toDouble(), day(Today));
        for (const Row &r : perDay)
            QVERIFY(r.value(1).toDouble() >= 5);
    }

    // The period is 91 days every three months, up to today.
    void periodOfMonths_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("daysBack");
        QTest::newRow("one month") << 1 << 30;
        QTest::newRow("a year") << 12 << 364;
    }

    void periodOfMonths()
    {
        QFETCH(int, months);
        QFETCH(int, daysBack);
        auto c = demo(m_dir.filePath(QStringLiteral("months%1.db").arg(months)), SmallScale, 1,
                      QStringLiteral("DEMO"), months);
        const Row span = rows(*c, QStringLiteral("SELECT MIN(TRUNC(DATA_MOVIMENTO)), "
                                                 "MAX(TRUNC(DATA_MOVIMENTO)) FROM "
                                                 "TALQO_PEC.PESAGEM_DESOSSA")).value(0);
        QCOMPARE(span.value(0).toDouble(), day(Today.addDays(-daysBack)));
        QCOMPARE(span.value(1).toDouble(), day(Today));
    }

    void commandRefusesAWrongNumberOfMonths_data()
    {
        QTest::addColumn<QString>("months");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("not a number") << QStringLiteral("twelve");
        QTest::newRow("over ten years") << QStringLiteral("121");
    }

    void commandRefusesAWrongNumberOfMonths()
    {
        QFETCH(QString, months);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("demo.db"));
        QProcess tool;
        tool.start(QStringLiteral(TALQO_DEMO_DATA_BIN), {"--out", out, "--scale", "0", "--months", months});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(tool.readAllStandardError().contains("--months takes a whole number from 1 to 120"));
        QVERIFY(!QFileInfo::exists(out));
    }

    void boxesPerProductOfTheUsersLines()
    {
        const QVector<Row> perProduct = rows(
                *m_demo,
                QStringLiteral(
                        "SELECT R.CODIGO_PRODUTO, R.DESCRICAO, COUNT(*) CAIXAS, SUM(T.PESO) PESO "
                        "  FROM TALQO_PCP.LOTE_ENTRADA T, TALQO_VEN.PRODUTO R, "
                        "TALQO_PCP.USUARIO_LINHA_PRODUCAO UL "
                        " WHERE R.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO AND "
                        "UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO "
                        "   AND UL.USUARIO = USER AND T.PRODUCAO = 1 "
                        " GROUP BY R.CODIGO_PRODUTO, R.DESCRICAO ORDER BY 3 DESC"));
        QVERIFY(perProduct.size() >= 20);
        // Knuckle (patinho) and outside flat (coxão mole) boxes outnumber tenderloin boxes.
        QHash<QString, double> boxes;
        for (const Row &r : perProduct)
            boxes.insert(r.value(0).text, r.value(2).toDouble());
        QVERIFY(boxes.value(QStringLiteral("1009")) > boxes.value(QStringLiteral("1006")));
        QVERIFY(boxes.value(QStringLiteral("2001")) > boxes.value(QStringLiteral("2008")));
    }

    void commandWritesADatabase()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("demo.db"));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TALQO_ROLE_PASSWORD"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(TALQO_DEMO_DATA_BIN),
                   {"--out", out, "--scale", "0.02", "--seed", "5", "--user", "maria", "--today",
                    "2025-05-14"});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral(".partial")));
        const QFileInfo password(out + QStringLiteral(".role-password"));
        QVERIFY(password.exists());
        QCOMPARE(password.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QFile secret(password.filePath());
        QVERIFY(secret.open(QIODevice::ReadOnly));
        const QByteArray stored = secret.readLine().trimmed();
        QCOMPARE(stored.size(), 24);
        const QByteArray printed = tool.readAllStandardOutput() + tool.readAllStandardError();
        QVERIFY(!printed.contains(stored)); // the password is stored for its owner, never shown

        auto maria = suitedb::openSuiteDatabase(out, QStringLiteral("MARIA"));
        QCOMPARE(plain(single(*maria,
                              QStringLiteral("SELECT COUNT(*) FROM TALQO.EMPRESAS_PERMITIDAS"))),
                 QVariant(2.0));
        maria->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"%1\"")
                               .arg(QString::fromUtf8(stored)));

        QProcess again;
        again.start(QStringLiteral(TALQO_DEMO_DATA_BIN), {"--out", out, "--scale", "0"});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 1); // refuses to overwrite without --force
    }

    void commandTakesThePasswordFromTheEnvironment()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("empty.db"));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALQO_ROLE_PASSWORD"), QStringLiteral("senha-do-ambiente"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(TALQO_DEMO_DATA_BIN), {"--out", out, "--scale", "0"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(out + QStringLiteral(".role-password")));
        auto c = suitedb::openSuiteDatabase(out, QStringLiteral("QUALQUER"));
        c->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"senha-do-ambiente\""));
        QCOMPARE(plain(single(*c, QStringLiteral("SELECT COUNT(*) FROM TALQO_FIS.EMPRESA"))),
                 QVariant(0.0));
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
