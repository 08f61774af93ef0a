// The command-line tools given bad values for their options: each ends with its documented status
// (desossa-report: 1 and the usage for a bad argument, 2 and a message for what the window or the
// system refused; talqo-sql and talqo-host: 1; talqo-demo-data: 2 for a malformed value, 1 for a
// file it will not write) and a message on standard error naming the problem, never a crash, never
// a run of something other than what was asked, nothing written where it was refused; and standard
// error holds the tool's own words, not the platform plug-in's notices. Paths with spaces, quotes
// and line breaks that can be written are written.

#include "../deboning/DesossaTestDatabase.h"
#include "HostSetup.h"
#include "SuiteDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;

namespace {

// How one tool process ended. status is the tool's own answer only when exit is NormalExit, which
// is why badValues() compares exit first. errors holds the whole of standard error; standard
// output is not kept.
struct Outcome
{
    QProcess::ExitStatus exit;
    int status;
    QString errors;
};

// The SHA-256 of a file's bytes. A file that cannot be opened gives an empty array, which differs
// from every 32-byte digest, so a file that vanishes between two calls shows up as a change just
// as an edited one does.
QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Lets the tools' sessions enable the role on the fixture, as the host's setup does.
bool shareRolePassword(const QString &database)
{
    // The file's place is worked out from the database path, so the fixture has to exist before
    // this is called. A false return, for a file that cannot be opened or whose permissions cannot
    // be narrowed to the owner, stops the suite in initTestCase().
    QFile password(host::HostSetup::rolePasswordFile(database));
    if (!password.open(QIODevice::WriteOnly))
        return false;
    password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
    password.close();
    return password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

class TestToolArguments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Null until initTestCase() builds it. expand() dereferences it without a check, so nothing
    // may call expand() earlier.
    std::unique_ptr<suitedb::SuiteFixture> m_plant;
    QString m_existing; // a file the tools must leave as it is

    // {db} the plant, {dir} a scratch folder, {existing} a file that exists.
    QStringList expand(const QStringList &arguments) const
    {
        QStringList expanded;
        // Taken by value, so the replacements work on a copy and the test row keeps its
        // placeholders. With a scratch folder /tmp/t, "{dir}/out.csv" becomes "/tmp/t/out.csv"; an
        // argument without placeholders, an empty one included, passes through unchanged.
        for (QString argument : arguments) {
            argument.replace(QLatin1String("{db}"), m_plant->file());
            argument.replace(QLatin1String("{dir}"), m_dir.path());
            argument.replace(QLatin1String("{existing}"), m_existing);
            expanded << argument;
        }
        return expanded;
    }

    // Runs one tool to its end in a controlled environment and collects what it left. The argument
    // list goes straight to the process with no shell between, so spaces, quotes and line breaks
    // reach the tool exactly as the row spells them and need no escaping.
    Outcome run(const QString &program, const QStringList &arguments, const QByteArray &input)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the tools that use Qt's GUI run on a machine without a
        // display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Without it Qt's own notice about the runtime folder would be due on standard error.
        environment.remove("XDG_RUNTIME_DIR");
        // Settings and data folders point into the scratch folder, so a run does not depend on
        // what the user's own folders hold and leaves its traces where QTemporaryDir removes them.
        environment.insert("TALQO_DESOSSA_SETTINGS", m_dir.filePath("settings/desossa.ini"));
        environment.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        environment.insert("TALQO_ROLE_PASSWORD", suitedb::SuiteFixture::rolePassword());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.write(input);
        // Closing the channel after the input is what gives the tool an end of file. Without it, a
        // tool that reads statements from standard input would wait for more until the time limit
        // below, which is 120000 ms, or two minutes.
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            process.kill();
        return {process.exitStatus(), process.exitCode(),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        m_plant = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::weighings()
                                                          + DesossaTestDatabase::lots());
        // A failure here fails initTestCase(), and Qt Test then runs none of the rows, rather than
        // letting each fail for want of the role's password.
        QVERIFY(shareRolePassword(m_plant->file()));
        m_existing = m_dir.filePath("existing.db");
        QFile existing(m_existing);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Plain text, so one file serves both kinds of row: those where its mere existence must
        // stop the tool, and those where it is opened as a database and must be turned down. The
        // bytes reach the disk when the local QFile closes at the end of this function.
        existing.write("not a database of ours\n");
    }

    void badValues_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Checked both ways: true means the usage text must appear on standard error, false means
        // it must not.
        QTest::addColumn<bool>("usage");
        QTest::addColumn<QString>("written"); // what must exist afterwards; "" for nothing

