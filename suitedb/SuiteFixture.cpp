#include "SuiteFixture.h"

#include "Connection.h"
#include "EngineError.h"
#include "RolePassword.h"
#include "SqlScript.h"
#include "SuiteDatabase.h"
#include "Transaction.h"

#include <QFile>
#include <mutex>

namespace talqo::suitedb {

namespace {

// Statements of a fixture list may end with ';'; a block keeps its own.
QString withoutTerminator(const QString &statement)
{
    QString s = statement.trimmed();
    const QString head = s.left(8).toUpper();
    const bool block
            = head.startsWith(QLatin1String("BEGIN")) || head.startsWith(QLatin1String("DECLARE"));
    if (!block) {
        while (s.endsWith(QLatin1Char(';')))
            s.chop(1);
    }
    return s;
}

// The schema is applied once per process to a template file that every fixture copies.
QString templateFile()
{
    static QTemporaryDir dir;
    static QString file;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!dir.isValid())
            throw engine::EngineError(20000, QStringLiteral("no temporary folder for fixtures"));
        const QString path = dir.filePath(QStringLiteral("template.db"));
        SuiteDatabaseOptions options;
        options.user = QLatin1String(SuiteFixture::DefaultUser);
        options.rolePassword = SuiteFixture::rolePassword();
        createSuiteDatabase(path, options).reset();
        file = path;
    });
    return file;
}

} // namespace

SuiteFixture::SuiteFixture(const QStringList &statements, const QString &user)
{
    if (!m_dir.isValid())
        throw engine::EngineError(20000, QStringLiteral("no temporary folder for the fixture"));
    m_file = m_dir.filePath(QStringLiteral("suite.db"));
    if (!QFile::copy(templateFile(), m_file))
        throw engine::EngineError(20000, QStringLiteral("cannot write %1").arg(m_file));
    m_connection = openSuiteDatabase(m_file, user);
    run(statements);
}

SuiteFixture::~SuiteFixture() = default;

std::unique_ptr<engine::Connection> SuiteFixture::connect(const QString &user) const
{
    return openSuiteDatabase(m_file, user);
}

void SuiteFixture::run(const QStringList &statements)
{
    if (statements.isEmpty())
        return;
    Transaction transaction(*m_connection);
    for (const QString &statement : statements) {
        const QString text = withoutTerminator(statement);
        if (text.isEmpty())
            continue;
        try {
            m_connection->execute(text);
        } catch (const engine::EngineError &e) {
            throw engine::EngineError(e.code(), e.message() + QStringLiteral("\n-- in: ") + text);
        }
    }
    transaction.commit();
}

void SuiteFixture::runScript(const QString &script)
{
    run(SqlScript::split(script));
}

QString SuiteFixture::rolePassword()
{
    static const QString password = RolePassword::generate();
    return password;
}

} // namespace talqo::suitedb
