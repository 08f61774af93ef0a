// desossa-report and talqo-sql on database files that something outside the suite has broken:
// read-only (the file and its folder), held locked by another process past the busy timeout, on a
// full disk (a file-size limit on the process), truncated, overwritten with garbage, damaged in
// the middle, another program's database; and desossa-report with settings that others can read,
// that are no settings at all, or that name a role the database does not have. Each ends with the
// tool's documented status and a message on standard error that says what is wrong and what to
// do, never a crash, and the database file keeps its bytes and its modification time.

#include "../deboning/DesossaTestDatabase.h"
#include "BrokenDatabase.h"
#include "HostSetup.h"
#include "ModuleSettings.h"
#include "SuiteDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::test;

namespace {

enum class Fault {
    ReadOnlyFile,
    ReadOnlyFolder,
    Locked,
    FullDisk,
    FullDiskCsv,
    Truncated,
    Garbage,
    DamagedPages,
    OtherProgram,
    SettingsExposed,
    SettingsMalformed,
    SettingsUnknownRole,
};

enum class Program { Report, Sql };

struct Outcome
{
    QProcess::ExitStatus exit;
    int status;
    QString output;
    QString errors;
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Program)

class TestBrokenFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<suitedb::SuiteFixture> m_plant;
    int m_case = 0;

