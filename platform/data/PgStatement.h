#pragma once

#include "PgValues.h"
#include "Statement.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

struct pg_result;

namespace talqo::data {

class PgConnection;

// One named parameter of a PostgreSQL statement text: the $n positions it stands at (every
// occurrence of the name is the same parameter) and, when the statement's writer knows it, the
// type it has there (0: taken from the bound value, see pg::toParameter).
struct PgParameter
{
    QString name;
    QList<int> positions; // 1-based $n
    pg::Oid type = pg::TypeOid::Unknown;
};

// A statement of PostgreSQL text with $1..$n parameters, run on a PgConnection, behind the
// engine's Statement interface: parameters bound by name (without regard to case, an optional
// leading ':' ignored), sent typed and separately from the text; rows read one by one as the
// server sends them (libpq's single-row mode), typed by their column's type.
//
// Leaving rows unread is allowed: the next statement on the connection, or the destructor,
// drops them (what has arrived already is read through; if more is still to come the server is
// asked to stop the statement).
class PgStatement : public engine::Statement
{
public:
    // The positions must cover 1..n, each belonging to one name; names must not repeat
    // (compared without regard to case). Otherwise ORA-01036.
    PgStatement(PgConnection &connection, const QString &text, const QList<PgParameter> &parameters);
    ~PgStatement() override;

    // A statement is a query when its text starts with SELECT, WITH, VALUES, TABLE or SHOW;
    // after execute(), when the server described rows for it.
    bool isQuery() const override;
    QStringList parameterNames() const override;
    void bind(const QString &name, const engine::Value &value) override; // ORA-01036 for an unknown name
    void clearBindings() override;

    // Sends the statement (ORA-01008 when a parameter has no value) and waits for its first row
    // or its outcome, so that the columns are known; a query is then before its first row.
    void execute() override;
    bool next() override;
    engine::Value value(int column) const override;
    // Rows changed by DML; rows read so far by a query.
    qint64 rowsAffected() const override;

    int columnCount() const override;
    QString columnName(int column) const override; // as the server names it
    engine::ColumnType columnType(int column) const override;
    pg::Oid columnTypeOid(int column) const;

    QString translatedText() const override { return m_text; }

private:
    friend class PgConnection;
    enum class State { Idle, Reading, Done };

    // Reads the next result; true for a row. Throws the statement's error.
    bool readResult();
    void describe(const pg_result *result);
    // Drops what is left of the results (see the class comment).
    void abandon();
    void clearRow();

    PgConnection &m_connection;
    QString m_text;
    QByteArray m_textUtf8;
    struct Named
    {
        QString name; // upper case
        QList<int> positions;
        pg::Oid type;
        bool bound = false;
        engine::Value value;
    };
    std::vector<Named> m_parameters;
    int m_positionCount = 0;
    bool m_looksLikeQuery = false;

    State m_state = State::Idle;
    bool m_inTransactionBlock = false; // sent inside the caller's BEGIN ... COMMIT
    pg_result *m_row = nullptr;
    bool m_rowPending = false; // m_row is the first row, not yet returned by next()
    bool m_described = false;
    QStringList m_columnNames;
    std::vector<pg::Oid> m_columnTypes;
    qint64 m_rowsAffected = 0;
};

} // namespace talqo::data
