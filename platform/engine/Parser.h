#pragma once

#include "Expr.h"
#include "SqlStatement.h"
#include "Token.h"

#include <QString>
#include <memory>
#include <vector>

namespace talqo::engine {

struct SelectCore;
struct SelectStatement;
struct TableRef;
struct ColumnDefinition;

// Recursive-descent parser of the Oracle SQL the suite speaks, into a syntax tree. One statement
// per text (a final ';' is allowed); an anonymous block BEGIN ... END; is one statement.
// Everything it does not know fails with EngineError(InvalidSql) naming the token and its line and
// column, so that no text reaches the store untranslated.
//
// Depth is bounded, so that hostile text cannot exhaust the stack of the parser or of whatever
// walks the tree after it: a statement whose tree would be deeper than maxDepth levels
// (parentheses, NOT, signs, function arguments, subqueries and left-deep chains such as a + b + c
// all count) fails with ORA-03095. AND and OR chains are built balanced, so any number of terms
// stays shallow; so are chains of more than 8 terms of + and -, of * alone or of || alone,
// regrouped to the same value (a - b + c as a - (b - c)).
class Parser
{
public:
    static constexpr int maxDepth = 200;

    static std::unique_ptr<SqlStatement> parse(const QString &text);

private:
    class Nesting;
    class Chain;

    explicit Parser(const QString &text);

    std::unique_ptr<SqlStatement> statement();
    std::unique_ptr<SqlStatement> blockStatement();
    std::unique_ptr<SqlStatement> blockEntry();
    std::unique_ptr<SqlStatement> insertStatement();
    std::unique_ptr<SqlStatement> updateStatement();
    std::unique_ptr<SqlStatement> deleteStatement();
    std::unique_ptr<SqlStatement> createStatement();
    std::unique_ptr<SqlStatement> createTable(bool temporary);
    std::unique_ptr<SqlStatement> createIndex(bool unique);
    std::unique_ptr<SqlStatement> createView(bool orReplace);
    std::unique_ptr<SqlStatement> createSequence();
    std::unique_ptr<SqlStatement> createRole();
    std::unique_ptr<SqlStatement> dropStatement();
    std::unique_ptr<SqlStatement> alterStatement();
    std::unique_ptr<SqlStatement> grantStatement();
    std::unique_ptr<SqlStatement> setStatement();
    std::unique_ptr<SqlStatement> transactionStatement();

    ColumnDefinition columnDefinition();
    void columnType(ColumnDefinition &column);
    std::vector<Identifier> parenthesizedNames();

    std::unique_ptr<SelectStatement> select();
    void withClause(SelectStatement &s);
    void forUpdateClause(SelectStatement &s);
    bool atQuery(int ahead = 0) const; // SELECT or WITH
    void selectMember(SelectCore &core);
    void selectCore(SelectCore &core);
    void fromClause(std::vector<TableRef> &from);
    TableRef tableRef();
    std::vector<OrderItem> orderByList();
    std::unique_ptr<WindowSpec> windowSpec();

    std::unique_ptr<Expr> expression();
    std::unique_ptr<Expr> orExpression();
    std::unique_ptr<Expr> andExpression();
    std::unique_ptr<Expr> notExpression();
    std::unique_ptr<Expr> predicate();
    std::unique_ptr<Expr> additive();
    std::unique_ptr<Expr> multiplicative();
    std::unique_ptr<Expr> operatorChain(bool additiveLevel);
    std::unique_ptr<Expr> regrouped(std::vector<std::unique_ptr<Expr>> &terms,
                                    const std::vector<QString> &ops, size_t from, size_t to,
                                    bool flip);
    std::unique_ptr<Expr> unary();
    std::unique_ptr<Expr> primary();
    std::unique_ptr<Expr> caseExpression();
    std::unique_ptr<Expr> nameOrCall();
    void specialArguments(Expr &call, const QString &name); // CAST, EXTRACT, TRIM
    std::unique_ptr<Expr> quantified(std::unique_ptr<Expr> left, const QString &op);
    std::unique_ptr<Expr> makeBinary(const QString &op, std::unique_ptr<Expr> l, std::unique_ptr<Expr> r);
    std::unique_ptr<Expr> balanced(const QString &op, std::vector<std::unique_ptr<Expr>> &terms,
                                   size_t from, size_t to);
    std::unique_ptr<Expr> logicalChain(const char *op, std::unique_ptr<Expr> (Parser::*term)());
    std::unique_ptr<Expr> startExpr(ExprKind kind, const Token &first);
    void finish(Expr &e);

    // Token access
    const Token &peek(int ahead = 0) const;
    const Token &advance();
    bool at(TokenKind kind) const { return peek().kind == kind; }
    bool atKeyword(const char *word, int ahead = 0) const;
    bool acceptKeyword(const char *word);
    bool accept(TokenKind kind);
    const Token &expect(TokenKind kind, const char *what);
    void expectKeyword(const char *word);
    Identifier identifier(const char *what);
    std::vector<Identifier> qualifiedName(const char *what);
    bool atAlias() const;
    Identifier optionalAlias(bool allowAs);
    qint64 signedInteger();
    int integer();
    QString tokenText(const Token &t) const;
    [[noreturn]] void fail(const Token &t, const QString &expected) const;
    [[noreturn]] void tooDeep(const Token &t) const;

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0; // levels the parser has recursed into (Nesting)
    int m_peak = 0;  // deepest tree level reached by what was read since the last Chain began
};

} // namespace talqo::engine
