#include "StatementBench.h"

#include "BenchSession.h"

#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateTime.h"
#include "Query.h"
#include "SearchParameters.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using namespace talqo;

namespace {

struct Timing
{
    double milliseconds = 0;
    double cpu = 0;
    int rows = 0;
    double checksum = 0;
};

Timing throughDataLayer(const QStringList &sql, data::Query::AfterOpen afterOpen,
                        const deboning::TFiltroDesossa &f)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(std::move(afterOpen));
    query.setSql(sql);
    deboning::SearchParameters::bind(query, f);
    QElapsedTimer timer;
    const double cpu = cpuMilliseconds();
    timer.start();
    query.open();
    Timing t;
    t.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    t.cpu = cpuMilliseconds() - cpu;
    t.rows = query.recordCount();
    return t;
}

// Binds the values the data layer binds for the same filter: numbers as REAL, the location as an
// integer, dates as REAL day counts, the format as text.
void bindDirect(sqlite3_stmt *stmt, const deboning::TFiltroDesossa &f)
{
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i) + 1).toUpper();
        if (name == QLatin1String("CODIGO_EMPRESA"))
            sqlite3_bind_double(stmt, i, f.CODIGO_EMPRESA);
        else if (name == QLatin1String("DATA_INICIAL"))
            sqlite3_bind_double(stmt, i, data::DateTime::fromDate(f.DATA_INICIAL).dayCount());
        else if (name == QLatin1String("DATA_FINAL"))
            sqlite3_bind_double(stmt, i, data::DateTime::fromDate(f.DATA_FINAL).dayCount());
        else if (name == QLatin1String("ID_LOCAL_PRODUCAO"))
            sqlite3_bind_int64(stmt, i, f.ID_LOCAL_PRODUCAO);
        else if (name == QLatin1String("ID_LINHA_PRODUCAO"))
            sqlite3_bind_double(stmt, i, f.ID_LINHA_PRODUCAO);
        else if (name == QLatin1String("CODIGO_FAMILIA"))
            sqlite3_bind_double(stmt, i, f.CODIGO_FAMILIA);
        else if (name == QLatin1String("FORMATO")) {
            const QByteArray text = f.FORMATO.toUtf8();
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else
            qFatal("unexpected parameter %s", qPrintable(name));
    }
}

Timing directOnSqlite(sqlite3 *db, const QString &translated, const deboning::TFiltroDesossa &f)
{
    QElapsedTimer timer;
    const double cpu = cpuMilliseconds();
    timer.start();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = translated.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    bindDirect(stmt, f);
    Timing t;
    double checksum = 0;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++t.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                checksum += sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
                checksum += sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    if (rc != SQLITE_DONE)
        qFatal("step: %s", sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    t.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    t.cpu = cpuMilliseconds() - cpu;
    t.checksum = checksum; // keeps the reads
    return t;
}

void printPlan(QTextStream &out, sqlite3 *db, const QString &translated,
               const deboning::TFiltroDesossa &f)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + translated).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    bindDirect(stmt, f);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        out << "    " << sqlite3_column_int(stmt, 0) << ' ' << sqlite3_column_int(stmt, 1) << ' '
            << reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)) << '\n';
    }
    sqlite3_finalize(stmt);
}

} // namespace

