#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// A small suite database for one test: a new file in a temporary folder holding the schema, the
// role and the rows that the test's Oracle statements (INSERTs mostly) write. The file and its
// folder go away with the fixture. Failures throw EngineError naming the failing statement.
//
//   SuiteFixture db({"INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1,
//   'A')",
//                    "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE',
//                    1)"});
//   auto other = db.connect("OUTRO");   // another session, as another user
class SuiteFixture
{
public:
    static constexpr char DefaultUser[] = "TESTE";

    // Statements are applied in order, in one transaction, by a session of `user`.
    explicit SuiteFixture(const QStringList &statements = {},
                          const QString &user = QLatin1String(DefaultUser));
    ~SuiteFixture();
    SuiteFixture(const SuiteFixture &) = delete;
    SuiteFixture &operator=(const SuiteFixture &) = delete;

    const QString &file() const { return m_file; }
    // The session that applied the statements.
    engine::Connection &connection() { return *m_connection; }
    // A new session on the same database as `user`.
    std::unique_ptr<engine::Connection> connect(const QString &user) const;

    // Applies more statements on the fixture's session, in one transaction. Each list entry is one
    // statement; a trailing ';' is allowed.
    void run(const QStringList &statements);
    // Applies a script of ';'-separated statements (SqlScript rules).
    void runScript(const QString &script);

    // Password of role TALQO_USER in fixture databases: made up once per test process.
    static QString rolePassword();

private:
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<engine::Connection> m_connection;
};

} // namespace talqo::suitedb
