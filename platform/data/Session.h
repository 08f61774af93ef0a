#pragma once

#include <QList>
#include <QString>

namespace talqo::data {

class Database;

// A database session of the process: the scope in which connection objects are found by name and
// to which connection handles belong. The process's default session is "Default"; tests may
// create others. A session must outlive the Database objects and handles made in it.
class Session
{
public:
    explicit Session(const QString &name);
    ~Session();

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    static Session &defaultSession();

    const QString &name() const { return m_name; }

    // The first connection object whose database name equals `databaseName` without regard to
    // case; nullptr when there is none.
    Database *findDatabase(const QString &databaseName) const;
    const QList<Database *> &databases() const { return m_databases; }

private:
    friend class Database;
    void add(Database *database);
    void remove(Database *database);

    QString m_name;
    QList<Database *> m_databases;
};

} // namespace talqo::data
