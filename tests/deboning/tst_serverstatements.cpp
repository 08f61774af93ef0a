// Every statement the deboning window runs, on the embedded database and on a PostgreSQL server
// holding the same rows: the five tabs in both formats over the combinations of their filters,
// the filter lists and lookups, the session queries and the error handler's statements. Both
// sides go through the data layer as the window does (a query on the connection "Data_Base",
// parameters bound by name with the window's types), and must give the same columns, the same
// field types and the same values to the last digit the client shows; a statement that fails must fail with the
// same ORA code on both.
//
// Three plants: the small hand-made ones of the window's tests (edge cases by design: weighings
// and lots, and production orders), and the demo plant, copied table by table from the embedded
// database to the server.

#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DemoDataGenerator.h"
#include "DesossaLookupStatements.h"
#include "DesossaTestDatabase.h"
#include "DetailStatements.h"
#include "EngineError.h"
#include "EntradaStatements.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ItensProduzidosStatement.h"
#include "OrdensTestData.h"
#include "OrdemLookupStatement.h"
#include "Param.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "ServerInstall.h"
#include "SessionQueries.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "TFiltroDesossa.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace talqo;
using talqo::test::PgTestDatabase;

namespace {

constexpr char User[] = "TESTE";

// One side of the comparison: a handle, and the connection object "Data_Base" of a session of
// its own lending it to the queries.
struct Side
{
    using Open = std::function<std::unique_ptr<data::DatabaseHandle>(data::Session &)>;
    Side(const QString &name, const Open &open) : session(name), handle(open(session)), database(session)
    {
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setHandle(handle.get());
    }
    ~Side() { database.setHandle(nullptr); }

    data::Session session;
    std::unique_ptr<data::DatabaseHandle> handle;
    data::Database database;
};

// What a statement gave, as comparable text: the columns with their field types, and each row's
// values with their variant types, numbers to the last digit; or the ORA code it failed with.
struct Outcome
{
    QStringList columns;
    QList<QStringList> rows;
    QString error;   // the ORA code, compared
    QString message; // the whole text, shown when the codes differ
};

QString cellText(const data::Variant &v)
{
    switch (v.type()) {
    case data::VariantType::Null:
        return QStringLiteral("<null>");
    case data::VariantType::Double:
        // As many digits as the client ever shows of a number (15 significant, as FloatToStr):
        // a sum or average of decimals carried in doubles by the embedded engine may differ from
        // the server's exact numeric in the 17th digit, which no display reaches.
        return QStringLiteral("f:") + QString::number(v.toDouble(), 'g', 15);
    case data::VariantType::DateTime:
        // The day count itself: a second's difference, or less, shows.
        return QStringLiteral("d:") + QString::number(v.toDateTime().dayCount(), 'g', 17);
    default:
        return data::Variant::typeName(v.type()) + QLatin1Char(':') + v.toString();
    }
}

QString oraCode(const QString &message)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ORA-\\d{5}")).match(message);
    return m.hasMatch() ? m.captured() : QStringLiteral("no code: ") + message;
}

using Binder = std::function<void(data::Query &)>;

Outcome run(Side &side, const QStringList &sql, const Binder &bind)
{
    Outcome out;
    data::Query query;
    query.setSession(side.session);
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(sql);
    try {
        if (bind)
            bind(query);
        query.open();
    } catch (const std::exception &error) {
        out.message = QString::fromUtf8(error.what());
        out.error = oraCode(out.message);
        return out;
    }
    for (int c = 0; c < query.fieldCount(); ++c)
        out.columns << QStringLiteral("%1 %2").arg(query.field(c)->name()).arg(int(query.field(c)->type()));
    for (int r = 0; r < query.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < query.fieldCount(); ++c)
            row << cellText(query.value(r, c));
        out.rows << row;
    }
    return out;
}

// The search's seven parameters, bound as the window binds them (SearchParameters).
struct Filter
{
    double empresa = 1;
    QDate inicial;
    QDate final_;
    int local = 0;
    double linha = 0;
    double familia = 0;
    QString formato = QStringLiteral("S");

