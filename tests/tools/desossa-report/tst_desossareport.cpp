// desossa-report end to end on a small plant: the filters set through the window reach the entry
// tab's rows; a period the window refuses and a bad command line end with their statuses.

#include "../../deboning/DesossaTestDatabase.h"
#include "../../deboning/OrdensTestData.h"
#include "EntradaStatements.h"
#include "HostSetup.h"
#include "ItensProduzidosStatement.h"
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

// The values of one column, by its header name.
QStringList columnValues(const QStringList &lines, const QString &name)
{
    QStringList values;
    if (lines.isEmpty())
        return values;
    const qsizetype column = lines.first().split(',').indexOf(name);
    for (qsizetype i = 1; i < lines.size(); ++i)
        values << lines.at(i).split(',').value(column);
    return values;
}

// Lets the report's session enable the role on a fixture database, as the host's setup does.
bool shareRolePassword(const QString &database)
{
    QFile password(host::HostSetup::rolePasswordFile(database));
    if (!password.open(QIODevice::WriteOnly))
        return false;
    password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
    password.close();
    return password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

class TestDesossaReport : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_database;
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    // Production orders with items and boxes (see OrdensTestData.h).
    std::unique_ptr<suitedb::SuiteFixture> m_ordens;

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        m_fixture = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::weighings());
        m_database = m_fixture->file();
        QFile password(host::HostSetup::rolePasswordFile(m_database));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
        password.close();
        QVERIFY(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        m_ordens = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::plant()
                                                           + ordenstest::ordens());
        QVERIFY(shareRolePassword(m_ordens->file()));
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

    // The order tab: the order typed into its field loads, and its items come out in the
    // server's order under the filters the window had.
    void orderItems_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("produced");
        const QStringList march = {"--tab", "ordens",     "--from",    "01/03/2025",
                                   "--to",  "31/03/2025", "--company", "1"};
        QTest::newRow("every location")
                << march + QStringList {"--order", "50"} << QStringList {"1001", "2002", "3003"}
                << QStringList {"5", "36.75", "0"};
        QTest::newRow("one location")
                << march + QStringList {"--order", "50", "--location", "1"}
                << QStringList {"1001", "2002", "3003"} << QStringList {"2", "12.25", "0"};
        QTest::newRow("another family: no items")
                << march + QStringList {"--order", "50", "--family", "20"} << QStringList {}
                << QStringList {};
        QTest::newRow("an order that does not exist")
                << march + QStringList {"--order", "99"} << QStringList {} << QStringList {};
        QTest::newRow("a line the user is not assigned to")
                << march + QStringList {"--order", "53"} << QStringList {} << QStringList {};
    }
    void orderItems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, products);
        QFETCH(QStringList, produced);
        const Run run = report(m_ordens->file(), arguments);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(run.lines.value(0), deboning::itensProduzidosColumnNames().join(','));
        QCOMPARE(productCodes(run.lines), products);
        QCOMPARE(columnValues(run.lines, "QUANTIDADE_PRODUZIDA"), produced);
    }

    void orderTabRefusesAnInvalidPeriod()
    {
        const Run run = report(
                m_ordens->file(),
                {"--tab", "ordens", "--order", "50", "--from", "31/03/2025", "--to", "01/03/2025"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains("Preencha corretamente as datas!"), qPrintable(run.errors));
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
        QTest::newRow("an order with the entry tab")
                << QStringList {"--from", "01/03/2025", "--to", "31/03/2025", "--order", "50"};
        QTest::newRow("the order tab without an order")
                << QStringList {"--tab", "ordens", "--from", "01/03/2025", "--to", "31/03/2025"};
        QTest::newRow("an order that is no number") << QStringList {
                "--tab", "ordens", "--order", "5x", "--from", "01/03/2025", "--to", "31/03/2025"};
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
