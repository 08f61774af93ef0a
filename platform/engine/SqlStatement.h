#pragma once

namespace talqo::engine {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    CreateView,
    CreateSequence,
    Drop,
    Transaction,
    AlterSession,
    CreateRole,
    Grant,
    SetRole,
    Call,
    Block,
};

// Root of every statement's syntax tree; the kind tells which derived struct it is.
struct SqlStatement
{
    explicit SqlStatement(StatementKind k) : kind(k) { }
    virtual ~SqlStatement() = default;

    StatementKind kind;
    int line = 1;
    int column = 1;
};

} // namespace talqo::engine