    Binder binder() const
    {
        deboning::TFiltroDesossa f;
        f.CODIGO_EMPRESA = empresa;
        f.DATA_INICIAL = inicial;
        f.DATA_FINAL = final_;
        f.ID_LOCAL_PRODUCAO = local;
        f.ID_LINHA_PRODUCAO = linha;
        f.CODIGO_FAMILIA = familia;
        f.FORMATO = formato;
        return [f](data::Query &q) { deboning::SearchParameters::bind(q, f); };
    }
    QString describe() const
    {
        return QStringLiteral("empresa %1, %2..%3, local %4, linha %5, familia %6, %7")
                .arg(empresa)
                .arg(inicial.toString(Qt::ISODate), final_.toString(Qt::ISODate))
                .arg(local)
                .arg(linha)
                .arg(familia)
                .arg(formato);
    }
};

// A plant on both databases.
struct Plant
{
    std::unique_ptr<suitedb::SuiteFixture> fixture;
    std::unique_ptr<PgTestDatabase> server;
    std::unique_ptr<Side> embedded;
    std::unique_ptr<Side> remote;
    QString role; // the suite's role on the server
    QDate first; // the period that holds its rows
    QDate last;
    QList<double> companies, lines, families;
    QList<int> locations;
};

// The rows of the tables the demo plant wrote, read from the embedded database and written to
// the server by the server's own INSERT statements, values bound as the embedded engine gives them.
void copyTables(engine::Connection &from, data::DatabaseHandle &to, const QStringList &tables)
{
    for (const QString &table : tables) {
        auto select = from.prepare(QStringLiteral("SELECT * FROM ") + table);
        select->execute();
        QStringList names, markers;
        for (int c = 0; c < select->columnCount(); ++c) {
            names << select->columnName(c);
            markers << QStringLiteral(":C%1").arg(c);
        }
        auto insert = to.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, names.join(QLatin1Char(',')),
                                              markers.join(QLatin1Char(','))));
        while (select->next()) {
            for (int c = 0; c < names.size(); ++c)
                insert->bind(QStringLiteral("C%1").arg(c), select->value(c));
            insert->execute();
        }
    }
    to.execute(QStringLiteral("COMMIT"));
}

} // namespace

class TestServerStatements : public QObject
{
    Q_OBJECT

    QStringList m_roles; // the suite's roles made for the plants (a role belongs to the cluster)
    std::unique_ptr<Plant> m_small;  // weighings and labelled lots of the window's tests
    std::unique_ptr<Plant> m_orders; // production orders with items and boxes of the order tab's tests
    std::unique_ptr<Plant> m_demo;