        // desossa-report: one option at a time made bad in an otherwise good command line.
        const QString report = QStringLiteral(DESOSSA_REPORT_BIN);
        // Builds a full desossa-report command line from a good one and a flat list of option and
        // value pairs. Because the rest stays valid, the message a row expects can be traced to
        // the options it changed.
        const auto line = [](const QStringList &changes) {
            QStringList base {"--db",  "{db}",       "--user", "TESTE",      "--tab",
                              "entrada", "--from",   "01/03/2025", "--to", "31/03/2025",
                              "--csv", "{dir}/out.csv", "--module", TALQO_MODULE_LIBRARY};
            // Steps over pairs, so an option without a value still needs a second entry, a null
            // QString().
            for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
                const qsizetype at = base.indexOf(changes[i]);
                if (changes[i + 1] == QLatin1String("<drop>")) {
                    // Removes the option together with its value. It must be one of the base
                    // line's options, since an option that is not there gives the index -1.
                    base.remove(at, 2);
                } else if (at >= 0) {
                    // Options in the base line each have a value right after them, so at + 1 is in
                    // range. For {"--from", "31/02/2026"}, at is 6 and entry 7, "01/03/2025", is
                    // overwritten.
                    base[at + 1] = changes[i + 1];
                } else {
                    base << changes[i];
                    // Null and empty differ here: QString() adds the bare option, as for --bogus,
                    // while "" is empty but not null and adds a real empty argument, as for
                    // --format.
                    if (!changes[i + 1].isNull())
                        base << changes[i + 1];
                }
            }
            return base;
        };
        // A row for an argument the tool itself rejects: status 1, the usage text shown and no
        // output file.
        const auto bad = [&](const char *name, const QStringList &changes, const char *message) {
            QTest::newRow(name) << report << line(changes) << 1 << QString::fromUtf8(message)
                                << true << QString();
        };
        bad("report: 31/02", {"--from", "31/02/2026"}, "--from takes a date DD/MM/YYYY");
        bad("report: 00/00/0000", {"--to", "00/00/0000"}, "--to takes a date DD/MM/YYYY");
        // The last day before the accepted range; the next row has the first day after it. Both
        // are real calendar dates, so it is the range check and not the date check that they
        // exercise.
        bad("report: year 1899", {"--from", "31/12/1899"}, "from 1900 to 9999");
        bad("report: year 10000", {"--to", "01/01/10000"}, "--to takes a date");
        bad("report: ISO date", {"--from", "2025-03-01"}, "--from takes a date");
        bad("report: empty date", {"--from", ""}, "--from needs a value");
        // Well formed but larger than a 32-bit integer holds (2147483647), so a conversion that
        // wrapped round would pick some other company instead of failing.
        bad("report: huge company", {"--company", "99999999999"}, "--company takes a whole number");
        bad("report: company of another user", {"--company", "3"},
            "CODIGO_EMPRESA 3 is not offered by the window");
        bad("report: company that does not exist", {"--company", "77"},
            "CODIGO_EMPRESA 77 is not offered by the window");
        // Neither option is in the base line, so both are appended after it, company first and
        // then line.
        bad("report: line of a company not granted", {"--company", "1", "--line", "4"},
            "ID_LINHA_PRODUCAO 4 is not offered by the window");
        bad("report: negative line", {"--line", "-1"}, "ID_LINHA_PRODUCAO -1 is not offered");
        bad("report: negative family", {"--family", "-10"}, "--family takes 0");
        bad("report: family that does not exist", {"--family", "99"},
            "CODIGO_FAMILIA 99 is not offered by the window");
        bad("report: location not offered", {"--company", "1", "--location", "9"},
            "ID_LOCAL_PRODUCAO 9 is not offered by the window");
        bad("report: order 0", {"--tab", "ordens", "--order", "0"}, "--order takes a whole number from 1");
        bad("report: negative order", {"--tab", "ordens", "--order", "-5"}, "--order takes a whole number from 1");
        // Twenty nines exceed even an unsigned 64-bit integer, whose maximum is
        // 18446744073709551615.
        bad("report: order past the field", {"--tab", "ordens", "--order", "99999999999999999999"},
            "--order takes a whole number from 1");
        bad("report: format X", {"--format", "X"}, "--format takes A or S");
        bad("report: empty format", {"--format", ""}, "--format needs a value");
        bad("report: empty user", {"--user", ""}, "--user needs a value");
        // A single space is not an empty string, yet the tool has to treat it as a missing value.
        bad("report: blank database", {"--db", " "}, "--db needs a value");
        bad("report: empty output", {"--csv", ""}, "--csv needs a value");
        bad("report: empty tab", {"--tab", ""}, "--tab needs a value");
        bad("report: database that does not exist", {"--db", "{dir}/no such.db"}, "no database");
        bad("report: unknown option", {"--bogus", QString()}, "unknown option '--bogus'");
        bad("report: weighings on another tab", {"--tab", "producao", "--weighings", QString()},
            "--weighings and --group-tares belong to --tab entrada");
        // A row for a command line that is well formed but cannot be carried out: status 2 and no
        // usage text, since the arguments are not what is wrong.
        const auto refused = [&](const char *name, const QStringList &changes, const char *message) {
            QTest::newRow(name) << report << line(changes) << 2 << QString::fromUtf8(message)
                                << false << QString();
        };
        refused("report: CSV in a missing folder", {"--csv", "{dir}/missing folder/out.csv"},
                "cannot write");
        refused("report: CSV path with a line break", {"--csv", "{dir}/missing\nfolder/out.csv"},
                "cannot write");
        // The CSV output is dropped so that the PDF is the one file asked for, and the failure can
        // come from nowhere else. The next row does the same for the workbook.
        refused("report: PDF in a missing folder",
                {"--csv", "<drop>", "--pdf", "{dir}/missing folder/out.pdf"}, "Não foi possível gravar");
        refused("report: workbook in a missing folder",
                {"--csv", "<drop>", "--xlsx", "{dir}/missing folder/out.xlsx"}, "{dir}/missing folder");
        // Both dates are valid by themselves and only their order is wrong, so they pass the
        // argument checks and the refusal comes with status 2, not 1.
        refused("report: a period the window refuses", {"--from", "31/03/2025", "--to", "01/03/2025"},
                "Preencha corretamente as datas!");
        // A row that must succeed. Its message is null, which every text contains, so badValues()
        // checks the status and that the file in the last column exists.
        QTest::newRow("report: CSV path with spaces, quotes and a line break")
                << report << line({"--csv", "{dir}/a \"quoted\" name\nsplit.csv"}) << 0 << QString()
                << false << "{dir}/a \"quoted\" name\nsplit.csv";

        // talqo-sql.
        const QString sql = QStringLiteral(TALQO_SQL_BIN);
        QTest::newRow("sql: empty database") << sql << QStringList {"--db", ""} << 1
                                            << "--db FILE is required" << true << QString();
        QTest::newRow("sql: database that does not exist")
                << sql << QStringList {"--db", "{dir}/no such.db"} << 1 << "does not exist" << false
                << QString();
        // --create must not empty or replace the file; the digest comparison in badValues() would
        // show it if it did.
        QTest::newRow("sql: --create over an existing file")
                << sql << QStringList {"--db", "{existing}", "--create"} << 1 << "already exists"
                << false << QString();
        QTest::newRow("sql: unknown option") << sql << QStringList {"--bogus"} << 1
                                            << "Unknown option 'bogus'" << true << QString();
        QTest::newRow("sql: stray argument") << sql << QStringList {"--db", "{db}", "extra"} << 1
                                            << "unexpected argument: extra" << true << QString();
        // Just the "ORA-" prefix is matched, so the row does not depend on which error number the
        // engine reports.
        QTest::newRow("sql: a file that is no database")
                << sql << QStringList {"--db", "{existing}"} << 1 << "ORA-" << false << QString();
        QTest::newRow("sql: new database with spaces, quotes and a line break")
                << sql << QStringList {"--db", "{dir}/new \"db\"\nfile.db", "--create"} << 0
                << QString() << false << "{dir}/new \"db\"\nfile.db";

        // talqo-demo-data.
        const QString demo = QStringLiteral(TALQO_DEMO_DATA_BIN);
        // The status is a parameter because this tool has two: 2 for a malformed value, 1 for a
        // file it will not write or an option it does not know.
        const auto demoBad = [&](const char *name, const QStringList &arguments, int status,
                                 const char *message) {
            QTest::newRow(name) << demo << arguments << status << QString::fromUtf8(message)
                                << false << QString();
        };
        demoBad("demo: empty output", {"--out", ""}, 2, "--out FILE (or --server CONNINFO) is required");
        demoBad("demo: negative scale", {"--out", "{dir}/demo.db", "--scale", "-1"}, 2,
                "--scale takes a number from 0 to 1000");
        demoBad("demo: scale not a number", {"--out", "{dir}/demo.db", "--scale", "nan"}, 2,
                "--scale takes a number from 0 to 1000");
        demoBad("demo: infinite scale", {"--out", "{dir}/demo.db", "--scale", "inf"}, 2,
                "--scale takes a number from 0 to 1000");
        demoBad("demo: huge months", {"--out", "{dir}/demo.db", "--months", "99999999999"}, 2,
                "--months takes a whole number from 1 to 120");
        demoBad("demo: no months", {"--out", "{dir}/demo.db", "--months", "0"}, 2,
                "--months takes a whole number from 1 to 120");
        demoBad("demo: negative seed", {"--out", "{dir}/demo.db", "--seed", "-1"}, 2,
                "--seed takes a whole number");
        demoBad("demo: 31 February", {"--out", "{dir}/demo.db", "--today", "2026-02-31"}, 2,
                "--today takes a date as YYYY-MM-DD");
        demoBad("demo: year 1899", {"--out", "{dir}/demo.db", "--today", "1899-12-31"}, 2,
                "--today takes a date as YYYY-MM-DD from 1900 to 9999");
        demoBad("demo: existing file without --force", {"--out", "{existing}", "--scale", "0"}, 1,
                "exists (use --force to replace it)");
        demoBad("demo: missing folder", {"--out", "{dir}/missing folder/demo.db", "--scale", "0"}, 1,
                "talqo-demo-data: ");
        demoBad("demo: unknown option", {"--bogus"}, 1, "Unknown option 'bogus'");

        // talqo-host: what it refuses before its window opens.
        const QString hostBin = QStringLiteral(TALQO_HOST_BIN);
        QTest::newRow("host: company not a number")
                << hostBin << QStringList {"--company", "abc"} << 1
                << "--company takes a whole number" << false << QString();
        QTest::newRow("host: huge company")
                << hostBin << QStringList {"--company", "99999999999"} << 1
                << "--company takes a whole number" << false << QString();
        QTest::newRow("host: unknown option") << hostBin << QStringList {"--bogus"} << 1
                                             << "Unknown option 'bogus'" << false << QString();
        // The expected message is the file's path, expanded like the arguments, so the tool has to
        // say which file it could not use.
        QTest::newRow("host: a file that is no database")
                << hostBin << QStringList {"--db", "{existing}", "--user", "TESTE"} << 1
                << "{existing}" << false << QString();
        QTest::newRow("host: module that does not exist")
                << hostBin
                << QStringList {"--db", "{db}", "--user", "TESTE", "--module", "{dir}/no module.so"}
                << 1 << "{dir}/no module.so" << false << QString();
    }

    // Runs one row and checks how the process ended, its status, its words on standard error and
    // the files on disk, in that order. A failed check leaves the function at once, so the later
    // ones can rely on the earlier.
    void badValues()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, usage);
        QFETCH(QString, written);
        const QByteArray existingBefore = digest(m_existing);
        // The desossa-report rows share this path. A file left by an earlier row would make the
        // check for a refused run fail through no fault of the tool.
        QFile::remove(m_dir.filePath("out.csv"));

        // Every tool gets the same statement on standard input; it gives talqo-sql something valid
        // to run in the row that creates a new database.
        const Outcome outcome = run(program, expand(arguments), "SELECT 1 FROM DUAL;\n");
        QCOMPARE(outcome.exit, QProcess::NormalExit);
        // QVERIFY2 rather than QCOMPARE, so that a wrong status is reported along with what the
        // tool said.
        QVERIFY2(outcome.status == status,
                 qPrintable(QStringLiteral("status %1: %2").arg(outcome.status).arg(outcome.errors)));
        // The message goes through expand() too, as some rows expect a path under {dir} or
        // {existing} in it.
        const QString expected = expand({message}).first();
        QVERIFY2(outcome.errors.contains(expected), qPrintable(outcome.errors));
        QCOMPARE(outcome.errors.contains(QLatin1String("usage:"), Qt::CaseInsensitive), usage);
        for (const char *chatter : {"XDG_RUNTIME_DIR", "propagateSizeHints", "QStandardPaths"})
            QVERIFY2(!outcome.errors.contains(QLatin1String(chatter)), qPrintable(outcome.errors));
        // Nothing was written where the tool refused, and no file it was given changed.
        QCOMPARE(digest(m_existing), existingBefore);
        // These are the targets the refused rows name: the CSV, the demo database, and the missing
        // folder, which a tool must not create in order to write into it.
        if (status != 0) {
            QVERIFY(!QFile::exists(m_dir.filePath("out.csv")));
            QVERIFY(!QFile::exists(m_dir.filePath("demo.db")));
            QVERIFY(!QDir(m_dir.filePath("missing folder")).exists());
        } else {
            // Every row with status 0 must fill the written column, since an empty path never
            // exists and would fail here.
            QVERIFY2(QFile::exists(expand({written}).first()), qPrintable(outcome.errors));
        }
    }
};

// The test needs no GUI application of its own: the windows belong to the child processes, which
// get their platform from run().
QTEST_GUILESS_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
