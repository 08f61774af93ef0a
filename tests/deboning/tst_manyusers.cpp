// Many users on one plant server at once: four client processes, each a plant user (a server
// login) with its own company and line grants, search the same month round after round while a
// writer process inserts deboning weighings and labelled lots in transactions. Every search must
// succeed, show totals equal to the sum of its rows (one snapshot), and show nothing of a company
// or line not granted (the clients check this themselves, see manyusers_client.cpp). Once the
// writer has stopped, each user's searches on the server equal the embedded engine's on the same
// rows (the writer's transactions run again on the file).

#include "DatabaseHandle.h"
#include "DemoDataGenerator.h"
#include "FormatSettings.h"
#include "ManyUsersSearch.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ServerDemoLoad.h"
#include "ServerInstall.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "Transaction.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using talqo::test::PgTestDatabase;

namespace {

// The month is fixed, not taken from the clock: the demo data is generated with To as its today,
// and the clients search exactly these dates.
const QDate From(2026, 3, 1);
const QDate To(2026, 3, 31);
// With three rows each, the transactions need 72 source weighings and 72 source lots.
constexpr int Transactions = 24;
constexpr int RowsPerTransaction = 3; // weighings, and as many lots

// A plant user: the login, and what the demo plant grants it.
struct User
{
    QString name; // upper case, as USER gives it
    QString companies;
    QString lines;
};

// The order matters: the test starts one client per entry and later names client i by entry i.
const QList<User> &users()
{
    static const QList<User> all = {
            {QStringLiteral("TESTE"), QStringLiteral("1,2"), QStringLiteral("1,2,3,5,7,9")},
            {QStringLiteral("SUPERVISOR.PCP"), QStringLiteral("1,2,3"), QStringLiteral("1,2,3,4,5,6,7,8,9")},
            {QStringLiteral("ANA.SOUZA"), QStringLiteral("1"), QStringLiteral("1,2")},
            {QStringLiteral("OPERADOR.D06"), QStringLiteral("3"), QStringLiteral("8")},
    };
    return all;
}

const QString PlantCompanies = QStringLiteral("1,2,3");
const QString DeboningLines = QStringLiteral("1,2,5,6,8");

// Must match the DD/MM/YYYY mask of the TO_DATE in keysOfTheMonth; the clients get their dates in
// this form too.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Rows of the month, every `count`-th key of it, read from the plant.
QList<qint64> keysOfTheMonth(engine::Connection &c, const QString &table, const QString &key, const QString &date, int count)
{
    // Ordered by key, so the same data gives the same picks on each run. Only the start of the
    // month is a condition here.
    auto s = c.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= TO_DATE('%4','DD/MM/YYYY') ORDER BY 1")
                               .arg(key, table, date, dateText(From)));
    s->execute();
    QList<qint64> all;
    while (s->next())
        all << qint64(s->value(0).toDouble());
    QList<qint64> out;
    // Spreads the picks over the whole list. With 1000 keys and a count of 72 the step is 13, so
    // indexes 0, 13, up to 923 are taken. With fewer keys than the count the division gives 0,
    // which is raised to 1 so that the loop advances; the result is then shorter than asked.
    const qsizetype step = std::max<qsizetype>(1, all.size() / count);
    // The size limit is needed because the step is rounded down: 1000 keys in steps of 13 would
    // give 77 picks, not 72.
    for (qsizetype i = 0; i < all.size() && out.size() < count; i += step)
        out << all[i];
    return out;
}

} // namespace

