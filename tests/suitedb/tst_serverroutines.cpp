// The suite's server routines: role, session settings, company context, permissions, error
// messages and the accounting inconsistencies of a failed online posting.

#include "OnlinePosting.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include "EngineError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace suitetest;

namespace {
const QString CurrentCompany
        = QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual");
const QString MessageQuery
        = QStringLiteral("select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual");
const QString Inconsistencies
        = QStringLiteral("select chave, especie, documento, descricao_erro, codigo_empresa, data "
                         "from talqo_fis.inconsistencia_contabilizacao order by sequencia");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

class TestServerRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { suitedb::registerServerObjects(); }

    void setRoleNeedsTheRolePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the role's password") << suitedb::SuiteFixture::rolePassword() << true;
        QTest::newRow("another password") << "senha-errada" << false;
        QTest::newRow("the password in other letter case")
                << suitedb::SuiteFixture::rolePassword().toLower() << false;
        QTest::newRow("the password with one more character")
                << suitedb::SuiteFixture::rolePassword() + "x" << false;
    }
    void setRoleNeedsTheRolePassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        suitedb::SuiteFixture db;
        const QString sql
                = QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"%1\"").arg(password);
        if (accepted) {
            db.connection().execute(sql);
            QVERIFY(db.connection().session().enabledRoles.contains(QStringLiteral("TALQO_USER")));
        } else {
            try {
                db.connection().execute(sql);
                QFAIL("a wrong role password was accepted");
            } catch (const engine::EngineError &e) {
                QCOMPARE(e.code(), engine::ErrorCode::InvalidRolePassword);
            }
            QVERIFY(!db.connection().session().enabledRoles.contains(QStringLiteral("TALQO_USER")));
        }
    }

    void rolePasswordIsNotStoredInTheClear()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("suite.db"));
        suitedb::SuiteDatabaseOptions options;
        options.user = QStringLiteral("TESTE");
        options.rolePassword = QStringLiteral("Segredo-Da-Suite-4711");
        suitedb::createSuiteDatabase(file, options).reset();
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const QByteArray content = bytes.readAll();
        QVERIFY(!content.contains("Segredo-Da-Suite-4711"));
        QVERIFY(!content.contains(QStringLiteral("Segredo-Da-Suite-4711").toUtf8().toBase64()));
        QVERIFY(!content.contains(QStringLiteral("Segredo-Da-Suite-4711").toUtf8().toHex()));
        auto c = suitedb::openSuiteDatabase(file, QStringLiteral("TESTE"));
        c->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"Segredo-Da-Suite-4711\""));
    }

    void creationRefusesUnusableSettings_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("empty password") << "" << false;
        QTest::newRow("password with a double quote") << "ab\"cd" << false;
        QTest::newRow("password with a line break") << "ab\ncd" << false;
        QTest::newRow("existing file") << "boa-senha" << true;
    }
    void creationRefusesUnusableSettings()
    {
        QFETCH(QString, password);
        QFETCH(bool, fileExists);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("suite.db"));
        if (fileExists) {
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("keep me");
        }
        suitedb::SuiteDatabaseOptions options;
        options.rolePassword = password;
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, suitedb::createSuiteDatabase(file, options));
        QFile after(file);
        if (fileExists) {
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), QByteArray("keep me"));
        } else {
            QVERIFY(!after.exists());
        }
    }

    void nlsParametersSetDateFormatAndDecimalComma()
    {
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        c.execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        QCOMPARE(c.session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(c.session().nlsDecimal, QLatin1Char(','));
        QCOMPARE(
                plain(single(c, QStringLiteral("SELECT TO_CHAR(TO_DATE('03/03/2025')) FROM DUAL"))),
                QVariant(QStringLiteral("03/03/2025")));
        QCOMPARE(plain(single(c, QStringLiteral("SELECT TO_NUMBER('12,5') FROM DUAL"))),
                 QVariant(12.5));
        // The suite's sessions speak Brazilian Portuguese: month and day names too.
        QCOMPARE(plain(single(c,
                              QStringLiteral("SELECT TO_CHAR(TO_DATE('03/03/2025'), "
                                             "'fmDay, DD \"de\" Month') FROM DUAL"))),
                 QVariant(QStringLiteral("Segunda-Feira, 3 de Março")));
    }

    void currentCompany_data()
    {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QVariant>("company");
        QTest::newRow("none set yet") << QStringList {} << QVariant();
        QTest::newRow("set to 7") << QStringList {"BEGIN TALQO.PKG_TALQO.SET_EMPRESA(7); END;"}
                                  << QVariant(7.0);
        QTest::newRow("the last setting counts")
                << QStringList {"BEGIN TALQO.PKG_TALQO.SET_EMPRESA(7); END;",
                                "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(2); END;"}
                << QVariant(2.0);
        QTest::newRow("set to null clears it")
                << QStringList {"BEGIN TALQO.PKG_TALQO.SET_EMPRESA(7); END;",
                                "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(NULL); END;"}
                << QVariant();
    }
    void currentCompany()
    {
        QFETCH(QStringList, blocks);
        QFETCH(QVariant, company);
        suitedb::SuiteFixture db;
        for (const QString &block : blocks)
            db.connection().execute(block);
        QCOMPARE(plain(single(db.connection(), CurrentCompany)), company);
        QCOMPARE(plain(single(db.connection(),
                              QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa() from dual"))),
                 company);
    }

    void currentCompanyRefusesText()
    {
        suitedb::SuiteFixture db;
        QVERIFY_THROWS_EXCEPTION(engine::EngineError,
                                 db.connection().execute(QStringLiteral(
                                         "BEGIN TALQO.PKG_TALQO.SET_EMPRESA('sete'); END;")));
    }

    void companyPermission_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("company");
        QTest::addColumn<double>("allowed");
        QTest::newRow("granted company") << "TESTE" << QVariant(1.0) << 1.0;
        QTest::newRow("company granted to another user") << "TESTE" << QVariant(3.0) << 0.0;
        QTest::newRow("company that does not exist") << "TESTE" << QVariant(99.0) << 0.0;
        QTest::newRow("null company") << "TESTE" << QVariant() << 0.0;
        QTest::newRow("the other user's company") << "OUTRO" << QVariant(3.0) << 1.0;
        QTest::newRow("user without grants") << "NINGUEM" << QVariant(1.0) << 0.0;
    }
    void companyPermission()
    {
        QFETCH(QString, user);
        QFETCH(QVariant, company);
        QFETCH(double, allowed);
        suitedb::SuiteFixture db(smallPlant());
        auto session = db.connect(user);
        const Value code = company.isNull() ? Value::null() : Value::fromReal(company.toDouble());
        QCOMPARE(plain(single(*session,
                              QStringLiteral("SELECT TALQO.PERMISSAO_EMPRESA(:E) FROM DUAL"),
                              {{"E", code}})),
                 QVariant(allowed));
    }

    void errorMessage_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("missing table")
                << QVariant("ORA-00942: table or view does not exist")
                << QVariant(u("Tabela ou visão inexistente no banco de dados."));
        QTest::newRow("unique key")
                << QVariant("ORA-00001: unique constraint (TALQO_PCP.PK) violated")
                << QVariant(u("Registro duplicado: já existe um registro com esta chave."));
        QTest::newRow("value too large")
                << QVariant("ORA-12899: value too large for column \"DESCRICAO\"")
                << QVariant(u("Valor maior que o tamanho permitido para o campo."));
        QTest::newRow("lost connection")
                << QVariant("ORA-03114: not connected to ORACLE")
                << QVariant(u("Sem conexão com o banco de dados. Conecte-se novamente."));
        QTest::newRow("end of file on the channel")
                << QVariant("ORA-03113: end-of-file on communication channel")
                << QVariant(u("A conexão com o banco de dados foi perdida. Conecte-se novamente."));
        QTest::newRow("insufficient privileges")
                << QVariant("ORA-01031: insufficient privileges")
                << QVariant(u("Privilégios insuficientes para executar esta operação."));
        QTest::newRow("code behind other text")
                << QVariant("Erro ao gravar: ORA-00001: unique constraint violated")
                << QVariant(u("Registro duplicado: já existe um registro com esta chave."));
        QTest::newRow("unknown server code comes back raw")
                << QVariant("ORA-04031: unable to allocate memory")
                << QVariant("ORA-04031: unable to allocate memory");
        QTest::newRow("application error shows its own message") << QVariant(
                u("ORA-20005: Lote já expedido.\nORA-06512: at \"TALQO_PCP.PKG_LOTE\", line 12"))
                                                                 << QVariant(
                                                                            u("Lote já expedido."));
        QTest::newRow("text without a code comes back raw")
                << QVariant("Access violation at address 0040A1B2")
                << QVariant("Access violation at address 0040A1B2");
        QTest::newRow("null gives null") << QVariant() << QVariant();
    }
    void errorMessage()
    {
        QFETCH(QVariant, raw);
        QFETCH(QVariant, shown);
        suitedb::SuiteFixture db;
        const Value bound = raw.isNull() ? Value::null() : Value::fromText(raw.toString());
        QCOMPARE(plain(single(db.connection(), MessageQuery, {{"1", bound}})), shown);
    }

    void errorMessagesComeFromTheMessageTable()
    {
        suitedb::SuiteFixture db({"UPDATE TALQO.MENSAGEM_ERRO SET MENSAGEM = 'Objeto não "
                                  "encontrado.' WHERE CODIGO_ERRO = 942",
                                  "INSERT INTO TALQO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES "
                                  "(4031, 'Servidor sem memória.')"});
        QCOMPARE(plain(single(db.connection(), MessageQuery,
                              {{"1", Value::fromText("ORA-00942: x")}})),
                 QVariant(u("Objeto não encontrado.")));
        QCOMPARE(plain(single(db.connection(), MessageQuery,
                              {{"1", Value::fromText("ORA-04031: y")}})),
                 QVariant(u("Servidor sem memória.")));
    }

    void engineErrorsAreTranslated()
    {
        suitedb::SuiteFixture db;
        QString raw;
        try {
            db.connection().execute(QStringLiteral("SELECT * FROM TALQO.NAO_EXISTE"));
        } catch (const engine::EngineError &e) {
            raw = e.text();
        }
        QVERIFY(raw.contains(QStringLiteral("ORA-00942")));
        QCOMPARE(plain(single(db.connection(), MessageQuery, {{"1", Value::fromText(raw)}})),
                 QVariant(u("Tabela ou visão inexistente no banco de dados.")));
    }

    void failedPostingRaisesCtbOnline()
    {
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        c.execute(u(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, "
                "TO_DATE('04/03/2025 10:30:00','DD/MM/YYYY HH24:MI:SS'), 77, 'NF SAIDA', '000123', "
                "'Conta contábil não informada para o CFOP 5101'); END;"));
        QString raw;
        try {
            c.execute(QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
            QFAIL("a posting with inconsistencies succeeded");
        } catch (const engine::EngineError &e) {
            QCOMPARE(e.code(), suitedb::OnlinePosting::FailureCode);
            raw = e.text();
        }
        QVERIFY(raw.contains(QStringLiteral("CTB_ONLINE")));

        // What the error handling does with it: store, list, then clear.
        c.execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        const QVector<Row> listed = rows(c, Inconsistencies);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(plain(listed[0][0]), QVariant(77.0));
        QCOMPARE(plain(listed[0][1]), QVariant(QStringLiteral("NF SAIDA")));
        QCOMPARE(plain(listed[0][2]), QVariant(QStringLiteral("000123")));
        QCOMPARE(plain(listed[0][3]), QVariant(u("Conta contábil não informada para o CFOP 5101")));
        QCOMPARE(plain(listed[0][4]), QVariant(1.0));
        QCOMPARE(listed[0][5].kind, Value::Kind::Date);
        QCOMPARE(listed[0][5].real,
                 double(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 4))) + 10.5 / 24);

        c.execute(QStringLiteral("BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                                 "  DELETE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
        QCOMPARE(rows(c, Inconsistencies).size(), 0);
        QCOMPARE(suitedb::OnlinePosting::recordedCount(c), 0);
        c.execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        QCOMPARE(rows(c, Inconsistencies).size(), 0);
    }

    void postingWithoutInconsistenciesSucceeds()
    {
        suitedb::SuiteFixture db;
        db.connection().execute(
                QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
        db.connection().execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        QCOMPARE(rows(db.connection(), Inconsistencies).size(), 0);
    }

    void storingTwiceDoesNotDuplicate()
    {
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        for (int key : {1, 2})
            c.execute(
                    QStringLiteral(
                            "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, "
                            "NULL, %1, 'NF', '1', 'x'); END;")
                            .arg(key));
        c.execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        c.execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        QCOMPARE(rows(c, Inconsistencies).size(), 2);
    }

    void longDescriptionIsKeptWhole()
    {
        suitedb::SuiteFixture db;
        auto &c = db.connection();
        const QString description = QString(300, QLatin1Char('x'));
        auto record = c.prepare(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(2, NULL, 5, "
                "'NF', '9', :D); END;"));
        record->bind(QStringLiteral("D"), Value::fromText(description));
        record->execute();
        c.execute(QStringLiteral(
                "BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        const QVector<Row> listed = rows(
                c,
                QStringLiteral("select length(descricao_erro), length(substr(descricao_erro, 1, "
                               "250)) from talqo_fis.inconsistencia_contabilizacao"));
        QCOMPARE(plain(listed.value(0).value(0)), QVariant(300.0));
        QCOMPARE(plain(listed.value(0).value(1)), QVariant(250.0));
    }
};

QTEST_GUILESS_MAIN(TestServerRoutines)
#include "tst_serverroutines.moc"
