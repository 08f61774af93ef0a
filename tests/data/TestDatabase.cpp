#include "TestDatabase.h"

#include "Connection.h"

using namespace talqo;

TestDatabase::TestDatabase(data::Session &session)
{
    engine::Connection::Options options;
    options.file = file();
    options.user = QStringLiteral("tester");
    options.create = true;
    m_handle = std::make_unique<data::DatabaseHandle>(engine::Connection::open(options), session);
    m_database = std::make_unique<data::Database>(session);
    m_database->setDatabaseName(QStringLiteral("Data_Base"));
    m_database->setHandle(m_handle.get());
}

void TestDatabase::run(const QStringList &statements)
{
    for (const QString &statement : statements)
        m_handle->connection().execute(statement);
}

QString TestDatabase::file() const
{
    return m_dir.filePath(QStringLiteral("suite.db"));
}

QStringList TestDatabase::params(const QString &user) const
{
    return {QStringLiteral("SERVER NAME=") + file(), QStringLiteral("USER NAME=") + user,
            QStringLiteral("DEFAULT COMPANY=1")};
}
