// talqo-demo-data: writes a new suite database with the schema and a deterministic demo plant, or
// the same plant into a suite database on a PostgreSQL server.

#include "Connection.h"
#include "DemoDataGenerator.h"
#include "EngineError.h"
#include "PgConnInfo.h"
#include "RolePassword.h"
#include "ServerDemoLoad.h"
#include "SuiteDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace talqo;

namespace {

// Fills a suite database with a demo plant, either in a new local file or on a PostgreSQL server.
// Control starts in main, which checks the options one by one and ends with status 2 at the first
// it refuses; then --server hands over to loadOnServer, while a file run stays in main. The file
// run fixes the role's password first, because creating the database needs it, then generates the
// plant, renames the file into place and only then stores a made-up password. Its failures travel
// as EngineError to the one handler at the end of main.
QTextStream &err()
{
    // One stream for the whole run, built on first use. Its text may wait in the buffer until the
    // stream is destroyed at normal program exit.
    static QTextStream stream(stderr);
    return stream;
}

// The role's password: TALQO_ROLE_PASSWORD, else the first line of --role-password-file, else a
// new random one (*generated set), which is stored once the database is written.
QString rolePassword(const QCommandLineParser &args, bool *generated)
{
    *generated = false;
    // The environment wins over --role-password-file: when it holds a password, the file is not
    // even opened.
    const QString fromEnvironment = qEnvironmentVariable("TALQO_ROLE_PASSWORD");
    // A variable that is set but empty counts as not given, so the file or a random password comes
    // next.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (args.isSet(QStringLiteral("role-password-file"))) {
        QFile file(args.value(QStringLiteral("role-password-file")));
        if (!file.open(QIODevice::ReadOnly))
            throw engine::EngineError(
                    20000, QStringLiteral("não foi possível ler %1").arg(file.fileName()));
        // readLine keeps the line's end, which trimmed takes off together with blanks around the
        // password; a password from the environment is taken as it is.
        return QString::fromUtf8(file.readLine()).trimmed();
    }
    *generated = true;
    return suitedb::RolePassword::generate();
}

// Stores a made-up password beside the database, readable by its owner only.
void storePassword(const QString &fileName, const QString &password)
{
    QFile file(fileName);
    // NewOnly below fails on an existing file, so an older one has to go first. The result needs
    // no check here: if the file could not be removed, the open fails and throws.
    file.remove();
    // The order matters: the permissions are narrowed while the file is still empty, and the
    // password is written only if that succeeded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(password.toUtf8() + '\n') < 0)
        throw engine::EngineError(
                20000, QStringLiteral("não foi possível gravar %1").arg(file.fileName()));
}

// Runs after the plant is complete. In a file run the connection the generator was built on is
// already gone by then, so rowCounts and totalRows must not need the database.
void printCounts(const suitedb::DemoDataGenerator &generator)
{
    // A local stream, flushed on return, so the table comes out before the caller's closing line.
    // A name fills 40 columns from the left and a count 10 from the right: a 9-letter name gets 31
    // blanks, and with the space between them the line is 51 wide.
    QTextStream text(stdout);
    for (const auto &[table, rows] : generator.rowCounts().asKeyValueRange())
        text << QStringLiteral("%1 %2\n").arg(table, -40).arg(rows, 10);
    text << QStringLiteral("%1 %2\n").arg(QStringLiteral("total"), -40).arg(generator.totalRows(), 10);
}