    // A folder of its own for one case, with a good copy of the plant as suite.db, its role
    // password beside it and settings that name it; handed to the user the tools run as.
    QString prepareCase(QString &database, QString &settings)
    {
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        database = folder + QStringLiteral("/suite.db");
        if (!copyDatabase(m_plant->connection().handle(), m_plant->file(), database))
            return QStringLiteral("cannot copy the plant");
        QFile password(host::HostSetup::rolePasswordFile(database));
        if (!password.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the role password");
        password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
        password.close();
        password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        settings = folder + QStringLiteral("/desossa.ini");
        database::ModuleSettings::create(settings, database, QStringLiteral("TESTE"), QStringLiteral("TALQO_USER"),
                                         suitedb::SuiteFixture::rolePassword());
        for (const QString &path : {folder, database, password.fileName(), settings})
            if (!handToProgramUser(path))
                return QStringLiteral("cannot hand %1 to the tools' user").arg(path);
        return {};
    }

    static Outcome run(Program program, const QString &database, const QString &settings, const QByteArray &input,
                       bool unprivileged, qint64 fileSizeLimit, const QString &csv)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TALQO_DESOSSA_SETTINGS"), settings);
        environment.insert(QStringLiteral("HOME"), QFileInfo(settings).path());
        process.setProcessEnvironment(environment);
        limitChild(process, unprivileged, fileSizeLimit);
        if (program == Program::Report) {
            process.start(QStringLiteral(DESOSSA_REPORT_BIN),
                          {QStringLiteral("--db"), database, QStringLiteral("--user"), QStringLiteral("TESTE"),
                           QStringLiteral("--module"), QStringLiteral(TALQO_MODULE_LIBRARY), QStringLiteral("--tab"),
                           QStringLiteral("entrada"), QStringLiteral("--from"), QStringLiteral("01/03/2025"),
                           QStringLiteral("--to"), QStringLiteral("31/03/2025"), QStringLiteral("--company"),
                           QStringLiteral("1"), QStringLiteral("--csv"), csv});
        } else {
            process.start(QStringLiteral(TALQO_SQL_BIN),
                          {QStringLiteral("--db"), database, QStringLiteral("--user"), QStringLiteral("TESTE")});
        }
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            process.kill();
        return {process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        QVERIFY(m_dir.isValid());
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                    | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        m_plant = std::make_unique<suitedb::SuiteFixture>(DesossaTestDatabase::weighings() + DesossaTestDatabase::lots());
    }

    void brokenFile_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Program>("program");
        QTest::addColumn<QByteArray>("input"); // talqo-sql's statements
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("messages"); // each on standard error
        QTest::addColumn<QString>("output"); // what standard output holds; a line of it

        const QByteArray count = "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM_DESOSSA;\n";
        // Every weighing copied once for each combination of four others: 1,024 rows, more pages
        // than the full disk has room for.
        const QByteArray insert = "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, "
                                  "DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) SELECT A.ID_ORDEM_PRODUCAO, "
                                  "A.SEQUENCIAL_PRODUTO, A.DATA_MOVIMENTO, A.ID_LOCAL_PRODUCAO, A.USUARIO, A.PESO + 1 FROM "
                                  "TALQO_PEC.PESAGEM_DESOSSA A, TALQO_PEC.PESAGEM_DESOSSA B, TALQO_PEC.PESAGEM_DESOSSA C, "
                                  "TALQO_PEC.PESAGEM_DESOSSA D, TALQO_PEC.PESAGEM_DESOSSA E;\n";
        const QString firstEntry = QStringLiteral("1001,");
        const QString countOut = QStringLiteral("4");
        const QStringList readOnly {QStringLiteral("ORA-16000: database open for read-only access"),
                                    QStringLiteral("or its folder cannot be written; give the user write permission on both")};
        const auto row = [&](const char *name, Fault fault, Program program, const QByteArray &input, int status,
                             const QStringList &messages, const QString &output = QString()) {
            QTest::newRow(name) << fault << program << input << status << messages << output;
        };

        // Reading needs no writing: a read-only file in a folder that can be written is searched
        // as any other. The write-ahead log's index lives beside the file, so a folder that cannot
        // be written refuses even reading, with what to do.
        row("report: read-only file", Fault::ReadOnlyFile, Program::Report, {}, 0, {}, firstEntry);
        row("sql: read-only file, reading", Fault::ReadOnlyFile, Program::Sql, count, 0, {}, countOut);
        row("sql: read-only file, writing", Fault::ReadOnlyFile, Program::Sql, insert, 1, readOnly);
        row("report: read-only file and folder", Fault::ReadOnlyFolder, Program::Report, {}, 2, readOnly);
        row("sql: read-only file and folder", Fault::ReadOnlyFolder, Program::Sql, count, 1, readOnly);
        row("report: locked by another process", Fault::Locked, Program::Report, {}, 2,
            {QStringLiteral("ORA-00054: resource busy"), QStringLiteral("is locked by another process"),
             QStringLiteral("try again when that process has finished")});
        row("sql: locked by another process", Fault::Locked, Program::Sql, count, 1,
            {QStringLiteral("ORA-00054: resource busy"), QStringLiteral("is locked by another process")});
        row("sql: full disk, writing", Fault::FullDisk, Program::Sql, insert, 1,
            {QStringLiteral("ORA-01653: unable to extend"),
             QStringLiteral("no space left on its disk or the file size limit reached; free some space")});
        row("report: full disk", Fault::FullDisk, Program::Report, {}, 0, {}, firstEntry);
        row("report: full disk, CSV to a file", Fault::FullDiskCsv, Program::Report, {}, 2,
            {QStringLiteral("cannot write "), QStringLiteral("out.csv: File too large")});
        for (Program program : {Program::Report, Program::Sql}) {
            const int status = program == Program::Report ? 2 : 1;
            const QByteArray input = program == Program::Sql ? count : QByteArray();
            const char *tool = program == Program::Report ? "report" : "sql";
            QTest::addRow("%s: truncated", tool)
                    << Fault::Truncated << program << input << status
                    << QStringList {QStringLiteral("ORA-01578: data block corrupted"), QStringLiteral("restore it from a backup")}
                    << QString();
            QTest::addRow("%s: overwritten with garbage", tool)
                    << Fault::Garbage << program << input << status
                    << QStringList {QStringLiteral("ORA-01578: data block corrupted"), QStringLiteral("is not a database")}
                    << QString();
            QTest::addRow("%s: damaged in the middle", tool)
                    << Fault::DamagedPages << program << input << status
                    << QStringList {QStringLiteral("ORA-01578: data block corrupted"), QStringLiteral("restore it from a backup")}
                    << QString();
            QTest::addRow("%s: another program's database", tool)
                    << Fault::OtherProgram << program << input << status
                    << QStringList {QStringLiteral("ORA-01122"), QStringLiteral("is not a suite database"),
                                    QStringLiteral("open the suite's database file instead")}
                    << QString();
        }
        row("report: settings others can read", Fault::SettingsExposed, Program::Report, {}, 2,
            {QStringLiteral("pode ser lido por outros usuários"), QStringLiteral("/desossa.ini)"),
             QStringLiteral("(chmod 600 ")});
        row("report: settings that are no settings", Fault::SettingsMalformed, Program::Report, {}, 2,
            {QStringLiteral("Configuração do módulo sem o nome do papel ([role] Name) em "), QStringLiteral("/desossa.ini")});
        row("report: settings naming a role the database has not", Fault::SettingsUnknownRole, Program::Report, {}, 2,
            {QStringLiteral("ORA-01924: role 'PAPEL_INEXISTENTE' not granted or does not exist; check the role's name "
                            "and password in the module's settings ([role] Name, Password)")});
    }

