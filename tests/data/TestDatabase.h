#pragma once

#include "Database.h"
#include "DatabaseHandle.h"
#include "Session.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh embedded suite database in a temporary folder, opened as a host would: a handle the
// test owns and a connection object "Data_Base" of the given session that adopts it.
class TestDatabase
{
public:
    explicit TestDatabase(talqo::data::Session &session = talqo::data::Session::defaultSession());

    // Runs Oracle-dialect statements (DDL, INSERT) on the handle.
    void run(const QStringList &statements);
    QString file() const;
    // Parameters that make a Database connect to this file by itself.
    QStringList params(const QString &user = QStringLiteral("tester")) const;

    talqo::data::DatabaseHandle &handle() { return *m_handle; }
    talqo::data::Database &database() { return *m_database; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<talqo::data::DatabaseHandle> m_handle;
    std::unique_ptr<talqo::data::Database> m_database;
};