// The plant on a server: refusals (no schema, a plant already there) are status 2, a load that
// fails 1; either way the database is as it was.
int loadOnServer(const QString &connInfo, suitedb::DemoDataGenerator::Options options, bool replace)
{
    try {
        QElapsedTimer timer;
        timer.start();
        suitedb::ServerDemoLoad load(connInfo);
        // Built without a connection, unlike in main: the ServerDemoLoad gets the generator and
        // runs the load.
        suitedb::DemoDataGenerator generator(options);
        load.load(generator, replace);
        printCounts(generator);
        QTextStream(stdout) << "written to the server in " << QString::number(timer.elapsed() / 1000.0, 'f', 1)
                            << " s (user " << options.user << ")\n";
        return 0;
    } catch (const suitedb::DemoLoadRefused &e) {
        err() << "talqo-demo-data: " << e.message() << "\n";
        return 2;
    } catch (const engine::EngineError &e) {
        err() << "talqo-demo-data: " << e.text() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talqo-demo-data"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
            "Writes a new suite database with the schema and a deterministic demo plant.\n"
            "The password of role TALQO_USER comes from TALQO_ROLE_PASSWORD or "
            "--role-password-file;\n"
            "without either, a random one is stored in FILE.role-password (owner-only).\n"
            "With --server, writes the same plant into a PostgreSQL database that holds the\n"
            "suite's schema (talqo-sql --server CONNINFO --create-schema) and no plant yet\n"
            "(--force replaces one); the password comes from PGPASSFILE or ~/.pgpass, never\n"
            "from the command line."));
    args.addHelpOption();
    args.addOption({QStringLiteral("out"), QStringLiteral("Database file to write."),
                    QStringLiteral("FILE")});
    args.addOption({QStringLiteral("server"),
                    QStringLiteral("PostgreSQL database to write to: a libpq connection string or URI "
                                   "without password."),
                    QStringLiteral("CONNINFO")});
    // A default is text like a typed value, so it passes through the same conversion and range
    // check below.
    args.addOption({QStringLiteral("scale"),
                    QStringLiteral("Daily volume: 0 schema only, 1 a mid-size plant (default 1)."),
                    QStringLiteral("N"), QStringLiteral("1")});
    args.addOption({QStringLiteral("months"),
                    QStringLiteral("Months of production up to the last day (default 3)."),
                    QStringLiteral("N"), QStringLiteral("3")});
    args.addOption({QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                    QStringLiteral("N"), QStringLiteral("1")});
    args.addOption({QStringLiteral("user"),
                    QStringLiteral("Database user granted some lines and companies (default: the "
                                   "operating-system user)."),
                    QStringLiteral("NAME")});
    args.addOption({QStringLiteral("today"),
                    QStringLiteral("Last day of the data, YYYY-MM-DD (default: today)."),
                    QStringLiteral("DATE")});
    args.addOption({QStringLiteral("role-password-file"),
                    QStringLiteral("File whose first line is the role's password."),
                    QStringLiteral("FILE")});
    args.addOption({QStringLiteral("force"),
                    QStringLiteral("Replace FILE if it exists; on a server, the plant it holds.")});
    // Deals with --help and with unknown options itself and ends the program there; the code below
    // sees only a command line that parsed.
    args.process(app);

    const QString out = args.value(QStringLiteral("out"));
    const bool server = args.isSet(QStringLiteral("server"));
    QString connInfo;
    if (server) {
        // isSet rather than an empty value, so that even --out with an empty name is refused
        // beside --server.
        if (args.isSet(QStringLiteral("out")) || args.isSet(QStringLiteral("role-password-file"))) {
            err() << "talqo-demo-data: --server takes neither --out nor --role-password-file\n";
            return 2;
        }
        // Only what was checked reaches libpq: no password, no service file, no control
        // character, only the keywords a client needs.
        QString refused;
        const std::optional<data::PgConnInfo> checked = data::PgConnInfo::parse(args.value(QStringLiteral("server")), refused);
        if (!checked) {
            err() << "talqo-demo-data: " << refused << "\n";
            return 2;
        }
        // The connection string comes from the checked result, not from the text as typed.
        connInfo = checked->connectionString();
    } else if (out.isEmpty()) {
        err() << "talqo-demo-data: --out FILE (or --server CONNINFO) is required\n";
        return 2;
    }
    bool ok = false;
    suitedb::DemoDataGenerator::Options options;
    options.scale = args.value(QStringLiteral("scale")).toDouble(&ok);
    // The range is written as a negated "inside" test for that reason: "nan" converts with ok
    // true, and scale < 0 || scale > 1000 would let it through. Fractions such as 0.5 are
    // accepted.
    if (!ok || !(options.scale >= 0 && options.scale <= 1000)) { // NaN compares false
        err() << "talqo-demo-data: --scale takes a number from 0 to 1000\n";
        return 2;
    }
    options.months = args.value(QStringLiteral("months")).toInt(&ok);
    if (!ok || options.months < 1 || options.months > 120) {
        err() << "talqo-demo-data: --months takes a whole number from 1 to 120\n";
        return 2;
    }
    // An unsigned 64-bit number: 0 is accepted, while "-1" or a value too large clears ok.
    options.seed = args.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok) {
        err() << "talqo-demo-data: --seed takes a whole number\n";
        return 2;
    }
    // " demo " becomes "DEMO". A missing or blank name falls back to the operating-system user,
    // which is not upper-cased here.
    options.user = args.value(QStringLiteral("user")).trimmed().toUpper();
    if (options.user.isEmpty())
        options.user = suitedb::operatingSystemUser();
    if (args.isSet(QStringLiteral("today"))) {
        // An impossible day such as 2023-02-30 gives an invalid date and is refused. Without
        // --today the generator's options keep their own default.
        options.today = QDate::fromString(args.value(QStringLiteral("today")), Qt::ISODate);
        if (!options.today.isValid() || options.today.year() < 1900 || options.today.year() > 9999) {
            err() << "talqo-demo-data: --today takes a date as YYYY-MM-DD from 1900 to 9999\n";
            return 2;
        }
    }
    if (server)
        return loadOnServer(connInfo, options, args.isSet(QStringLiteral("force")));
    // Checked before any work is done. With --force the old file stays in place until the new one
    // is complete.
    if (QFileInfo::exists(out) && !args.isSet(QStringLiteral("force"))) {
        err() << "talqo-demo-data: " << out << " exists (use --force to replace it)\n";
        return 1;
    }

    // Written under a temporary name and renamed at the end: a failed run leaves no half database.
    const QString partial = out + QStringLiteral(".partial");
    try {
        // Clears what an interrupted run may have left; usually there is nothing, so the result is
        // not checked.
        QFile::remove(partial);
        bool generatedPassword = false;
        suitedb::SuiteDatabaseOptions create;
        create.user = options.user;
        // An unreadable password file throws here, before any database file is created.
        create.rolePassword = rolePassword(args, &generatedPassword);

        QElapsedTimer timer;
        timer.start();
        suitedb::registerServerObjects();
        auto connection = suitedb::createSuiteDatabase(partial, create);
        suitedb::DemoDataGenerator generator(*connection, options);
        generator.generate();
        // The connection is let go before the file it has written is renamed.
        connection.reset();
        // QFile::rename does not overwrite an existing file, so the old database has to be removed
        // first.
        if (QFileInfo::exists(out) && !QFile::remove(out))
            throw engine::EngineError(20000,
                                      QStringLiteral("não foi possível substituir %1").arg(out));
        // The temporary name only adds a suffix to the final one, so both lie in the same
        // directory.
        if (!QFile::rename(partial, out))
            throw engine::EngineError(20000, QStringLiteral("não foi possível gravar %1").arg(out));
        // A password file left by an earlier run would no longer match.
        const QString passwordFile = out + QStringLiteral(".role-password");
        // Done after the rename, so the password file changes only once the database it belongs to
        // is in place.
        if (generatedPassword)
            storePassword(passwordFile, create.rolePassword);
        else
            QFile::remove(passwordFile);

        printCounts(generator);
        QTextStream text(stdout);
        text << "written " << out << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1)
             << " s (user " << options.user << ")\n";
        if (generatedPassword)
            text << "role TALQO_USER: password stored in " << passwordFile << " (owner-only)\n";
        return 0;
    } catch (const engine::EngineError &e) {
        // Once the rename is done nothing bears the temporary name, so a failure in storePassword
        // leaves the new database where it is.
        QFile::remove(partial);
        err() << "talqo-demo-data: " << e.text() << "\n";
        return 1;
    }
}