int runStatementBench(int argc, char **argv, const StatementBench &bench)
{
    QCoreApplication app(argc, argv);
    BenchSession session(bench.description);
    const QCommandLineOption formatoOption(QStringLiteral("formato"),
                                           QStringLiteral("A or S (default S)"),
                                           QStringLiteral("f"), QStringLiteral("S"));
    const QCommandLineOption planOption(QStringLiteral("plan"),
                                        QStringLiteral("print each statement's query plan"));
    const QCommandLineOption translatedOption(QStringLiteral("translated"),
                                              QStringLiteral("print each statement's SQLite text"));
    if (const int status = session.open(app, {formatoOption, planOption, translatedOption},
                                        bench.lastDaySql, bench.rowsName))
        return status;
    const QCommandLineParser &parser = session.parser();
    QTextStream out(stdout);
    data::DatabaseHandle &handle = session.handle();
    sqlite3 *db = handle.connection().handle();
    const QString &file = session.file;
    const int runs = session.runs;

    deboning::TFiltroDesossa f;
    f.CODIGO_EMPRESA = session.empresa;
    f.FORMATO = parser.value(formatoOption);
    f.DATA_INICIAL = session.from;
    f.DATA_FINAL = session.to;

    out << "database " << file << ", user " << session.user << ", period "
        << f.DATA_INICIAL.toString(Qt::ISODate) << " .. " << f.DATA_FINAL.toString(Qt::ISODate)
        << ", company " << f.CODIGO_EMPRESA << ", format " << f.FORMATO << ", " << runs
        << " runs\n";

    out << "medians of " << runs
        << " runs in ms, wall clock and processor time; sqlite: the statement as SQLite alone "
           "runs it (grouping and subqueries included), read with its own API; the engine's share is "
           "that of the data layer's processor time not spent there (negative: the engine's grouping "
           "and cached subqueries save more)\n";
    out << qSetFieldWidth(22) << Qt::left << "statement" << qSetFieldWidth(9) << Qt::right << "rows"
        << qSetFieldWidth(12) << "layer wall"
        << "layer cpu"
        << "sqlite wall"
        << "sqlite cpu"
        << "engine" << qSetFieldWidth(0) << '\n';
    for (const BenchStatement &s : bench.statements) {
        data::Query probe;
        probe.setSql(s.sql);
        // The direct run is SQLite alone: the text as SQLite groups it and runs its subqueries,
        // without the engine's grouping and cached subqueries.
        handle.connection().setGroupInMemory(false);
        handle.connection().setCacheSubqueries(false);
        const QString translated = handle.connection().prepare(probe.sqlText())->translatedText();
        handle.connection().setGroupInMemory(true);
        handle.connection().setCacheSubqueries(true);
        const QString engineText = handle.connection().prepare(probe.sqlText())->translatedText();

        std::vector<double> layerWall, layerCpu, directWall, directCpu;
        int rows = -1;
        double checksum = 0;
        for (int run = 0; run < runs; ++run) {
            const Timing a = throughDataLayer(s.sql, s.afterOpen, f);
            const Timing b = directOnSqlite(db, translated, f);
            if (a.rows != b.rows)
                qFatal("%s: %d rows through the data layer, %d direct", s.name, a.rows, b.rows);
            rows = a.rows;
            checksum += b.checksum;
            layerWall.push_back(a.milliseconds);
            layerCpu.push_back(a.cpu);
            directWall.push_back(b.milliseconds);
            directCpu.push_back(b.cpu);
        }
        const double lc = median(layerCpu);
        const double dc = median(directCpu);
        auto ms = [](double v) { return QString::number(v, 'f', 0); };
        out << qSetFieldWidth(22) << Qt::left << s.name << qSetFieldWidth(9) << Qt::right << rows
            << qSetFieldWidth(12) << ms(median(layerWall)) << ms(lc) << ms(median(directWall))
            << ms(dc) << QStringLiteral("%1 %").arg(100.0 * (lc - dc) / lc, 0, 'f', 0)
            << qSetFieldWidth(0) << (checksum < 0 ? " !" : "") << '\n';
        if (parser.isSet(translatedOption)) {
            out << "  SQLite text of " << s.name << ":\n" << translated << '\n';
            if (engineText != translated)
                out << "  as the engine runs it (grouped in memory, subqueries cached):\n" << engineText << '\n';
        }
        if (parser.isSet(planOption)) {
            out << "  plan of " << s.name << ":\n";
            printPlan(out, db, translated, f);
        }
    }
    return 0;
}
