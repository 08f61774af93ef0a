#pragma once

#include "Expr.h"
#include "Translation.h"

#include <QHash>
#include <QString>
#include <memory>

namespace talqo::engine {

class Catalog;
struct SqlStatement;
struct InsertStatement;
struct UpdateStatement;
struct DeleteStatement;
struct CreateTableStatement;
struct CreateIndexStatement;
struct CreateViewStatement;
struct CreateSequenceStatement;
struct DropStatement;
struct BlockStatement;
struct CallStatement;

// Translates one Oracle statement text into what runs it on SQLite: parses it, rewrites the tree
// with the catalog's knowledge, and emits SQLite statements and engine actions (DDL bookkeeping,
// session settings, roles, procedure calls). Throws EngineError for what it cannot translate.
class Translator
{
public:
    explicit Translator(Catalog &catalog);

    // parameterTypes: what Translation::parameterTypes says of the values bound, or empty.
    std::shared_ptr<const Translation> translate(const QString &oracleText,
                                                 const QString &parameterTypes = {});

private:
    void statement(const SqlStatement &s, Translation &t);
    void insert(const InsertStatement &s, Translation &t);
    void update(const UpdateStatement &s, Translation &t);
    void remove(const DeleteStatement &s, Translation &t);
    void createTable(const CreateTableStatement &s, Translation &t);
    void createIndex(const CreateIndexStatement &s, Translation &t);
    void createView(const CreateViewStatement &s, Translation &t);
    void createSequence(const CreateSequenceStatement &s, Translation &t);
    void drop(const DropStatement &s, Translation &t);
    void block(const BlockStatement &s, Translation &t);
    void call(const CallStatement &s, Translation &t);

    // The catalog's SQLite name of a table that must exist; ORA-00942 otherwise.
    QString existingTable(const SqlStatement &s, const QualifiedName &name);

    Catalog &m_catalog;
    QString m_source;
    QStringList m_parameters;
    QHash<QString, ExprType> m_parameterTypes;
};

} // namespace talqo::engine
