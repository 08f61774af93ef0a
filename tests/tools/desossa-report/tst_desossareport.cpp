// desossa-report end to end on a small plant: the filters set through the window reach the entry
// tab's rows; a period the window refuses, a database error of the window (in the server's
// wording) and a bad command line end with their statuses.

#include "../../deboning/DesossaTestDatabase.h"
#include "EntradaStatements.h"
#include "HostSetup.h"
#include "SuiteDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;

namespace {
struct Run
{
    int status;
    QStringList lines;
    QString errors;
};

// The role's password beside a database, as talqo-demo-data leaves it.
bool writeRolePassword(const QString &databaseFile)
{
    QFile password(host::HostSetup::rolePasswordFile(databaseFile));
    if (!password.open(QIODevice::WriteOnly))
        return false;
    password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
    password.close();
    return password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

Run report(const QString &databaseFile, const QStringList &arguments)
{
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALQO_DESOSSA_SETTINGS", config.filePath("desossa.ini"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DESOSSA_REPORT_BIN),
                  QStringList {"--db", databaseFile, "--user", "TESTE", "--tab", "entrada", "--csv",
                               "-", "--module", QStringLiteral(TALQO_MODULE_LIBRARY)}
                          + arguments);
    process.waitForFinished(120000);
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList productCodes(const QStringList &lines)
{
    QStringList codes;
    if (lines.isEmpty())
        return codes;
    const qsizetype column = lines.first().split(',').indexOf("CODIGO_PRODUTO");
    for (qsizetype i = 1; i < lines.size(); ++i)
        codes << lines.at(i).split(',').at(column);
    return codes;
}
} // namespace

class TestDesossaReport : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_database;
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        m_fixture = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::weighings());
        m_database = m_fixture->file();
        QVERIFY(writeRolePassword(m_database));
    }

    void filtersReachTheRows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("products");
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025"};
        QTest::newRow("company with locations, every location")
                << march + QStringList {"--company", "1"} << QStringList {"1001", "3003"};
        QTest::newRow("a chosen location")
                << march + QStringList {"--company", "1", "--location", "2"}
                << QStringList {"3003"};
        QTest::newRow("another company")
                << march + QStringList {"--company", "2"} << QStringList {"2002"};
        QTest::newRow("every company")
                << march + QStringList {"--company", "0"}
                << QStringList {"1001", "3003", "2002"}; // by family, then product
        QTest::newRow("a family") << march + QStringList {"--company", "0", "--family", "20"}
                                  << QStringList {"2002"};
        QTest::newRow("a line") << march + QStringList {"--company", "0", "--line", "1"}
                                << QStringList {"1001", "3003"};
        QTest::newRow("analytic, weighing by weighing")
                << march + QStringList {"--company", "1", "--format", "A", "--weighings"}
                << QStringList {"1001", "1001", "3003"};
    }
    void filtersReachTheRows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, products);
        const Run run = report(m_database, arguments);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(run.lines.value(0), deboning::entradaColumnNames().join(','));
        QCOMPARE(productCodes(run.lines), products);
    }

    void refusedPeriodGoesToStandardError()
    {
        const Run run = report(m_database, {"--from", "31/03/2025", "--to", "01/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Preencha corretamente as datas!"), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    // The window's search fails on the server: the error handler's text, not the raw one.
    void databaseErrorGoesToStandardErrorInTheServersWording()
    {
        suitedb::SuiteFixture broken(DesossaTestDatabase::weighings());
        broken.run({"DROP TABLE TALQO_PEC.PESAGEM_DESOSSA"});
        QVERIFY(writeRolePassword(broken.file()));
        const Run run = report(broken.file(), {"--from", "01/03/2025", "--to", "31/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Tabela ou visão inexistente no banco de dados."),
                 qPrintable(run.errors));
        QVERIFY2(!run.errors.contains("ORA-00942"), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    void badArgumentsGiveUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no period") << QStringList {};
        QTest::newRow("not a date") << QStringList {"--from", "2025-03-01", "--to", "31/03/2025"};
        QTest::newRow("weighings in format S")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--weighings"};
        QTest::newRow("unknown option")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--pdf", "x"};
        QTest::newRow("a line the window does not offer")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--line", "4"};
    }
    void badArgumentsGiveUsage()
    {
        QFETCH(QStringList, arguments);
        const Run run = report(m_database, arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains("usage: desossa-report"), qPrintable(run.errors));
    }
};

QTEST_GUILESS_MAIN(TestDesossaReport)
#include "tst_desossareport.moc"
