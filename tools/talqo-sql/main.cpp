// talqo-sql: the console of the suite database, embedded (a file) or on a PostgreSQL server. Runs
// Oracle-dialect statements read from standard input, each in autocommit, and writes query results
// as an aligned table or as CSV.

#include "Connection.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "PgConnInfo.h"
#include "PgConnection.h"
#include "ResultWriter.h"
#include "ServerInstall.h"
#include "Statement.h"
#include "StatementReader.h"
#include "SuiteDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

using namespace talqo;

namespace {

// The parser's options are declared without descriptions, so this text is the help the user sees;
// a new option has to be added both here and in main().
const char usageText[]
        = "Usage: talqo-sql --db FILE [--user NAME] [--create] [--csv]\n"
          "       talqo-sql --server CONNINFO [--csv]\n"
          "       talqo-sql --server CONNINFO --create-schema [--role NAME] [--role-password-file FILE]\n"
          "Runs Oracle-dialect statements from standard input on a suite database.\n"
          "  --db FILE    the database file (the embedded database)\n"
          "  --user NAME  the session's database user, what USER returns\n"
          "               (default: the operating-system user)\n"
          "  --create     make FILE a new, empty database with the engine's base objects\n"
          "  --server CONNINFO\n"
          "               a PostgreSQL server: a libpq connection string or URI\n"
          "               (\"host=... dbname=... user=...\"); USER is its login. The password\n"
          "               comes from PGPASSFILE or ~/.pgpass, never from the command line;\n"
          "               keywords: host, hostaddr, port, dbname, user, sslmode, sslrootcert,\n"
          "               sslcert, sslkey, sslcrl, connect_timeout, application_name,\n"
          "               target_session_attrs\n"
          "  --create-schema\n"
          "               install the suite's schema, server routines and role TALQO_USER on the\n"
          "               server's empty database (as a superuser), then end; the role's password\n"
          "               comes from TALQO_ROLE_PASSWORD or the first line of --role-password-file.\n"
          "               --role NAME: another name for the role (roles belong to the whole\n"
          "               cluster: a second suite database of one cluster needs its own)\n"
          "  --csv        write query results as CSV instead of an aligned table\n"
          "A statement ends at a ';' that ends a line; a block that starts with BEGIN or DECLARE\n"
          "ends at a line holding only '/'.\n";

// Returns the exit status 1, so that main() can report a problem and stop in one return statement.
int usage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "talqo-sql: " << problem << '\n';
    err << usageText;
    return 1;
}

// Looks up the effective user of the process. getpwuid() gives null when the system has no entry
// for that id, and then the USER variable is used, which is empty if it is not set.
QString operatingSystemUser()
{
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The role's password for --create-schema: TALQO_ROLE_PASSWORD, else the first line of FILE.
// Never an argument of its own, which every user of the machine could read.
QString rolePassword(const QString &file, QString *problem)
{
    const QString fromEnvironment = qEnvironmentVariable("TALQO_ROLE_PASSWORD");
    // An empty variable counts as not set, so the file is then tried. When the variable has a
    // value, the file is not opened at all.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (file.isEmpty()) {
        *problem = QStringLiteral("--create-schema needs the role's password: TALQO_ROLE_PASSWORD or "
                                  "--role-password-file FILE");
        return {};
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1").arg(file);
        return {};
    }
    // readLine() keeps the line break, which trimmed() removes; blanks at either end of the line
    // go with it and do not become part of the password.
    return QString::fromUtf8(in.readLine()).trimmed();
}

