#include "StatementBench.h"

#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateTime.h"
#include "Query.h"
#include "Statement.h"
#include "SuiteDatabase.h"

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

struct Filtro
{
    double empresa = 0;
    QDate inicial;
    QDate final_;
    int local = 0;
    double linha = 0;
    double familia = 0;
    QString formato = QStringLiteral("S");
};

// Processor time of this process, in milliseconds: steadier than the wall clock on a shared
// machine.
double cpuMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Timing
{
    double milliseconds = 0;
    double cpu = 0;
    int rows = 0;
    double checksum = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void bind(data::Query &query, const Filtro &f)
{
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(f.empresa);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(f.inicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(f.final_);
    query.paramByName(QStringLiteral("ID_LOCAL_PRODUCAO")).setAsInteger(f.local);
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(f.linha);
    query.paramByName(QStringLiteral("CODIGO_FAMILIA")).setAsFloat(f.familia);
    query.paramByName(QStringLiteral("formato")).setAsString(f.formato);
}

Timing throughDataLayer(const QStringList &sql, data::Query::AfterOpen afterOpen, const Filtro &f)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(std::move(afterOpen));
    query.setSql(sql);
    bind(query, f);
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
void bindDirect(sqlite3_stmt *stmt, const Filtro &f)
{
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i) + 1).toUpper();
        if (name == QLatin1String("CODIGO_EMPRESA"))
            sqlite3_bind_double(stmt, i, f.empresa);
        else if (name == QLatin1String("DATA_INICIAL"))
            sqlite3_bind_double(stmt, i, data::DateTime::fromDate(f.inicial).dayCount());
        else if (name == QLatin1String("DATA_FINAL"))
            sqlite3_bind_double(stmt, i, data::DateTime::fromDate(f.final_).dayCount());
        else if (name == QLatin1String("ID_LOCAL_PRODUCAO"))
            sqlite3_bind_int64(stmt, i, f.local);
        else if (name == QLatin1String("ID_LINHA_PRODUCAO"))
            sqlite3_bind_double(stmt, i, f.linha);
        else if (name == QLatin1String("CODIGO_FAMILIA"))
            sqlite3_bind_double(stmt, i, f.familia);
        else if (name == QLatin1String("FORMATO")) {
            const QByteArray text = f.formato.toUtf8();
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else
            qFatal("unexpected parameter %s", qPrintable(name));
    }
}

Timing directOnSqlite(sqlite3 *db, const QString &translated, const Filtro &f)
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

void printPlan(QTextStream &out, sqlite3 *db, const QString &translated, const Filtro &f)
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
    QCommandLineParser parser;
    parser.setApplicationDescription(bench.description);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("suite database file"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("session user (default: BENCH)"),
                                        QStringLiteral("name"), QStringLiteral("BENCH"));
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("first day"),
                                        QStringLiteral("yyyy-mm-dd"));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("last day"),
                                      QStringLiteral("yyyy-mm-dd"));
    const QCommandLineOption empresaOption(QStringLiteral("empresa"),
                                           QStringLiteral("company (default 0: all)"),
                                           QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption formatoOption(QStringLiteral("formato"),
                                           QStringLiteral("A or S (default S)"),
                                           QStringLiteral("f"), QStringLiteral("S"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("runs of each (default 3)"),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption planOption(QStringLiteral("plan"),
                                        QStringLiteral("print each statement's query plan"));
    const QCommandLineOption translatedOption(QStringLiteral("translated"),
                                              QStringLiteral("print each statement's SQLite text"));
    parser.addOptions({userOption, fromOption, toOption, empresaOption, formatoOption, runsOption,
                       planOption, translatedOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString file = parser.positionalArguments().first();
    if (!QFileInfo::exists(file)) {
        QTextStream(stderr) << "no database " << file << '\n';
        return 2;
    }
    QTextStream out(stdout);

    suitedb::registerServerObjects();
    data::DatabaseHandle handle(suitedb::openSuiteDatabase(file, parser.value(userOption)));
    data::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(&handle);
    sqlite3 *db = handle.connection().handle();

    Filtro f;
    f.empresa = parser.value(empresaOption).toDouble();
    f.formato = parser.value(formatoOption);
    if (parser.isSet(toOption)) {
        f.final_ = QDate::fromString(parser.value(toOption), Qt::ISODate);
    } else {
        auto last = handle.connection().prepare(bench.lastDaySql);
        last->execute();
        if (!last->next() || last->value(0).isNull()) {
            QTextStream(stderr) << "no " << bench.rowsName << " in " << file << '\n';
            return 1;
        }
        f.final_ = data::DateTime(last->value(0).toDouble()).date();
    }
    f.inicial = parser.isSet(fromOption) ? QDate::fromString(parser.value(fromOption), Qt::ISODate)
                                         : f.final_.addDays(-29);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    out << "database " << file << ", user " << parser.value(userOption) << ", period "
        << f.inicial.toString(Qt::ISODate) << " .. " << f.final_.toString(Qt::ISODate)
        << ", company " << f.empresa << ", format " << f.formato << ", " << runs << " runs\n";

    out << "medians of " << runs
        << " runs in ms, wall clock and processor time; the engine's share is that of the data "
           "layer's processor time not spent in SQLite itself\n";
    out << qSetFieldWidth(22) << Qt::left << "statement" << qSetFieldWidth(9) << Qt::right << "rows"
        << qSetFieldWidth(12) << "layer wall"
        << "layer cpu"
        << "sqlite wall"
        << "sqlite cpu"
        << "engine" << qSetFieldWidth(0) << '\n';
    for (const BenchStatement &s : bench.statements) {
        data::Query probe;
        probe.setSql(s.sql);
        const QString translated = handle.connection().prepare(probe.sqlText())->translatedText();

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
        if (parser.isSet(translatedOption))
            out << "  SQLite text of " << s.name << ":\n" << translated << '\n';
        if (parser.isSet(planOption)) {
            out << "  plan of " << s.name << ":\n";
            printPlan(out, db, translated, f);
        }
    }
    return 0;
}
