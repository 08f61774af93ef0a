// Reading a million rows from the PostgreSQL server: libpq's single-row mode (what PgStatement
// does) against a cursor read in blocks of FETCH n. Every cell is turned into an engine value in
// both, as a query's fetch does. Rounds interleave the ways so that a drifting machine affects
// them alike; the medians are what to quote.
//
//   bench_pgfetch 'CONNECTION STRING' [ROUNDS] [ROWS]
//
// A cluster to try it on: tools/talqo-pg-cluster start DIR, then its printed connection string.
#include "PgConnection.h"
#include "PgValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <time.h>

using namespace talqo::data;

namespace {

QString queryOf(int rows)
{
    return QStringLiteral("SELECT n, n * 0.5 AS half, 'row ' || n AS label, "
                          "timestamp '2000-01-01' + n * interval '1 second' AS moment "
                          "FROM generate_series(1, %1) n").arg(rows);
}

// What is read is summed so that no conversion can be left out.
struct Sink
{
    double sum = 0;
    qint64 rows = 0;
    void take(const talqo::engine::Value &v)
    {
        sum += v.kind == talqo::engine::Value::Kind::Text ? double(v.text.size()) : v.toDouble();
    }
};

Sink singleRow(PgConnection &connection, int rows)
{
    Sink sink;
    auto statement = connection.prepare(queryOf(rows));
    statement->execute();
    const int columns = statement->columnCount();
    while (statement->next()) {
        ++sink.rows;
        for (int c = 0; c < columns; ++c)
            sink.take(statement->value(c));
    }
    return sink;
}

void run(pg_conn *conn, const char *sql)
{
    PGresult *r = PQexec(conn, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(r);
}

Sink cursor(PgConnection &connection, int rows, int block)
{
    pg_conn *conn = connection.handle();
    Sink sink;
    run(conn, "BEGIN");
    run(conn, ("DECLARE bench NO SCROLL CURSOR FOR " + queryOf(rows)).toUtf8().constData());
    const QByteArray fetch = "FETCH " + QByteArray::number(block) + " FROM bench";
    for (;;) {
        PGresult *r = PQexec(conn, fetch.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "FETCH: %s", PQerrorMessage(conn));
            std::exit(1);
        }
        const int n = PQntuples(r);
        const int columns = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            ++sink.rows;
            for (int c = 0; c < columns; ++c) {
                if (!PQgetisnull(r, i, c))
                    sink.take(pg::fromText(PQftype(r, c), PQgetvalue(r, i, c), PQgetlength(r, i, c)));
            }
        }
        PQclear(r);
        if (n < block)
            break;
    }
    run(conn, "CLOSE bench");
    run(conn, "COMMIT");
    return sink;
}

// This process's CPU time: the client's share of the work, apart from the server's.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pgfetch 'CONNECTION STRING' [ROUNDS] [ROWS]\n");
        return 1;
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int rows = argc > 3 ? std::max(1, atoi(argv[3])) : 1000000;
    PgConnection connection(QString::fromLocal8Bit(argv[1]));

    const std::vector<std::pair<QString, std::function<Sink()>>> ways = {
        {QStringLiteral("single-row mode"), [&] { return singleRow(connection, rows); }},
        {QStringLiteral("cursor, FETCH 1000"), [&] { return cursor(connection, rows, 1000); }},
        {QStringLiteral("cursor, FETCH 10000"), [&] { return cursor(connection, rows, 10000); }},
        {QStringLiteral("cursor, FETCH 100000"), [&] { return cursor(connection, rows, 100000); }},
    };
    std::map<QString, std::vector<double>> seconds;
    std::map<QString, std::vector<double>> clientSeconds;
    std::optional<double> check;
    QTextStream out(stdout);
    // One round not counted: the server's caches and the client's allocator warm up.
    for (int round = 0; round <= rounds; ++round) {
        for (const auto &[name, way] : ways) {
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = cpuSeconds();
            const Sink sink = way();
            const double s = clock.nsecsElapsed() / 1e9;
            const double cpu = cpuSeconds() - cpuBefore;
            if (sink.rows != rows || (check && *check != sink.sum)) {
                std::fprintf(stderr, "%s read something else\n", qPrintable(name));
                return 1;
            }
            check = sink.sum;
            if (round > 0) {
                seconds[name].push_back(s);
                clientSeconds[name].push_back(cpu);
            }
        }
    }
    out << rows << " rows of 4 columns (integer, numeric, text, timestamp), " << rounds << " rounds\n";
    for (const auto &[name, way] : ways) {
        const auto &v = seconds[name];
        out << QStringLiteral("%1  wall: median %2 s (min %3, max %4)  client CPU: median %5 s\n")
                   .arg(name, -22)
                   .arg(median(v), 0, 'f', 3)
                   .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 3)
                   .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 3)
                   .arg(median(clientSeconds[name]), 0, 'f', 3);
    }
    return 0;
}
