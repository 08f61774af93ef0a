// One tab's search of the query window on a suite database, the embedded file or a PostgreSQL
// server, beside its floor, round after round in one process: each round runs the floor (one
// indexed pass over the rows the search reads: COUNT and SUM of PESO over the period's weighings
// for "Entrada", over its lots for the other tabs) and then the search, bound and read as the
// window reads it (a query on "Data_Base", every row fetched). Interleaved so that a machine whose
// speed drifts affects both alike; the medians are what to quote.
//
// Processor time is the figure: on a server the work is mostly the server process's, so the time
// of the session's own server process (read from /proc, the server being on this machine) is
// added to the client's. Wall time is printed beside it. The process's peak memory is the
// client's alone (measure it with /usr/bin/time).
//
//   bench_serversearch (--db FILE --user NAME | --server CONNINFO [--role NAME])
//                      --tab entrada|entrada_w|producao|reprocesso|reimpressao --format S|A
//                      --from DD/MM/YYYY --to DD/MM/YYYY [--rounds N]
//
// On a server the suite's role is enabled with its password from TALQO_ROLE_PASSWORD (never a
// command-line argument); the login must be a plant user granted the companies and lines.
// Prints one line: rows floor_cpu_s search_cpu_s cpu_ratio floor_wall_s search_wall_s wall_ratio.

#include "Database.h"
#include "DatabaseHandle.h"
#include "EntradaStatements.h"
#include "FormatSettings.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReimpressaoStatement.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "Session.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

using namespace talqo;

namespace {

double ownCpu()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Processor time of another process of this machine (the session's server process), in seconds.
double processCpu(int pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Sample
{
    double cpu = 0;
    double wall = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char *name : {"db", "user", "server", "role", "tab", "format", "from", "to", "rounds"})
        parser.addOption({QString::fromLatin1(name), QString(), QStringLiteral("VALUE")});
    parser.process(app);
    QTextStream err(stderr);
    const QString tab = parser.value(QStringLiteral("tab"));
    const QString format = parser.value(QStringLiteral("format"));
    const QDate from = QDate::fromString(parser.value(QStringLiteral("from")), QStringLiteral("dd/MM/yyyy"));
    const QDate to = QDate::fromString(parser.value(QStringLiteral("to")), QStringLiteral("dd/MM/yyyy"));
    const int rounds = parser.isSet(QStringLiteral("rounds")) ? parser.value(QStringLiteral("rounds")).toInt() : 3;
    QStringList sql;
    QString floorTable = QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"), floorDate = QStringLiteral("DATA_MOVIMENTO");
    if (tab == u"entrada")
        sql = deboning::entradaAgrupadoSql();
    else if (tab == u"entrada_w")
        sql = deboning::entradaAnaliticoSql();
    else if (tab == u"producao")
        sql = deboning::producaoSql();
    else if (tab == u"reprocesso")
        sql = deboning::reprocessoSql();
    else if (tab == u"reimpressao")
        sql = deboning::reimpressaoSql();
    if (!tab.startsWith(QLatin1String("entrada"))) {
        floorTable = QStringLiteral("TALQO_PCP.LOTE_ENTRADA");
        floorDate = QStringLiteral("DATA_PRODUCAO");
    }
    if (sql.isEmpty() || (format != u"S" && format != u"A") || !from.isValid() || !to.isValid() || rounds < 1
        || parser.isSet(QStringLiteral("db")) == parser.isSet(QStringLiteral("server"))) {
        err << "usage: see the head of bench/bench_serversearch.cpp\n";
        return 2;
    }

    data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    suitedb::registerServerObjects();
    data::Session session(QStringLiteral("bench"));
    std::unique_ptr<data::DatabaseHandle> handle;
    int serverPid = 0;
    try {
        if (parser.isSet(QStringLiteral("server"))) {
            handle = data::DatabaseHandle::openServer(parser.value(QStringLiteral("server")), session, data::openServerCatalog);
            const QString role = parser.isSet(QStringLiteral("role")) ? parser.value(QStringLiteral("role"))
                                                                      : QStringLiteral("TALQO_USER");
            handle->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, qEnvironmentVariable("TALQO_ROLE_PASSWORD")));
            serverPid = handle->server().server().serverProcessId();
        } else {
            handle = data::DatabaseHandle::open({QStringLiteral("SERVER NAME=") + parser.value(QStringLiteral("db")),
                                                 QStringLiteral("USER NAME=") + parser.value(QStringLiteral("user"))},
                                                session);
        }
        handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return 1;
    }
    data::Database database(session);
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(handle.get());

    const QString floorSql = QStringLiteral("SELECT COUNT(*), SUM(PESO) FROM %1 WHERE %2 BETWEEN TO_DATE('%3','DD/MM/YYYY') "
                                            "AND TO_DATE('%4','DD/MM/YYYY') + 0.9999")
                                     .arg(floorTable, floorDate, from.toString(QStringLiteral("dd/MM/yyyy")),
                                          to.toString(QStringLiteral("dd/MM/yyyy")));
    const auto measure = [serverPid](const std::function<void()> &work) {
        QElapsedTimer wall;
        const double cpu0 = ownCpu() + processCpu(serverPid);
        wall.start();
        work();
        return Sample {ownCpu() + processCpu(serverPid) - cpu0, wall.nsecsElapsed() / 1e9};
    };

    QList<double> floorCpu, searchCpu, cpuRatio, floorWall, searchWall, wallRatio;
    int rows = -1;
    try {
        for (int r = 0; r < rounds; ++r) {
            const Sample floor = measure([&] {
                auto s = handle->prepare(floorSql);
                s->execute();
                while (s->next()) {
                }
            });
            const Sample search = measure([&] {
                data::Query query;
                query.setSession(session);
                query.setDatabaseName(QStringLiteral("Data_Base"));
                query.setSql(sql);
                deboning::TFiltroDesossa filter;
                filter.CODIGO_EMPRESA = 0;
                filter.DATA_INICIAL = from;
                filter.DATA_FINAL = to;
                filter.ID_LOCAL_PRODUCAO = 0;
                filter.ID_LINHA_PRODUCAO = 0;
                filter.CODIGO_FAMILIA = 0;
                filter.FORMATO = format;
                deboning::SearchParameters::bind(query, filter);
                query.open();
                const int n = query.recordCount();
                if (rows >= 0 && n != rows)
                    throw std::runtime_error("the rounds read different row counts");
                rows = n;
            });
            floorCpu << floor.cpu;
            searchCpu << search.cpu;
            cpuRatio << search.cpu / std::max(floor.cpu, 1e-3);
            floorWall << floor.wall;
            searchWall << search.wall;
            wallRatio << search.wall / std::max(floor.wall, 1e-3);
        }
    } catch (const std::exception &e) {
        database.setHandle(nullptr);
        err << e.what() << '\n';
        return 1;
    }
    database.setHandle(nullptr);
    QTextStream(stdout) << rows << ' ' << QString::number(median(floorCpu), 'f', 3) << ' '
                        << QString::number(median(searchCpu), 'f', 3) << ' ' << QString::number(median(cpuRatio), 'f', 2)
                        << ' ' << QString::number(median(floorWall), 'f', 3) << ' '
                        << QString::number(median(searchWall), 'f', 3) << ' ' << QString::number(median(wallRatio), 'f', 2)
                        << '\n';
    return 0;
}
