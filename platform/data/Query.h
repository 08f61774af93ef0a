#pragma once

#include "Field.h"
#include "Param.h"
#include "Variant.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace talqo::engine {
class Connection;
class Statement;
} // namespace talqo::engine

namespace talqo::data {

class Database;
class DatabaseHandle;
class ResultSet;
class Session;

// A statement on a named connection object ("Data_Base") and, once open, its whole result held in
// memory (compactly, column by column: ResultSet) for random access by grids and reports.
//
// The statement is a list of lines sent joined, each line ended by CR LF. Its parameters are
// derived from the text: every occurrence of one name, compared without regard to case, is one
// parameter assigned once by name. Replacing the text closes the query and keeps the values of the
// parameters whose names survive. Values changed with setCachedValue stay in memory and are never
// written to the server; re-opening discards them.
//
// Failures: a statement the server refuses throws the engine's EngineError (its text is the
// server's); misuse of the query (closed, unknown field or parameter) throws DataError.
class Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // Where the database name is looked up; the default session unless set.
    Session &session() const { return *m_session; }
    void setSession(Session &session);
    const QString &databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);

    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    // The text sent to the server: every line ended by CR LF.
    QString sqlText() const;

    // Parameters are rebuilt by setSql: references to them do not survive it.
    int paramCount() const { return int(m_params.size()); }
    Param &param(int index); // DataError when out of range
    Param *findParam(const QString &name);
    Param &paramByName(const QString &name); // DataError "Parameter 'X' not found"

    // The type a column gets whatever the engine reports, for columns it cannot type
    // (set before open; names without regard to case).
    void setFieldType(const QString &fieldName, FieldType type);
    // The types set with setFieldType (keys upper-case).
    const QHash<QString, FieldType> &declaredFieldTypes() const { return m_declaredTypes; }

    // Runs the statement and fetches every row; does nothing when already open. The after-open
    // event runs last and its exceptions propagate (the query stays open).
    void open();
    // Opens with the rows of `source` instead of running the statement again, when `source` is
    // open on the same database with the same text, parameter values and declared field types;
    // otherwise runs the statement as open() does. This query stays a data set of its own: its
    // own cursor (on the first row), fields, display formats and after-open event; a cell changed
    // in either query's cache is not seen by the other. Does nothing when already open.
    void openWithRowsOf(const Query &source);
    void close();
    bool isActive() const { return m_active; }
    // Runs a statement that returns no rows (DML, blocks).
    void execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }

    using AfterOpen = std::function<void(Query &)>;
    void setAfterOpen(AfterOpen handler) { m_afterOpen = std::move(handler); }

    // Cursor. Rows are numbered from 0 here and recNo() counts from 1.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return m_active ? m_rowCount : 0; }
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const { return isEmpty() ? -1 : m_row; }
    int recNo() const { return currentRow() + 1; }
    void moveTo(int row);
    void setRecNo(int recNo) { moveTo(recNo - 1); }

    // Moves to the first row whose field equals `value` exactly (the value converted to the
    // field's type first; Null matches Null). Returns false and leaves the cursor when none does.
    bool locate(const QString &fieldName, const Variant &value);

    int fieldCount() const { return m_active ? int(m_fields.size()) : 0; }
    Field *field(int index) const;
    Field *findField(const QString &name) const; // nullptr when there is none
    Field *fieldByName(const QString &name) const; // DataError "Field 'X' not found"

    // Random access for grids and reports.
    Variant value(int row, int column) const;
    // The rows as held, for readers that walk a whole column (footer sums); nullptr while closed.
    const ResultSet *result() const { return m_active ? m_result.get() : nullptr; }
    QString displayText(int row, int column) const;
    // Changes a cell in memory only; the value is converted to the field's type.
    void setCachedValue(int row, int column, const Variant &value);
    void setCachedValue(int row, const QString &fieldName, const Variant &value);

    void checkActive() const; // DataError on a closed query

Q_SIGNALS:
    void opened();
    void closed();
    void currentRowChanged(int row);
    // A cell changed (row, column), or a whole column's display (row -1).
    void dataChanged(int row, int column);

private:
    friend class Field;
    Database &database() const;
    std::unique_ptr<engine::Statement> prepare(Database &db);
    // Reads every row; every few hundred rows `progress` (when given) hears how many so far and
    // may stop the reading (DatabaseHandle::rowsRead).
    void fetch(engine::Statement &statement, DatabaseHandle *progress = nullptr);
    static void reportRows(DatabaseHandle *handle, int rows);
    void bindFields(const std::vector<QString> &names, const std::vector<FieldType> &types);
    void finishOpen(Database &db);
    bool holdsSameStatement(const Query &other) const;
    void setRow(int row);
    void displayFormatChanged(Field *field);
    void checkCell(int row, int column) const;

    Session *m_session;
    QString m_databaseName;
    QStringList m_sql;
    std::vector<Param> m_params;
    QHash<QString, FieldType> m_declaredTypes; // keys upper-case
    AfterOpen m_afterOpen;

    bool m_active = false;
    Database *m_database = nullptr; // while open
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    std::shared_ptr<ResultSet> m_result; // shared with twins opened on it; copied on a change
    int m_rowCount = 0;
    int m_row = 0;
    bool m_bof = true;
    bool m_eof = true;
    qint64 m_rowsAffected = 0;
};

} // namespace talqo::data
