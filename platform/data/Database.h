#pragma once

#include "DatabaseHandle.h"
#include "Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace talqo::data {

class Query;

// A named connection object ("Data_Base") that queries find by name in its Session.
// It either holds a handle lent by someone else (adopted with setHandle, released without being
// closed) or, when a statement needs the connection and no handle is held, connects by itself
// with its parameter list (see DatabaseHandle for how the parameters map to the engine) and runs
// its after-connect event.
class Database
{
public:
    explicit Database(Session &session = Session::defaultSession());
    ~Database(); // closes its data sets; releases an adopted handle, closes its own connection

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Session &session() const { return *m_session; }

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name); // only while not connected

    // NAME=VALUE lines; can be replaced only while not connected.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &params);
    QString paramValue(const QString &name) const;

    // Adopts a handle of this session (nullptr releases). A held handle is released first, a
    // connection made by this object itself is closed. Data sets are closed either way.
    void setHandle(DatabaseHandle *handle);
    DatabaseHandle *handle() const { return m_handle; }
    bool isConnected() const { return m_handle != nullptr; }
    bool ownsConnection() const { return m_ownConnection != nullptr; }

    // Connects by itself with the parameter list when no handle is held, then runs the
    // after-connect event. When the event fails, the new connection is closed again and the
    // failure propagates.
    void open();
    // Closes the data sets, then releases an adopted handle or closes its own connection.
    void close();
    void closeDataSets();
    const QList<Query *> &dataSets() const { return m_dataSets; }

    // The embedded connection statements run on; connects by itself when needed. DataError when
    // the handle is a server's.
    engine::Connection &connection();
    // An Oracle statement on the database the handle holds, embedded or server; connects by
    // itself when needed.
    std::unique_ptr<engine::Statement> prepare(const QString &oracleText);

    using AfterConnect = std::function<void(Database &)>;
    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }

private:
    friend class Query;
    void addDataSet(Query *query);
    void removeDataSet(Query *query);
    void checkInactive() const;

    Session *m_session;
    QString m_databaseName;
    QStringList m_params;
    DatabaseHandle *m_handle = nullptr;
    std::unique_ptr<DatabaseHandle> m_ownConnection;
    QList<Query *> m_dataSets;
    AfterConnect m_afterConnect;
};

} // namespace talqo::data
