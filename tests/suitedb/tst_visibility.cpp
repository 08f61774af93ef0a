// What each user and each connection sees: granted companies per database user, and the
// per-session tables and values per connection.

#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include <QTest>

using namespace talqo;
using namespace suitetest;

namespace {
// Takes the first value of every row and passes it through plain(), so a whole result can be
// compared with one list. Row order is kept, which is why the queries that use it sort. No rows
// give an empty list, and that equals the empty list expected for a user without grants.
QVariantList column(const QVector<Row> &all)
{
    QVariantList values;
    for (const Row &row : all)
        values << plain(row.value(0));
    return values;
}
} // namespace

// Each test builds a SuiteFixture of its own and opens its connections from it, so nothing one
// test inserts or sets can reach the next.
class TestVisibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any test builds a fixture. The queries and blocks below call server
    // functions and packages by name.
    void initTestCase() { suitedb::registerServerObjects(); }

    void permittedCompaniesFollowTheUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariantList>("companies");
        QTest::newRow("user with two companies") << "TESTE" << QVariantList {1.0, 2.0};
        QTest::newRow("user with one company") << "OUTRO" << QVariantList {3.0};
        // An empty list is the expected answer here: a user without grants gets no company, not
        // all of them.
        QTest::newRow("user without grants") << "NINGUEM" << QVariantList {};
    }
    void permittedCompaniesFollowTheUser()
    {
        QFETCH(QString, user);
        QFETCH(QVariantList, companies);
        suitedb::SuiteFixture db(smallPlant());
        auto session = db.connect(user);
        QCOMPARE(column(rows(*session,
                             QStringLiteral("SELECT CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS "
                                            "ORDER BY 1"))),
                 companies);
        // The same list used as programs use it, as a filter inside IN. TESTE must again get 1 and
        // 2, now read from the company table, and NINGUEM must get nothing.
        QCOMPARE(column(rows(
                         *session,
                         QStringLiteral("SELECT CODIGO_EMPRESA FROM TALQO_FIS.EMPRESA WHERE "
                                        "CODIGO_EMPRESA IN "
                                        "(SELECT * FROM TALQO.EMPRESAS_PERMITIDAS) ORDER BY 1"))),
                 companies);
    }

    void twoUsersAtOnceSeeTheirOwnCompanies()
    {
        suitedb::SuiteFixture db(smallPlant());
        // Both sessions are open before the first query. If the user were kept per database, the
        // later connection, OUTRO, would decide what TESTE sees.
        auto teste = db.connect(QStringLiteral("TESTE"));
        auto outro = db.connect(QStringLiteral("OUTRO"));
        const QString sql
                = QStringLiteral("SELECT CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS ORDER BY 1");
        QCOMPARE(column(rows(*teste, sql)), (QVariantList {1.0, 2.0}));
        QCOMPARE(column(rows(*outro, sql)), (QVariantList {3.0}));
        // The function must agree with the list: company 1 is not among OUTRO's companies (only 3
        // is), so it answers 0, and for TESTE it answers 1.
        QCOMPARE(plain(single(*outro,
                              QStringLiteral("SELECT TALQO.PERMISSAO_EMPRESA(1) FROM DUAL"))),
                 QVariant(0.0));
        QCOMPARE(plain(single(*teste,
                              QStringLiteral("SELECT TALQO.PERMISSAO_EMPRESA(1) FROM DUAL"))),
                 QVariant(1.0));
    }

    void sessionTablesBelongToTheirConnection_data()
    {
        // Each data row pairs an insert with a count that finds the inserted row, so one test body
        // serves all three tables.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("count");
        QTest::newRow("connection parameters") << "insert into talqo.talqo_session (name, c_value, "
                                                  "n_value) values ('*BDE*LANGUAGE', '3', 1)"
                                               << "select count(*) from talqo.talqo_session";
        // The count asks for the key the insert uses, 0.
        QTest::newRow("key lists")
                << "INSERT INTO TALQO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (0, '1001')"
                << "SELECT COUNT(*) FROM TALQO.CLAUSULA_IN WHERE CHAVE = 0";
        QTest::newRow("accounting inconsistencies")
                << "INSERT INTO TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE, "
                   "ESPECIE) VALUES (1, 5, 'NF')"
                << "select count(*) from talqo_fis.inconsistencia_contabilizacao";
    }
    void sessionTablesBelongToTheirConnection()
    {
        QFETCH(QString, insert);
        QFETCH(QString, count);
        suitedb::SuiteFixture db;
        auto first = db.connect(QStringLiteral("TESTE"));
        auto second = db.connect(QStringLiteral("TESTE")); // the same user, another session
        first->execute(insert);
        QCOMPARE(plain(single(*first, count)), QVariant(1.0));
        QCOMPARE(plain(single(*second, count)), QVariant(0.0));
        // Inserting the same row twice must work: the second session ends with 2 rows while the
        // first still counts its single one.
        second->execute(insert);
        second->execute(insert);
        QCOMPARE(plain(single(*first, count)), QVariant(1.0));
        QCOMPARE(plain(single(*second, count)), QVariant(2.0));

        // Ending the first connection must drop its rows. The new session of the same user counts
        // 0, although the second session is still open with its two rows.
        first.reset();
        auto again = db.connect(QStringLiteral("TESTE"));
        QCOMPARE(plain(single(*again, count)), QVariant(0.0));
    }

    void currentCompanyBelongsToTheConnection()
    {
        suitedb::SuiteFixture db;
        auto first = db.connect(QStringLiteral("TESTE"));
        auto second = db.connect(QStringLiteral("TESTE"));
        // Both values are set before either is read. With one shared value the first connection
        // would read 3 instead of 2.
        first->execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(2); END;"));
        second->execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(3); END;"));
        const QString sql = QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual");
        QCOMPARE(plain(single(*first, sql)), QVariant(2.0));
        QCOMPARE(plain(single(*second, sql)), QVariant(3.0));
    }

    void failedPostingBelongsToItsConnection()
    {
        suitedb::SuiteFixture db;
        auto first = db.connect(QStringLiteral("TESTE"));
        auto second = db.connect(QStringLiteral("TESTE"));
        // Only the first connection registers an inconsistency; nothing is in the table until the
        // store block runs.
        first->execute(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, NULL, 1, "
                "'NF', '1', 'x'); END;"));
        const QString store = QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
        const QString count
                = QStringLiteral("select count(*) from talqo_fis.inconsistencia_contabilizacao");
        // The second connection stores first, on purpose: if the registered inconsistency were
        // shared, it would be picked up here and counted as 1. The first connection must then
        // still find its own and store it.
        second->execute(store);
        QCOMPARE(plain(single(*second, count)), QVariant(0.0));
        first->execute(store);
        QCOMPARE(plain(single(*first, count)), QVariant(1.0));
    }

    void nlsSettingsBelongToTheConnection()
    {
        suitedb::SuiteFixture db;
        auto first = db.connect(QStringLiteral("TESTE"));
        auto second = db.connect(QStringLiteral("TESTE"));
        // The second session is already open when the first one changes its format, so a setting
        // shared by open sessions would show in the last check.
        first->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        QCOMPARE(first->session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
        QVERIFY(second->session().nlsDateFormat != QStringLiteral("DD/MM/YYYY"));
    }
};

QTEST_GUILESS_MAIN(TestVisibility)
#include "tst_visibility.moc"
