#include "ModuleSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using talqo::database::ModuleSettings;

class TestModuleSettings : public QObject
{
    Q_OBJECT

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