    void brokenFile()
    {
        QFETCH(Fault, fault);
        QFETCH(Program, program);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QStringList, messages);
        QFETCH(QString, output);

        const bool unprivileged = fault == Fault::ReadOnlyFile || fault == Fault::ReadOnlyFolder;
        if (unprivileged && runsAsRoot()
            && !(othersCanReach(QStringLiteral(DESOSSA_REPORT_BIN)) && othersCanReach(QStringLiteral(TALQO_SQL_BIN))
                 && othersCanReach(QStringLiteral(TALQO_MODULE_LIBRARY)) && othersCanReach(m_dir.path())))
            QSKIP("root ignores file modes, and user nobody cannot reach the programs of this build or the "
                  "temporary folder");
        QString database, settings;
        const QString problem = prepareCase(database, settings);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString folder = QFileInfo(database).path();
        // What lies beside the file; the write-ahead log's two files come and go with the readers.
        const auto filesBeside = [folder] {
            QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
            files.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
            return files;
        };
        const QStringList filesBefore = filesBeside();
        qint64 fileSizeLimit = 0;
        std::unique_ptr<FileLockHolder> lock;
        sqlite3 *reader = nullptr; // a session of the test's own, keeping the files beside the database open
        const auto closeReader = qScopeGuard([&reader] { sqlite3_close(reader); });
        const QString csv = fault == Fault::FullDiskCsv ? folder + QStringLiteral("/out.csv") : QStringLiteral("-");
        switch (fault) {
        case Fault::ReadOnlyFile:
        case Fault::ReadOnlyFolder:
            QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            break;
        case Fault::Locked:
            lock = std::make_unique<FileLockHolder>(QStringLiteral(FILELOCK_HELPER), database);
            QVERIFY2(lock->isLocked(), qPrintable(lock->errors()));
            break;
        case Fault::FullDisk:
            // Room for the files a reader opens beside the database (-shm, -wal), none for a
            // write-ahead log of changed pages.
            fileSizeLimit = 40 * 1024;
            break;
        case Fault::FullDiskCsv:
            // The files a reader needs beside the database are there already (another session
            // has them open): the disk has room for nothing more, and the CSV is the write that fails.
            QCOMPARE(sqlite3_open_v2(database.toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(reader, "SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr), SQLITE_OK);
            fileSizeLimit = 200;
            break;
        case Fault::Truncated:
            QVERIFY(truncateToHalf(database));
            break;
        case Fault::Garbage:
            QVERIFY(overwriteWithGarbage(database));
            break;
        case Fault::DamagedPages:
            QVERIFY(damagePages(database));
            break;
        case Fault::OtherProgram:
            QVERIFY(writeOtherProgramsDatabase(database));
            QVERIFY(handToProgramUser(database));
            break;
        case Fault::SettingsExposed:
            QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
            break;
        case Fault::SettingsMalformed: {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[role\nName=\xff\xfe\n=\n[[connection]]\n", 40));
            break;
        }
        case Fault::SettingsUnknownRole:
            QVERIFY(QFile::remove(settings));
            database::ModuleSettings::create(settings, database, QStringLiteral("TESTE"), QStringLiteral("PAPEL_INEXISTENTE"),
                                             suitedb::SuiteFixture::rolePassword());
            QVERIFY(handToProgramUser(settings));
            break;
        }
        if (fault == Fault::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                          | QFile::ReadOther | QFile::ExeOther));
        const FileState before = FileState::of(database);

        const Outcome outcome = run(program, database, settings, input, unprivileged, fileSizeLimit, csv);
        lock.reset();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(outcome.exit, QProcess::NormalExit);
        QVERIFY2(outcome.status == status,
                 qPrintable(QStringLiteral("status %1: %2").arg(outcome.status).arg(outcome.errors)));
        for (const QString &message : messages)
            QVERIFY2(outcome.errors.contains(message), qPrintable(outcome.errors));
        if (messages.isEmpty())
            QCOMPARE(outcome.errors, QString());
        if (!output.isEmpty())
            QVERIFY2(outcome.output.contains(output), qPrintable(outcome.output));
        // No password is ever repeated.
        QVERIFY(!outcome.errors.contains(suitedb::SuiteFixture::rolePassword()));
        // The database file is as it was, and nothing was left beside it.
        QVERIFY(FileState::of(database) == before);
        QCOMPARE(filesBeside(), filesBefore); // no CSV cut short either
    }
};

QTEST_GUILESS_MAIN(TestBrokenFiles)
#include "tst_brokenfiles.moc"
