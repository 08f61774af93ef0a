#pragma once

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// One write transaction on a session, for bulk work (schema, fixtures, demo data): committed by
// commit(), rolled back when it goes out of scope uncommitted. Throws EngineError.
class Transaction
{
public:
    explicit Transaction(engine::Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    engine::Connection &m_connection;
    bool m_open = false;
};

} // namespace talqo::suitedb