    // A login of the session's user on the server, with the suite's role enabled and the suite's
    // session settings, as the host opens it.
    static std::unique_ptr<data::DatabaseHandle> serverHandle(PgTestDatabase &db, const QString &role,
                                                              data::Session &session)
    {
        auto handle = data::DatabaseHandle::openServer(db.connInfo(QString::fromLatin1(User).toLower()),
                                                       session, data::openServerCatalog);
        handle->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"")
                                .arg(role, suitedb::SuiteFixture::rolePassword()));
        handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        return handle;
    }
    std::unique_ptr<Side> serverSide(const QString &name, PgTestDatabase &db, const QString &role)
    {
        return std::make_unique<Side>(name, [&](data::Session &session) { return serverHandle(db, role, session); });
    }

    static std::unique_ptr<data::DatabaseHandle> embeddedHandle(suitedb::SuiteFixture &fixture, data::Session &session)
    {
        auto handle = std::make_unique<data::DatabaseHandle>(fixture.connect(QLatin1String(User)), session);
        handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        return handle;
    }
    std::unique_ptr<Side> embeddedSide(const QString &name, suitedb::SuiteFixture &fixture)
    {
        return std::make_unique<Side>(name, [&](data::Session &session) { return embeddedHandle(fixture, session); });
    }

    // A new server database with the suite installed under a role of its own (returned in
    // *role), and the session user's login.
    std::unique_ptr<PgTestDatabase> installedServer(QString *role)
    {
        auto db = std::make_unique<PgTestDatabase>();
        data::PgConnection admin(db->connInfo());
        suitedb::ServerInstallOptions options;
        options.rolePassword = suitedb::SuiteFixture::rolePassword();
        *role = QStringLiteral("TALQO_U%1_%2").arg(QCoreApplication::applicationPid()).arg(m_roles.size());
        m_roles << *role;
        options.roleName = *role;
        suitedb::installOnServer(admin, options);
        // Logins belong to the cluster, which other tests share: made once, never dropped.
        db->exec(QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation "
                                "THEN NULL; END$$")
                         .arg(QString::fromLatin1(User).toLower()));
        return db;
    }

    // The ids the plant's statements are searched with: every company, line, family and location
    // of the plant, read from the embedded side.
    static void readFilters(Plant &plant)
    {
        const auto ids = [&plant](const QString &sql) {
            QList<double> out;
            auto s = plant.fixture->connection().prepare(sql);
            s->execute();
            while (s->next())
                out << s->value(0).toDouble();
            return out;
        };
        plant.companies = ids(QStringLiteral("SELECT CODIGO_EMPRESA FROM TALQO_FIS.EMPRESA ORDER BY 1"));
        plant.lines = ids(QStringLiteral(
                "SELECT ID_LINHA_PRODUCAO FROM TALQO_PCP.LINHA_PRODUCAO WHERE TIPO_PROCESSO = 'D' ORDER BY 1"));
        plant.families = ids(QStringLiteral("SELECT CODIGO_FAMILIA FROM TALQO_PCP.FAMILIA ORDER BY 1"));
        for (double id : ids(QStringLiteral("SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO ORDER BY 1")))
            plant.locations << int(id);
    }

    Plant &plant(const QString &name)
    {
        return name == QLatin1String("demo") ? *m_demo : name == QLatin1String("orders") ? *m_orders : *m_small;
    }

    // The rows compared as multisets, and, where the statement orders them, the sequence of the
    // columns it orders by (rows equal in those may come in any order, on Oracle too).
    static void compare(const Outcome &embedded, const Outcome &server, const QStringList &orderedBy,
                        const QString &what)
    {
        compare(embedded, server, false, what);
        if (QTest::currentTestFailed() || orderedBy.isEmpty())
            return;
        const auto keys = [&orderedBy](const Outcome &o) {
            QList<int> columns;
            for (const QString &name : orderedBy) {
                for (qsizetype c = 0; c < o.columns.size(); ++c) {
                    if (o.columns[c].section(u' ', 0, 0) == name)
                        columns << int(c);
                }
            }
            QList<QStringList> out;
            for (const QStringList &row : o.rows) {
                QStringList key;
                for (int c : columns)
                    key << row[c];
                out << key;
            }
            return std::make_pair(columns.size(), out);
        };
        const auto [found, a] = keys(embedded);
        QVERIFY2(found == orderedBy.size(), qPrintable(what + QStringLiteral(": ordering columns missing")));
        QVERIFY2(a == keys(server).second, qPrintable(what + QStringLiteral(": rows in another order")));
    }

    static void compare(const Outcome &embedded, const Outcome &server, bool ordered, const QString &what)
    {
        QVERIFY2(embedded.error == server.error,
                 qPrintable(QStringLiteral("%1: embedded '%2', server '%3'").arg(what, embedded.message, server.message)));
        QVERIFY2(embedded.columns == server.columns,
                 qPrintable(QStringLiteral("%1: columns\n  embedded %2\n  server   %3")
                                    .arg(what, embedded.columns.join(", "), server.columns.join(", "))));
        QList<QStringList> a = embedded.rows, b = server.rows;
        if (!ordered) {
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
        }
        QVERIFY2(a.size() == b.size(), qPrintable(QStringLiteral("%1: %2 rows embedded, %3 on the server")
                                                          .arg(what).arg(a.size()).arg(b.size())));
        for (qsizetype r = 0; r < a.size(); ++r) {
            QVERIFY2(a[r] == b[r], qPrintable(QStringLiteral("%1: row %2\n  embedded %3\n  server   %4")
                                                      .arg(what)
                                                      .arg(r)
                                                      .arg(a[r].join(" | "), b[r].join(" | "))));
        }
    }

    // A number column read to fewer significant digits on both sides.
    static void roundColumn(Outcome &o, const QString &name, int digits)
    {
        for (qsizetype c = 0; c < o.columns.size(); ++c) {
            if (o.columns[c].section(u' ', 0, 0) != name)
                continue;
            for (QStringList &row : o.rows) {
                if (row[c].startsWith(QLatin1String("f:")))
                    row[c] = QStringLiteral("f:") + QString::number(row[c].mid(2).toDouble(), 'g', digits);
            }
        }
    }

    void compareTabs(const QString &plantName, const std::function<QStringList()> &sql, const QStringList &orderedBy)
    {
        Plant &p = plant(plantName);
        QList<double> companies = {0};
        companies << p.companies;
        QList<double> lines = {0};
        if (!p.lines.isEmpty())
            lines << p.lines.first();
        QList<double> families = {0};
        if (!p.families.isEmpty())
            families << p.families.last();
        QList<int> locations = {0};
        if (!p.locations.isEmpty())
            locations << p.locations.first();
        const QList<std::pair<QDate, QDate>> periods = {{p.first, p.last}, {p.last, p.last}};
        int compared = 0;
        for (const QString &formato : {QStringLiteral("S"), QStringLiteral("A")})
            for (double empresa : companies)
                for (double linha : lines)
                    for (double familia : families)
                        for (int local : locations)
                            for (const auto &period : periods) {
                                Filter f;
                                f.empresa = empresa;
                                f.linha = linha;
                                f.familia = familia;
                                f.local = local;
                                f.inicial = period.first;
                                f.final_ = period.second;
                                f.formato = formato;
                                Outcome e = run(*p.embedded, sql(), f.binder());
                                Outcome s = run(*p.remote, sql(), f.binder());
                                // A product of an average (PESO * AVG(VALOR)): the embedded engine
                                // hands the average on as a double, the server as its 40 digits,
                                // and the products part in the 15th digit (the grid shows 2
                                // decimals). Every other figure is compared to the 15th.
                                roundColumn(e, QStringLiteral("VALOR_TOTAL_ITEM"), 14);
                                roundColumn(s, QStringLiteral("VALOR_TOTAL_ITEM"), 14);
                                compare(e, s, orderedBy, f.describe());
                                if (QTest::currentTestFailed())
                                    return;
                                compared += e.rows.isEmpty() ? 0 : 1;
                            }
        // The plant must give the statement something to show, or the comparison proves nothing.
        QVERIFY(compared > 0);
    }

    // A plant of hand-written rows (Oracle INSERTs, run as they are on both databases), dated
    // in March 2025.
    std::unique_ptr<Plant> rowsPlant(const QString &name, const QStringList &rows)
    {
        auto plant = std::make_unique<Plant>();
        plant->fixture = std::make_unique<suitedb::SuiteFixture>(rows);
        plant->server = installedServer(&plant->role);
        {
            auto admin = data::DatabaseHandle::openServer(plant->server->connInfo(),
                                                          data::Session::defaultSession(),
                                                          data::openServerCatalog);
            for (const QString &row : rows)
                admin->execute(row);
        }
        plant->first = QDate(2025, 3, 1);
        plant->last = QDate(2025, 3, 4);
        plant->embedded = embeddedSide(name + QStringLiteral("-embedded"), *plant->fixture);
        plant->remote = serverSide(name + QStringLiteral("-server"), *plant->server, plant->role);
        readFilters(*plant);
        return plant;
    }

    // The plants on both databases.
    void makePlants()
    {
        m_small = rowsPlant(QStringLiteral("small"), DesossaTestDatabase::weighings() + DesossaTestDatabase::lots());
        m_orders = rowsPlant(QStringLiteral("orders"), DesossaTestDatabase::plant() + ordenstest::ordens());

        m_demo = std::make_unique<Plant>();
        m_demo->fixture = std::make_unique<suitedb::SuiteFixture>();
        suitedb::DemoDataGenerator::Options options;
        options.scale = 0.02;
        options.user = QLatin1String(User);
        options.today = QDate(2026, 3, 31);
        suitedb::DemoDataGenerator generator(m_demo->fixture->connection(), options);
        generator.generate();
        m_demo->server = installedServer(&m_demo->role);
        {
            auto admin = data::DatabaseHandle::openServer(m_demo->server->connInfo(),
                                                          data::Session::defaultSession(),
                                                          data::openServerCatalog);
            copyTables(m_demo->fixture->connection(), *admin, generator.rowCounts().keys());
        }
        m_demo->first = QDate(2026, 3, 1);
        m_demo->last = QDate(2026, 3, 31);
        m_demo->embedded = embeddedSide(QStringLiteral("demo-embedded"), *m_demo->fixture);
        m_demo->remote = serverSide(QStringLiteral("demo-server"), *m_demo->server, m_demo->role);
        readFilters(*m_demo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        try {
            makePlants();
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void cleanupTestCase()
    {
        m_small.reset();
        m_orders.reset();
        m_demo.reset();
        if (m_roles.isEmpty())
            return;
        PgTestDatabase cluster;
        for (const QString &role : m_roles)
            cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("statement");
        const QStringList names = {"Entrada", "Entrada, taras agrupadas", "Entrada, por pesagem",
                                   "Produção", "Reprocesso", "Reimpressão", "Rendimento"};
        for (const char *p : {"small", "demo"})
            for (int s = 0; s < names.size(); ++s)
                QTest::addRow("%s: %s", p, qPrintable(names[s])) << QString::fromLatin1(p) << s;
    }
    void tabs()
    {
        QFETCH(QString, plant);
        QFETCH(int, statement);
        const std::function<QStringList()> sql[] = {deboning::entradaAgrupadoSql,
                                                    deboning::entradaAgrupadoTaraSql,
                                                    deboning::entradaAnaliticoSql,
                                                    deboning::producaoSql,
                                                    deboning::reprocessoSql,
                                                    deboning::reimpressaoSql,
                                                    deboning::rendimentoSql};
        // The window shows them in the order the statements give.
        const QStringList orderedBy = statement < 4
                ? QStringList {"DATA", "ORDENA_LOCAL", "CODIGO_FAMILIA", "CODIGO_PRODUTO"}
                : statement < 6
                ? QStringList {"DATA", "ORDENA_LOCAL", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO"}
                : QStringList {"DATA", "CODIGO_FAMILIA", "ID_LINHA_PRODUCAO"};
        compareTabs(plant, sql[statement], orderedBy);
    }

    // The details behind the tabs' rows, for the first rows each tab shows (their keys: product
    // or family, day, and what else splits the tab's rows): the same rows on both targets, in the
    // same order.
    void details_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("tab");
        const QStringList names = {"Entrada", "Produção", "Reprocesso", "Reimpressão", "", "Rendimento"};
        for (const char *p : {"small", "demo"})
            for (int t = 0; t < names.size(); ++t)
                if (!names[t].isEmpty())
                    QTest::addRow("%s: %s", p, qPrintable(names[t])) << QString::fromLatin1(p) << t;
    }
    void details()
    {
        QFETCH(QString, plant);
        const QString plantName = plant;
        QFETCH(int, tab);
        const std::function<QStringList()> tabSql[] = {deboning::entradaAgrupadoSql,
                                                       deboning::producaoSql,
                                                       deboning::reprocessoSql,
                                                       deboning::reimpressaoSql,
                                                       {},
                                                       deboning::rendimentoSql};
        const deboning::DetailSource &detail = *deboning::DetailStatements::sourceOfTab(tab);
        Plant &p = this->plant(plantName);
        QList<double> companies = {0};
        companies << p.companies;
        int compared = 0;
        for (const QString &formato : {QStringLiteral("S"), QStringLiteral("A")})
            for (double empresa : companies) {
                deboning::TFiltroDesossa f;
                f.CODIGO_EMPRESA = empresa;
                f.DATA_INICIAL = p.first;
                f.DATA_FINAL = p.last;
                f.FORMATO = formato;
                // The keys: the first rows of the tab on the embedded side.
                data::Query rows;
                rows.setSession(p.embedded->session);
                rows.setDatabaseName(QStringLiteral("Data_Base"));
                rows.setSql(tabSql[tab]());
                deboning::SearchParameters::bind(rows, f);
                rows.open();
                // A yield row's detail holds both sides of a family: one row of it is enough.
                const int keys = tab == 5 ? 1 : 3;
                for (int r = 0; r < std::min(keys, rows.recordCount()); ++r) {
                    const deboning::DetailKey key = deboning::DetailStatements::keyOfRow(tab, rows, r, f);
                    const Binder bind = [f, key](data::Query &q) { deboning::DetailStatements::bind(q, f, key); };
                    Outcome e = run(*p.embedded, detail.sql({}, key), bind);
                    Outcome s = run(*p.remote, detail.sql({}, key), bind);
                    // The demo plant stamps its rows with fractions of a second, which the server's
                    // copy of them rounds off: the times are compared to the second.
                    for (Outcome *o : {&e, &s}) {
                        for (QStringList &row : o->rows) {
                            for (QString &cell : row) {
                                if (cell.startsWith(QLatin1String("d:")))
                                    cell = QStringLiteral("s:%1").arg(
                                            std::llround(cell.mid(2).toDouble() * 86400.0));
                            }
                        }
                    }
                    compare(e, s, QStringList {"DATA_HORA", "ORIGEM", "LOTE"},
                            QStringLiteral("%1 %2 row %3, empresa %4").arg(formato, key.produto).arg(r).arg(empresa));
                    if (QTest::currentTestFailed())
                        return;
                    compared += e.rows.isEmpty() ? 0 : 1;
                }
            }
        QVERIFY(compared > 0);
    }

    void orderItems_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::newRow("orders") << "orders";
        QTest::newRow("demo") << "demo";
    }
    void orderItems()
    {
        QFETCH(QString, plant);
        Plant &p = this->plant(plant);
        QList<double> orders;
        {
            auto s = p.fixture->connection().prepare(
                    QStringLiteral("SELECT ID_TABELA_PCP FROM TALQO_PCP.TABELA_PCP ORDER BY 1"));
            s->execute();
            while (s->next() && orders.size() < 12)
                orders << s->value(0).toDouble();
        }
        QVERIFY(!orders.isEmpty());
        int withItems = 0;
        for (double order : orders)
            for (int local : {0, p.locations.value(0, 1)}) {
                const Binder bind = [order, local](data::Query &q) {
                    q.paramByName(QStringLiteral("sequencial")).setAsFloat(order);
                    q.paramByName(QStringLiteral("Id_Local_Producao")).setAsInteger(local);
                    q.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(0);
                    q.paramByName(QStringLiteral("codigo_familia")).setAsFloat(0);
                };
                const Outcome e = run(*p.embedded, deboning::itensProduzidosSql(), bind);
                const Outcome s = run(*p.remote, deboning::itensProduzidosSql(), bind);
                compare(e, s, true, QStringLiteral("order %1, location %2").arg(order).arg(local));
                if (QTest::currentTestFailed())
                    return;
                withItems += e.rows.isEmpty() ? 0 : 1;
            }
        QVERIFY(withItems > 0);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<double>("empresa"); // bound as :codigo_empresa where the statement has it
        for (const char *p : {"small", "demo"}) {
            const QString plantName = QString::fromLatin1(p);
            QTest::addRow("%s: companies", p) << plantName << deboning::DesossaLookupStatements::empresa() << -1.0;
            QTest::addRow("%s: lines of every company", p)
                    << plantName << deboning::DesossaLookupStatements::linha() << 0.0;
            QTest::addRow("%s: lines of company 1", p)
                    << plantName << deboning::DesossaLookupStatements::linha() << 1.0;
            QTest::addRow("%s: locations", p)
                    << plantName << deboning::DesossaLookupStatements::localProducao() << -1.0;
            QTest::addRow("%s: families", p)
                    << plantName << QStringList {deboning::DesossaLookupStatements::familia()} << -1.0;
        }
        QTest::addRow("orders: orders of the period")
                << "orders"
                << QStringList {deboning::OrdemLookupStatement::text("01/03/2025", "31/03/2025", 0, 0, 0)}
                << -1.0;
        QTest::addRow("demo: orders of company 1, line 1")
                << "demo"
                << QStringList {deboning::OrdemLookupStatement::text("01/03/2026", "31/03/2026", 1, 1, 0)}
                << -1.0;
        QTest::addRow("small: an unreadable date is refused alike")
                << "small"
                << QStringList {deboning::OrdemLookupStatement::text("31/02/2025", "31/03/2025", 0, 0, 0)}
                << -1.0;
    }
    void lookups()
    {
        QFETCH(QString, plant);
        QFETCH(QStringList, sql);
        QFETCH(double, empresa);
        Plant &p = this->plant(plant);
        const Binder bind = [empresa](data::Query &q) {
            if (empresa >= 0)
                q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
        };
        // Lookup lists are shown sorted by the dialog or by their own ORDER BY; rows compared as
        // sets where the statement has none.
        const bool ordered = sql.join(' ').contains(QLatin1String("order by"), Qt::CaseInsensitive);
        compare(run(*p.embedded, sql, bind), run(*p.remote, sql, bind), ordered, plant);
    }

    // The error handler asks the server to word a raw error text.
    void errorMessages_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("a listed code") << "ORA-00001: unique constraint (TALQO.PK) violated";
        QTest::newRow("an application error with its call stack")
                << "ORA-20100: Existem 2 inconsistências\nORA-06512: at line 1";
        QTest::newRow("a code not listed") << "ORA-12345: something else";
        QTest::newRow("no code at all") << "Tipo de dado inválido!";
        QTest::newRow("empty") << "";
    }
    void errorMessages()
    {
        QFETCH(QString, raw);
        const QStringList sql = {QStringLiteral("select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual")};
        const Binder bind = [raw](data::Query &q) { q.paramByName(QStringLiteral("1")).setAsString(raw); };
        compare(run(*m_small->embedded, sql, bind), run(*m_small->remote, sql, bind), true, raw);
    }

    // The session queries the windows share, each called on the connection "Data_Base" of the
    // default session, lent to one database and then the other.
    void sessionQueries()
    {
        auto embedded = embeddedHandle(*m_small->fixture, data::Session::defaultSession());
        auto server = serverHandle(*m_small->server, m_small->role, data::Session::defaultSession());
        const auto on = [](data::DatabaseHandle &handle, const std::function<QString()> &call) {
            data::Database base;
            base.setDatabaseName(QStringLiteral("Data_Base"));
            base.setHandle(&handle);
            const QString out = call();
            base.setHandle(nullptr);
            return out;
        };
        const std::function<QString()> calls[] = {
            [] { return database::UsuarioAtual(); },
            [] { return database::NomeEmpresa(1); },
            [] { return database::NomeEmpresa(99); },
            [] { return database::EmpresaAtual().toString(); },
            [] {
                return database::BuscaCampo(QStringLiteral("TALQO_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                                            QStringLiteral("CODIGO_PRODUTO"), QString(),
                                            data::Variant::fromString(QStringLiteral("1001")))
                        .toString();
            },
        };
        for (const auto &call : calls)
            QCOMPARE(on(*server, call), on(*embedded, call));
        // The server's clock: now, to the second (the test's own clock read on both sides of it).
        const double before = std::floor(data::DateTime::fromDateTime(QDateTime::currentDateTime()).dayCount() * 86400.0);
        const double serverTime = on(*server, [] {
            return QString::number(database::DataServidor().dayCount(), 'g', 17);
        }).toDouble() * 86400.0;
        const double after = std::ceil(data::DateTime::fromDateTime(QDateTime::currentDateTime()).dayCount() * 86400.0);
        QVERIFY2(serverTime >= before - 1 && serverTime <= after + 1, qPrintable(QString::number(serverTime - before)));
    }
};

QTEST_MAIN(TestServerStatements)
#include "tst_serverstatements.moc"
