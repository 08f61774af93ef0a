#include "BenchSession.h"

#include "Connection.h"
#include "DateTime.h"
#include "Statement.h"
#include "SuiteDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <ctime>

using namespace talqo;

BenchSession::BenchSession(const QString &description)
    : m_user(QStringLiteral("user"), QStringLiteral("session user (default: BENCH)"),
             QStringLiteral("name"), QStringLiteral("BENCH")),
      m_from(QStringLiteral("from"), QStringLiteral("first day"), QStringLiteral("yyyy-mm-dd")),
      m_to(QStringLiteral("to"), QStringLiteral("last day"), QStringLiteral("yyyy-mm-dd")),
      m_empresa(QStringLiteral("empresa"), QStringLiteral("company (default 0: all)"),
                QStringLiteral("n"), QStringLiteral("0")),
      m_runs(QStringLiteral("runs"), QStringLiteral("runs of each (default 3)"),
             QStringLiteral("n"), QStringLiteral("3"))
{
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addPositionalArgument(QStringLiteral("database"),
                                   QStringLiteral("suite database file"));
    m_parser.addOptions({m_user, m_from, m_to, m_empresa, m_runs});
}

int BenchSession::open(const QCoreApplication &app, const QList<QCommandLineOption> &extraOptions,
                       const QString &lastDaySql, const char *rowsName)
{
    m_parser.addOptions(extraOptions);
    m_parser.process(app);
    if (m_parser.positionalArguments().size() != 1)
        m_parser.showHelp(2);
    file = m_parser.positionalArguments().first();
    if (!QFileInfo::exists(file)) {
        QTextStream(stderr) << "no database " << file << '\n';
        return 2;
    }
    user = m_parser.value(m_user);
    empresa = m_parser.value(m_empresa).toDouble();
    runs = std::max(1, m_parser.value(m_runs).toInt());

    suitedb::registerServerObjects();
    m_handle = std::make_unique<data::DatabaseHandle>(suitedb::openSuiteDatabase(file, user));
    m_database.setDatabaseName(QStringLiteral("Data_Base"));
    m_database.setHandle(m_handle.get());

    if (m_parser.isSet(m_to)) {
        to = QDate::fromString(m_parser.value(m_to), Qt::ISODate);
    } else {
        auto last = m_handle->connection().prepare(lastDaySql);
        last->execute();
        if (!last->next() || last->value(0).isNull()) {
            QTextStream(stderr) << "no " << rowsName << " in " << file << '\n';
            return 1;
        }
        to = data::DateTime(last->value(0).toDouble()).date();
    }
    from = m_parser.isSet(m_from) ? QDate::fromString(m_parser.value(m_from), Qt::ISODate)
                                  : to.addDays(-29);
    return 0;
}

double cpuMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