// Runs one statement; a query's rows go to the writer.
void run(data::DatabaseHandle &database, const QString &text, tools::ResultWriter &writer)
{
    // An EngineError raised while preparing, executing or fetching is not caught here; it passes
    // to the loop in main(), which reports it and decides whether to go on.
    const std::unique_ptr<engine::Statement> statement = database.prepare(text);
    statement->execute();
    // Other statements print nothing, so the writer is left untouched.
    if (!statement->isQuery())
        return;
    QStringList columns;
    for (int c = 0; c < statement->columnCount(); ++c)
        columns.append(statement->columnName(c));
    // The first row is fetched before anything is written, so that a query failing at once
    // (a division by zero, say) leaves no header behind.
    bool more = statement->next();
    writer.begin(columns);
    // One vector is refilled for each row. A table writer keeps its own copies, and Qt's implicit
    // sharing detaches this vector on the next write, so rows already held do not change.
    QVector<engine::Value> row(statement->columnCount());
    while (more) {
        for (int c = 0; c < row.size(); ++c)
            row[c] = statement->value(c);
        writer.addRow(row);
        more = statement->next();
    }
    // Skipped when a later fetch throws: CSV rows written by then stay in the output, while the
    // rows held for a table are not printed and the next begin() discards them.
    writer.end();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // An option with a value name, such as FILE here, takes an argument; one without, such as
    // create, is a plain flag.
    const QCommandLineOption dbOption(QStringLiteral("db"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption userOption(QStringLiteral("user"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption createOption(QStringLiteral("create"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QString(), QStringLiteral("CONNINFO"));
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption createSchemaOption(QStringLiteral("create-schema"));
    const QCommandLineOption passwordFileOption(QStringLiteral("role-password-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption roleOption(QStringLiteral("role"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption helpOption(QStringList {QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({dbOption, userOption, createOption, serverOption, csvOption, createSchemaOption,
                       passwordFileOption, roleOption, helpOption});
    // parse() returns false on an error, where process() would print its own message and exit, so
    // problems are reported through usage().
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    // Comes before the checks on how options combine, so help is shown even beside options that do
    // not go together. It goes to stdout with status 0, unlike usage().
    if (parser.isSet(helpOption)) {
        QTextStream(stdout) << usageText;
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument: %1")
                             .arg(parser.positionalArguments().first()));
    // The suite's server routines (company context, permissions, messages) are callable on a
    // file too.
    suitedb::registerServerObjects();
    QTextStream err(stderr);
    std::unique_ptr<data::DatabaseHandle> database;
    // An EngineError from either way of opening ends the program with status 1 before any
    // statement is read.
    try {
        if (parser.isSet(serverOption)) {
            if (parser.isSet(dbOption) || parser.isSet(userOption) || parser.isSet(createOption))
                return usage(QStringLiteral("--server takes neither --db, --user nor --create"));
            if (parser.value(serverOption).trimmed().isEmpty())
                return usage(QStringLiteral("--server CONNINFO is empty"));
            // Only what was checked reaches libpq: no password, no service file, no control
            // character, only the keywords a client needs.
            QString refused;
            const std::optional<data::PgConnInfo> checked = data::PgConnInfo::parse(parser.value(serverOption), refused);
            if (!checked)
                return usage(refused);
            // Built from the checked settings, not from the raw option, and used both for
            // installing the schema and for opening a session.
            const QString connInfo = checked->connectionString();
            // These two options are read just by the install branch below; without this test they
            // would be silently ignored.
            if ((parser.isSet(passwordFileOption) || parser.isSet(roleOption)) && !parser.isSet(createSchemaOption))
                return usage(QStringLiteral("--role-password-file and --role go with --create-schema"));
            if (parser.isSet(createSchemaOption)) {
                QString problem;
                suitedb::ServerInstallOptions install;
                // A missing password is reported through problem, which is tested before the
                // connection object is made, so the run then ends without contacting the server.
                install.rolePassword = rolePassword(parser.value(passwordFileOption), &problem);
                // The name is upper-cased, so "--role suite_b" installs SUITE_B. Without the
                // option, the default in ServerInstallOptions stands.
                if (parser.isSet(roleOption))
                    install.roleName = parser.value(roleOption).toUpper();
                if (!problem.isEmpty())
                    return usage(problem);
                data::PgConnection server(connInfo);
                suitedb::installOnServer(server, install);
                QTextStream(stdout) << "suite schema installed\n";
                return 0;
            }
            // Statements compile against the description the server keeps of its tables.
            database = data::DatabaseHandle::openServer(connInfo, data::Session::defaultSession());
        } else {
            if (parser.isSet(createSchemaOption) || parser.isSet(passwordFileOption) || parser.isSet(roleOption))
                return usage(QStringLiteral("--create-schema is for a server (--server CONNINFO)"));
            if (!parser.isSet(dbOption) || parser.value(dbOption).isEmpty())
                return usage(QStringLiteral("--db FILE is required (or --server CONNINFO)"));
            engine::Connection::Options options;
            options.file = parser.value(dbOption);
            options.user = parser.isSet(userOption) ? parser.value(userOption) : operatingSystemUser();
            options.create = parser.isSet(createOption);
            // --create never overwrites a database, and without it no database appears by accident.
            const QFileInfo file(options.file);
            // A file of zero bytes is accepted, so --create can fill an empty file made
            // beforehand; one byte of content is enough to refuse.
            if (options.create && file.exists() && file.size() > 0) {
                err << "talqo-sql: " << options.file << " already exists\n";
                return 1;
            }
            if (!options.create && !file.exists()) {
                err << "talqo-sql: " << options.file << " does not exist (--create makes a new database)\n";
                return 1;
            }
            database = std::make_unique<data::DatabaseHandle>(engine::Connection::open(options));
        }
    } catch (const engine::EngineError &error) {
        err << error.text() << '\n';
        return 1;
    }

    // At a terminal a person types: prompts on stderr, and a failure does not end the session.
    const bool interactive = isatty(STDIN_FILENO);
    QTextStream in(stdin);
    QTextStream out(stdout);
    tools::StatementReader reader(in);
    if (interactive) {
        reader.setPrompt([&err](bool continuation) {
            err << (continuation ? "  > " : "SQL> ");
            // A prompt has no line break and the stream buffers, so without the flush it might not
            // show before the read waits for input.
            err.flush();
        });
    }
    // One writer serves all the queries of the session, as begin() resets it for each result.
    tools::ResultWriter writer(out,
                               parser.isSet(csvOption) ? tools::ResultWriter::Format::Csv
                                                       : tools::ResultWriter::Format::Table);
    // Once a statement fails this stays 1, even if later ones at the terminal succeed, so the exit
    // status tells whether the whole session went through.
    int status = 0;
    tools::StatementReader::Statement statement;
    while (reader.next(statement)) {
        try {
            run(*database, statement.text, writer);
        } catch (const engine::EngineError &error) {
            // Rows already written are pushed out first, so that the message follows them when
            // both streams go to the same terminal.
            out.flush();
            err << error.text() << '\n';
            err.flush();
            status = 1;
            // Piped input stops at the first failure, so statements that may depend on the failed
            // one do not run; those before it were committed on their own and stay.
            if (!interactive)
                break;
        }
    }
    out.flush();
    return status;
}
