#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// A column as declared. Types: NUMBER[(p[,s])], INTEGER, VARCHAR2(n [BYTE|CHAR]), CHAR(n), DATE,
// CLOB, and the synonyms the parser maps onto these.
struct ColumnDefinition
{
    enum class Type { Number, Integer, Varchar2, Char, Date, Clob };

    Identifier name;
    Type type = Type::Number;
    int precision = -1; // NUMBER(p, s); -1: not given
    int scale = -1;
    int length = -1;    // VARCHAR2(n) / CHAR(n)
    bool charSemantics = false; // VARCHAR2(n CHAR): the length counts characters, not bytes
    ExprPtr defaultValue;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    Identifier constraintName; // of the inline PRIMARY KEY / UNIQUE
};

struct TableConstraint
{
    enum class Kind { PrimaryKey, Unique };

    Identifier name; // empty: unnamed
    Kind kind = Kind::PrimaryKey;
    std::vector<Identifier> columns;
};

// CREATE [GLOBAL TEMPORARY] TABLE name (columns, constraints) [ON COMMIT PRESERVE|DELETE ROWS]
struct CreateTableStatement : SqlStatement
{
    CreateTableStatement() : SqlStatement(StatementKind::CreateTable) { }

    QualifiedName table;
    bool temporary = false;
    bool deleteRowsOnCommit = false;
    std::vector<ColumnDefinition> columns;
    std::vector<TableConstraint> constraints;
};

} // namespace talqo::engine
