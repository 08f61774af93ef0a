#pragma once

#include "Database.h"
#include "DatabaseHandle.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class QCoreApplication;

// What the benchmarks over a suite database share: their command line
//   PROGRAM DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N] [--runs N] ...
// the session opened on the database under the window's database name, and the default period:
// the 30 days that end on the day a statement of the benchmark's own names.
class BenchSession
{
public:
    explicit BenchSession(const QString &description);

    // Room for the benchmark's own options, before open().
    QCommandLineParser &parser() { return m_parser; }

    // Parses the command line (with `extraOptions`), opens the database and settles the period,
    // `lastDaySql` giving its last day unless --to does. 0, or the status to exit with after the
    // message it wrote: 2 for a bad command line or database, 1 when lastDaySql finds no day
    // (the database holds no `rowsName`).
    int open(const QCoreApplication &app, const QList<QCommandLineOption> &extraOptions,
             const QString &lastDaySql, const char *rowsName);

    QString file;
    QString user;
    QDate from;
    QDate to;
    double empresa = 0;
    int runs = 3;

    talqo::data::DatabaseHandle &handle() { return *m_handle; }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_user;
    QCommandLineOption m_from;
    QCommandLineOption m_to;
    QCommandLineOption m_empresa;
    QCommandLineOption m_runs;
    std::unique_ptr<talqo::data::DatabaseHandle> m_handle;
    talqo::data::Database m_database;
};

// Processor time of this process, in milliseconds: steadier than the wall clock on a shared
// machine.
double cpuMilliseconds();
double median(std::vector<double> values);