// Holds the same plant twice, in a file for the embedded engine and on a server. initTestCase
// fills both from the same options and prepares the inserts; the test runs these on the server
// under load, then on the file, and only then compares the two.
class TestManyUsers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty until the server install begins, which is how cleanupTestCase knows whether there is a
    // role to drop.
    QString m_role;
    std::unique_ptr<suitedb::SuiteFixture> m_file;
    std::unique_ptr<PgTestDatabase> m_server;
    // One entry per transaction, each with six statements: three weighings and three lots in turn.
    QList<QStringList> m_transactions; // what the writer runs, Oracle statements

    // Connects as the user's own login, in lower case as the logins are created, so the server
    // applies that user's grants. The role is enabled before anything else runs in the session.
    std::unique_ptr<manyusers::Searcher> serverSearcher(const User &user)
    {
        return std::make_unique<manyusers::Searcher>(user.name + QStringLiteral("-server"), [&](data::Session &session) {
            auto handle = data::DatabaseHandle::openServer(m_server->connInfo(user.name.toLower()), session,
                                                           data::openServerCatalog);
            handle->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(m_role, suitedb::SuiteFixture::rolePassword()));
            handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
            return handle;
        });
    }
    // Counterpart of serverSearcher on the file. It takes the name in upper case and makes the
    // same NLS call, so both sessions have the same settings before their rows are compared as
    // text.
    std::unique_ptr<manyusers::Searcher> embeddedSearcher(const User &user)
    {
        return std::make_unique<manyusers::Searcher>(user.name + QStringLiteral("-embedded"), [&](data::Session &session) {
            auto handle = std::make_unique<data::DatabaseHandle>(m_file->connect(user.name), session);
            handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
            return handle;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Stands before anything is created: if the test ends here, m_role is still empty and the
        // cleanup leaves the cluster alone.
        TALQO_REQUIRE_PG_SERVER();
        QVERIFY(m_dir.isValid());
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());

        // Used for the file and for the server alike. The comparison at the end relies on both
        // getting the same rows, so a change here must reach both.
        suitedb::DemoDataGenerator::Options options;
        options.scale = 0.02;
        options.months = 1;
        options.user = QStringLiteral("TESTE");
        options.today = To;
        m_file = std::make_unique<suitedb::SuiteFixture>();
        suitedb::DemoDataGenerator(m_file->connection(), options).generate();

        m_server = std::make_unique<PgTestDatabase>();
        {
            // The block closes the admin connection before the demo data is loaded.
            data::PgConnection admin(m_server->connInfo());
            suitedb::ServerInstallOptions install;
            install.rolePassword = suitedb::SuiteFixture::rolePassword();
            // Roles belong to the whole cluster, so the process id keeps runs at the same time
            // apart. m_role is set before the install starts, so a role left by a failed install
            // is still dropped.
            install.roleName = m_role = QStringLiteral("TALQO_M%1").arg(QCoreApplication::applicationPid());
            suitedb::installOnServer(admin, install);
        }
        suitedb::DemoDataGenerator generator(options);
        suitedb::ServerDemoLoad(m_server->connInfo()).load(generator, false);
        // Logins belong to the cluster, which other tests share: made once, never dropped.
        for (const User &user : users())
            m_server->exec(QStringLiteral("DO $$BEGIN CREATE ROLE \"%1\" LOGIN; EXCEPTION WHEN duplicate_object OR "
                                          "unique_violation THEN NULL; END$$")
                                   .arg(user.name.toLower()));

        // The line's work: copies of weighings and lots spread over the month and its lines, a
        // little heavier, their keys from the sequences.
        const QList<qint64> weighings = keysOfTheMonth(m_file->connection(), QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"),
                                                       QStringLiteral("ID_PESAGEM_DESOSSA"), QStringLiteral("DATA_MOVIMENTO"),
                                                       Transactions * RowsPerTransaction);
        const QList<qint64> lots = keysOfTheMonth(m_file->connection(), QStringLiteral("TALQO_PCP.LOTE_ENTRADA"),
                                                  QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("DATA_PRODUCAO"),
                                                  Transactions * RowsPerTransaction);
        // Both lists must be full, as the loop below indexes them up to 71 without a check.
        QCOMPARE(weighings.size(), Transactions * RowsPerTransaction);
        QCOMPARE(lots.size(), Transactions * RowsPerTransaction);
        // The placeholder is the weight column. The same text serves as the insert's target list
        // and as its select list, so the columns stay aligned. The key ID_PESAGEM_DESOSSA is left
        // out on purpose; copying it would repeat an existing key.
        const QString weighingColumns = QStringLiteral(
                "ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, %1, TARA_GANCHEIRA, "
                "TARA_CARRETILHA, TARA_BALANCIM, TARA_GANCHEIRA_PRODUTO, TARA_CARRETILHA_PRODUTO");
        const QString lotColumns = QStringLiteral(
                "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, "
                "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, DATA_PRODUCAO, DATA_EMISSAO, DATA_CANCELAMENTO, CANCELADO, PRODUCAO, "
                "REPROCESSAMENTO, REIMPRESSAO, EXPEDIDO, ID_LOTE_ANTERIOR, %1, TARA_TOTAL, QUANTIDADE, USUARIO");
        QString script;
        for (int t = 0; t < Transactions; ++t) {
            QStringList transaction;
            for (int r = 0; r < RowsPerTransaction; ++r) {
                // Gives each insert its own source row: transaction 2, row 1 takes index 7, and
                // the last, transaction 23, row 2, takes 71.
                const int i = t * RowsPerTransaction + r;
                transaction << QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (%1) SELECT %2 FROM TALQO_PEC.PESAGEM_DESOSSA "
                                              "WHERE ID_PESAGEM_DESOSSA = %3")
                                       .arg(weighingColumns.arg(QStringLiteral("PESO")),
                                            weighingColumns.arg(QStringLiteral("PESO + 0.75")))
                                       .arg(weighings[i]);
                transaction << QStringLiteral("INSERT INTO TALQO_PCP.LOTE_ENTRADA (%1) SELECT %2 FROM TALQO_PCP.LOTE_ENTRADA "
                                              "WHERE ID_LOTE_ENTRADA = %3")
                                       .arg(lotColumns.arg(QStringLiteral("PESO")), lotColumns.arg(QStringLiteral("PESO + 0.5")))
                                       .arg(lots[i]);
            }
            m_transactions << transaction;
            // One statement to a line and an empty line after each transaction, so a statement
            // must not contain a line break itself.
            script += transaction.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
        }
        QFile file(m_dir.filePath(QStringLiteral("writes.sql")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
    }

    void cleanupTestCase()
    {
        // PostgreSQL refuses to drop a role that objects in a database still depend on, so the
        // plant's database is released before the role is dropped through a new connection.
        m_server.reset();
        if (m_role.isEmpty())
            return;
        PgTestDatabase cluster;
        cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(m_role));
    }

    void searchesWhileTheLineWrites()
    {
        const QString stop = m_dir.filePath(QStringLiteral("stop"));
        // A flag left from an earlier run would tell the clients to stop at once.
        QFile::remove(stop);
        const QString before = m_server->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PEC\".\"PESAGEM_DESOSSA\""));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The password travels in the environment, not among the arguments. Setting a process
        // environment replaces the inherited one, hence the copy of the system's.
        environment.insert(QStringLiteral("TALQO_ROLE_PASSWORD"), suitedb::SuiteFixture::rolePassword());

        // Held by pointer because a QProcess can be neither copied nor moved. If a check fails and
        // the test returns early, their destructors kill the clients still running.
        std::vector<std::unique_ptr<QProcess>> clients;
        for (const User &user : users()) {
            auto client = std::make_unique<QProcess>();
            client->setProcessEnvironment(environment);
            client->start(QStringLiteral(TALQO_MANYUSERS_CLIENT),
                          {QStringLiteral("--server"), m_server->connInfo(user.name.toLower()), QStringLiteral("--role"), m_role,
                           QStringLiteral("--from"), dateText(From), QStringLiteral("--to"), dateText(To),
                           QStringLiteral("--companies"), user.companies, QStringLiteral("--lines"), user.lines,
                           QStringLiteral("--plant-companies"), PlantCompanies, QStringLiteral("--plant-lines"),
                           DeboningLines, QStringLiteral("--stop"), stop, QStringLiteral("--max-rounds"), QStringLiteral("400")});
            QVERIFY2(client->waitForStarted(), qPrintable(client->errorString()));
            clients.push_back(std::move(client));
        }
        QProcess writer;
        // The same program in its writing mode, started only after all four clients are running,
        // so that the writes meet searches.
        writer.start(QStringLiteral(TALQO_MANYUSERS_CLIENT), {QStringLiteral("--server"), m_server->connInfo(),
                                                              QStringLiteral("--write"), m_dir.filePath(QStringLiteral("writes.sql"))});
        QVERIFY(writer.waitForFinished(-1));
        // Kept for later: the writer's result is judged only after the clients have been told to
        // stop and have finished.
        const QString writerErr = QString::fromUtf8(writer.readAllStandardError());
        // The clients stop after one more round once the writer is done.
        {
            // The file's existence is the signal; it stays empty.
            QFile flag(stop);
            QVERIFY(flag.open(QIODevice::WriteOnly));
        }
        for (size_t i = 0; i < clients.size(); ++i) {
            QProcess &client = *clients[i];
            QVERIFY(client.waitForFinished(-1));
            const QString out = QString::fromUtf8(client.readAllStandardOutput());
            const QString err = QString::fromUtf8(client.readAllStandardError());
            // Both are checked because the exit code means nothing after a crash.
            QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
                     qPrintable(users()[qsizetype(i)].name + QStringLiteral(": ") + err));
            QVERIFY2(out.startsWith(QLatin1String("rounds ")), qPrintable(out));
            qInfo("%s: %s", qPrintable(users()[qsizetype(i)].name), qPrintable(out.trimmed()));
        }
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0, qPrintable(writerErr));
        QCOMPARE(QString::fromUtf8(writer.readAllStandardOutput()).trimmed(),
                 QStringLiteral("transactions %1").arg(Transactions));
        // 24 transactions of 3 weighings must add exactly 72 rows, so none was lost or written
        // twice.
        QCOMPARE(m_server->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PEC\".\"PESAGEM_DESOSSA\"")).toInt(),
                 before.toInt() + Transactions * RowsPerTransaction);

        // The same transactions on the file; then every user's searches on both.
        for (const QStringList &transaction : std::as_const(m_transactions)) {
            // Grouped and committed as the writer did, in the same order.
            suitedb::Transaction t(m_file->connection());
            for (const QString &statement : transaction)
                m_file->connection().execute(statement);
            t.commit();
        }
        for (const User &user : users()) {
            auto server = serverSearcher(user);
            auto embedded = embeddedSearcher(user);
            for (const manyusers::Tab &tab : manyusers::tabs())
                for (const QString &format : {QStringLiteral("S"), QStringLiteral("A")}) {
                    const QString what = QStringLiteral("%1, %2, %3").arg(user.name, QLatin1String(tab.name), format);
                    const QStringList e = manyusers::rowTexts(*embedded->search(tab, From, To, 0, 0, format));
                    const QStringList s = manyusers::rowTexts(*server->search(tab, From, To, 0, 0, format));
                    // The first text is not a data row, so more than one is needed. Without this
                    // check two empty results would count as equal.
                    QVERIFY2(e.size() > 1, qPrintable(what + QStringLiteral(": no rows")));
                    // Compared before the loop, which would otherwise index past the end of a
                    // shorter server list. The message leaves the first text out of both counts.
                    QVERIFY2(s.size() == e.size(), qPrintable(QStringLiteral("%1: %2 rows on the server, %3 embedded")
                                                                      .arg(what).arg(s.size() - 1).arg(e.size() - 1)));
                    for (qsizetype r = 0; r < e.size(); ++r)
                        QVERIFY2(s[r] == e[r], qPrintable(QStringLiteral("%1: row %2\n  embedded %3\n  server   %4")
                                                                  .arg(what).arg(r).arg(e[r], s[r])));
                }
        }
    }
};

QTEST_MAIN(TestManyUsers)
#include "tst_manyusers.moc"
