#include "ModuleSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using talqo::database::ModuleSettings;

class TestModuleSettings : public QObject
{
    Q_OBJECT

    static QString writeSettings(const QTemporaryDir &dir, const QByteArray &text,
                                 QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = dir.filePath("desossa.ini");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(text);
        file.close();
        QFile::setPermissions(path, permissions);
        return path;
    }

private slots:
    void defaultPath_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("path");
        QTest::newRow("the variable names the file") << "/tmp/x.ini"
                                                     << "/cfg"
                                                     << "/tmp/x.ini";
        QTest::newRow("else under XDG_CONFIG_HOME") << ""
                                                    << "/cfg"
                                                    << "/cfg/talqo/desossa.ini";
    }
    void defaultPath()
    {
        QFETCH(QString, variable);
        QFETCH(QString, configHome);
        QFETCH(QString, path);
        qputenv("TALQO_DESOSSA_SETTINGS", variable.toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        QCOMPARE(ModuleSettings::defaultPath(), path);
        qunsetenv("TALQO_DESOSSA_SETTINGS");
        qunsetenv("XDG_CONFIG_HOME");
    }

    void createWritesAnOwnerOnlyFileThatReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/desossa.ini");
        ModuleSettings::create(path, "/data/suite, 1.db", "JOAO", "TALQO_USER", "p@ss;w=rd,\\x");
        // Owner (and the owner as current user) only: nothing for group or others.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const ModuleSettings settings = ModuleSettings::load(path);
        QVERIFY(settings.exists());
        QCOMPARE(settings.serverName(), QStringLiteral("/data/suite, 1.db"));
        QCOMPARE(settings.userName(), QStringLiteral("JOAO"));
        QCOMPARE(settings.requireRoleName(), QStringLiteral("TALQO_USER"));
        QCOMPARE(settings.rolePassword(), QStringLiteral("p@ss;w=rd,\\x"));
        QCOMPARE(settings.identityParams(),
                 (QStringList {"SERVER NAME=/data/suite, 1.db", "USER NAME=JOAO"}));
    }

    void createRefusesToReplaceAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        ModuleSettings::create(path, "a.db", "A", "TALQO_USER", "one");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ModuleSettings::create(path, "b.db", "B", "TALQO_USER", "two"));
        QCOMPARE(ModuleSettings::load(path).rolePassword(), QStringLiteral("one"));
    }

    void passwordsOfAFileOthersCanReadAreRefused_data()
    {
        QTest::addColumn<int>("extra");
        QTest::newRow("group can read") << int(QFile::ReadGroup);
        QTest::newRow("others can read") << int(QFile::ReadOther);
    }
    void passwordsOfAFileOthersCanReadAreRefused()
    {
        QFETCH(int, extra);
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[connection]\nServerName=a.db\nPassword=segredo1\n[role]\nName=TALQO_USER\n"
                   "Password=segredo2\n");
        file.close();
        QVERIFY(QFile::setPermissions(
                path, QFile::ReadOwner | QFile::WriteOwner | QFile::Permissions::fromInt(extra)));
        const ModuleSettings settings = ModuleSettings::load(path);
        for (const auto &read :
             {std::function<QString()>([&] { return settings.rolePassword(); }),
              std::function<QString()>([&] { return settings.connectionPassword(); })}) {
            try {
                read();
                QFAIL("password taken");
            } catch (const std::runtime_error &error) {
                const QString message = QString::fromUtf8(error.what());
                QVERIFY2(message.contains(path) && message.contains("chmod 600"),
                         qPrintable(message));
                QVERIFY(!message.contains("segredo"));
            }
        }
        QCOMPARE(settings.identityParams(), QStringList {"SERVER NAME=a.db"});
    }

    void missingFileOrEntriesAreTold()
    {
        const ModuleSettings missing = ModuleSettings::load("/nonexistent/desossa.ini");
        QVERIFY(!missing.exists());
        QVERIFY(missing.identityParams().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, missing.rolePassword());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, missing.requireRoleName());

        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
        file.write("[connection]\nServerName=a.db\n");
        file.close();
        const ModuleSettings partial = ModuleSettings::load(path);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, partial.rolePassword());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, partial.requireRoleName());
        QCOMPARE(partial.connectionPassword(), QString());
    }

    // The [server] group: a connection string or its parts, checked as one from the command
    // line is; what is refused is said with the file's name and never with a password.
    void serverGroup_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("connection"); // the checked string; empty when refused
        QTest::addColumn<QString>("problem");
        QTest::newRow("a connection string")
                << QByteArray("ConnInfo=\"host=db.plant port=5432 dbname=plant user=ana\"\n")
                << "host=db.plant port=5432 dbname=plant user=ana" << "";
        QTest::newRow("its parts, names without regard to case")
                << QByteArray("host=db.plant\nPort=6432\nDbName=plant\nUSER=ana\nSslMode=require\n")
                << "host=db.plant port=6432 dbname=plant user=ana sslmode=require" << "";
        QTest::newRow("a URI") << QByteArray("ConnInfo=postgresql://ana@db/plant\n")
                               << "host=db dbname=plant user=ana" << "";
        QTest::newRow("the password beside the parts is not part of the string")
                << QByteArray("Host=db\nDbName=plant\nPassword=Segredo9\n") << "host=db dbname=plant" << "";
        QTest::newRow("a password inside the string")
                << QByteArray("ConnInfo=\"host=db password=Segredo9\"\n") << "" << "holds a password";
        QTest::newRow("both the string and parts")
                << QByteArray("ConnInfo=host=db\nDbName=plant\n") << "" << "not both";
        QTest::newRow("an entry of another name")
                << QByteArray("Host=db\nOptions=-c search_path=evil\n") << "" << "unknown entry 'Options'";
        QTest::newRow("a line break written into a value")
                << QByteArray("Host=\"db\\nDbName=other\"\n") << "" << "control character";
        QTest::newRow("a quote in a part") << QByteArray("Host=db\nUser=\"a'b\"\n") << "" << "quote";
        QTest::newRow("a service read from elsewhere")
                << QByteArray("ConnInfo=service=plant\n") << "" << "names a service";
        QTest::newRow("a password alone") << QByteArray("Password=Segredo9\n") << "" << "without the server";
    }
    void serverGroup()
    {
        QFETCH(QByteArray, group);
        QFETCH(QString, connection);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = writeSettings(dir, "[role]\nName=TALQO_USER\n[server]\n" + group);
        const ModuleSettings settings = ModuleSettings::load(path);
        QVERIFY(settings.hasServer());
        QString said;
        const std::optional<talqo::data::PgConnInfo> server = settings.server(said);
        if (connection.isEmpty()) {
            QVERIFY(!server);
            QVERIFY2(said.contains(problem) && said.contains(path), qPrintable(said));
            QVERIFY2(!said.contains("Segredo9"), qPrintable(said));
        } else {
            QVERIFY2(server, qPrintable(said));
            QCOMPARE(server->connectionString(), connection);
        }
    }

    void noServerGroup()
    {
        QTemporaryDir dir;
        const ModuleSettings settings = ModuleSettings::load(writeSettings(dir, "[role]\nName=TALQO_USER\n"));
        QVERIFY(!settings.hasServer());
        QString said;
        QVERIFY(!settings.server(said));
        QCOMPARE(settings.serverPassword(), QString());
    }

    void serverPasswordOnlyFromAnOwnerOnlyFile_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("taken");
        QTest::newRow("owner only") << int(QFile::ReadOwner | QFile::WriteOwner) << true;
        QTest::newRow("group can read") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << false;
        QTest::newRow("others can read") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther) << false;
    }
    void serverPasswordOnlyFromAnOwnerOnlyFile()
    {
        QFETCH(int, permissions);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = writeSettings(dir, "[server]\nHost=db\nPassword=Segredo9\n",
                                           QFile::Permissions::fromInt(permissions));
        const ModuleSettings settings = ModuleSettings::load(path);
        if (taken) {
            QCOMPARE(settings.serverPassword(), QString("Segredo9"));
            return;
        }
        try {
            settings.serverPassword();
            QFAIL("password taken from a file others can read");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(path) && message.contains("chmod 600"), qPrintable(message));
            QVERIFY(!message.contains("Segredo9"));
        }
    }

    void secretFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("suite.db.role-password");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
        file.write("Abc123\nsecond line\n");
        file.close();
        QCOMPARE(ModuleSettings::readSecretFile(path), QStringLiteral("Abc123"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ModuleSettings::readSecretFile(path));
    }
};

QTEST_GUILESS_MAIN(TestModuleSettings)
#include "tst_modulesettings.moc"
