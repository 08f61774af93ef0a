// A plant user's client for the many-users test, in a process of its own, on a PostgreSQL server.
//
// Searching:  manyusers_client --server CONNINFO --role NAME --from DD/MM/YYYY --to DD/MM/YYYY
//               --companies 1,2 --lines 1,2,5 --plant-companies 1,2,3 --plant-lines 1,2,5,6,8
//               --stop FILE --max-rounds N
//   logs in as the connection's login with the suite's role (its password from TALQO_ROLE_PASSWORD)
//   and searches the period round after round, until FILE exists (after one more round) or N rounds
//   are done: every search must succeed; each tab's totals must equal the sum of its rows (one
//   snapshot); the companies of the plant not granted (--companies) must give no rows, and the
//   lines not granted (--lines) none of their own; the whole search must give some. Prints "rounds N"; a failure goes to standard error with
//   status 1.
// Writing:    manyusers_client --server CONNINFO --write FILE
//   runs FILE's transactions (Oracle statements, one a line; a blank line ends a transaction),
//   each BEGIN ... COMMIT, one after another. Prints "transactions N".

#include "DatabaseHandle.h"
#include "FormatSettings.h"
#include "ManyUsersSearch.h"
#include "PgCatalog.h"
#include "PgConnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace talqo;

namespace {

constexpr double NoSuchLine = 999999;

QList<double> numbers(const QString &list)
{
    QList<double> out;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.toDouble();
    return out;
}

[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    std::exit(1);
}

int write(const QString &connInfo, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(file));
    QList<QStringList> transactions = {{}};
    for (const QString &line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            if (!transactions.last().isEmpty())
                transactions.append(QStringList());
        } else {
            transactions.last() << line;
        }
    }
    if (transactions.last().isEmpty())
        transactions.removeLast();
    auto handle = data::DatabaseHandle::openServer(connInfo, data::Session::defaultSession(), data::openServerCatalog);
    // Transactions are the server session's own (Oracle has no BEGIN statement).
    data::PgConnection &server = handle->server().server();
    for (const QStringList &transaction : transactions) {
        server.execute(QStringLiteral("BEGIN"));
        for (const QString &statement : transaction)
            handle->execute(statement);
        server.execute(QStringLiteral("COMMIT"));
    }
    QTextStream(stdout) << "transactions " << transactions.size() << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char *name : {"server", "role", "from", "to", "companies", "lines", "plant-companies", "plant-lines",
                             "stop", "max-rounds", "write"})
        parser.addOption({QString::fromLatin1(name), QString(), QStringLiteral("VALUE")});
    parser.process(app);
    data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    const QString connInfo = parser.value(QStringLiteral("server"));
    try {
        if (parser.isSet(QStringLiteral("write")))
            return write(connInfo, parser.value(QStringLiteral("write")));

        const QDate from = QDate::fromString(parser.value(QStringLiteral("from")), QStringLiteral("dd/MM/yyyy"));
        const QDate to = QDate::fromString(parser.value(QStringLiteral("to")), QStringLiteral("dd/MM/yyyy"));
        const QList<double> companies = numbers(parser.value(QStringLiteral("companies")));
        const QList<double> lines = numbers(parser.value(QStringLiteral("lines")));
        const QString stop = parser.value(QStringLiteral("stop"));
        const int maxRounds = parser.value(QStringLiteral("max-rounds")).toInt();
        if (!from.isValid() || !to.isValid() || stop.isEmpty() || maxRounds < 1)
            fail(QStringLiteral("usage: see the head of manyusers_client.cpp"));
        QList<double> hiddenCompanies, hiddenLines;
        for (double c : numbers(parser.value(QStringLiteral("plant-companies"))))
            if (!companies.contains(c))
                hiddenCompanies << c;
        for (double l : numbers(parser.value(QStringLiteral("plant-lines"))))
            if (!lines.contains(l))
                hiddenLines << l;

        const QString role = parser.value(QStringLiteral("role"));
        manyusers::Searcher searcher(QStringLiteral("client"), [&](data::Session &session) {
            auto handle = data::DatabaseHandle::openServer(connInfo, session, data::openServerCatalog);
            // The password reaches the statement as the host sends it; it comes from the
            // environment, never from the command line.
            handle->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, qEnvironmentVariable("TALQO_ROLE_PASSWORD")));
            handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
            return handle;
        });

        int rounds = 0;
        bool last = false;
        while (!last && rounds < maxRounds) {
            // The stop file is looked at before the round, so that one whole round follows it.
            last = QFileInfo::exists(stop);
            for (const manyusers::Tab &tab : manyusers::tabs()) {
                auto all = searcher.search(tab, from, to);
                if (all->recordCount() == 0)
                    fail(QStringLiteral("%1: no rows for the granted companies and lines").arg(QLatin1String(tab.name)));
                const QString problem = manyusers::inconsistency(*all, tab);
                if (!problem.isEmpty())
                    fail(problem);
                for (double company : hiddenCompanies) {
                    if (const int n = searcher.search(tab, from, to, company)->recordCount())
                        fail(QStringLiteral("%1: %2 rows of company %3, not granted").arg(QLatin1String(tab.name)).arg(n).arg(company));
                }
                // A line not granted shows nothing of its own: what the tab shows for a line that
                // does not exist (the weighings of products and the stock ledger of "Produção" are
                // not the lines', and the writer touches neither).
                const QStringList noLine = manyusers::rowTexts(*searcher.search(tab, from, to, 0, NoSuchLine));
                for (double line : hiddenLines) {
                    if (manyusers::rowTexts(*searcher.search(tab, from, to, 0, line)) != noLine)
                        fail(QStringLiteral("%1: rows of line %2, not granted").arg(QLatin1String(tab.name)).arg(line));
                }
            }
            ++rounds;
        }
        QTextStream(stdout) << "rounds " << rounds << '\n';
        return 0;
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
}
