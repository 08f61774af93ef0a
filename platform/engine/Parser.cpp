#include "Parser.h"

#include "AlterSessionStatement.h"
#include "BlockStatement.h"
#include "CallStatement.h"
#include "CreateIndexStatement.h"
#include "CreateRoleStatement.h"
#include "CreateSequenceStatement.h"
#include "CreateTableStatement.h"
#include "CreateViewStatement.h"
#include "DeleteStatement.h"
#include "DropStatement.h"
#include "EngineError.h"
#include "GrantStatement.h"
#include "InsertStatement.h"
#include "SetRoleStatement.h"
#include "Tokenizer.h"
#include "TransactionStatement.h"
#include "UpdateStatement.h"

#include <QStringList>
#include <algorithm>

namespace talqo::engine {

namespace {

// Words that end an expression or a name list, so they are never taken for an alias.
const char *const reservedWords[] = {
        "ALL",     "AND",    "AS",        "BETWEEN", "BY",    "CASE",      "CONNECT", "CROSS",
        "DISTINCT", "ELSE",  "END",       "ESCAPE",  "EXISTS", "FOR",      "FROM",    "FULL",
        "GROUP",   "HAVING", "IN",        "INNER",   "INTERSECT", "INTO",  "IS",      "JOIN",
        "LEFT",    "LIKE",   "MINUS",     "NATURAL", "NOT",   "NULL",      "ON",      "OR",
        "ORDER",   "OUTER",  "PRIOR",     "RIGHT",   "SELECT", "SET",      "START",   "THEN",
        "UNION",   "USING",  "VALUES",    "WHEN",    "WHERE", "WITH",
};

bool isReserved(QStringView word)
{
    for (const char *r : reservedWords) {
        if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString describe(const QString &source, const Token &t)
{
    if (t.kind == TokenKind::End)
        return QStringLiteral("end of statement");
    return QStringLiteral("\"%1\"").arg(t.text(source));
}

} // namespace

// The levels a rule recurses into: one for each expression, query, NOT or sign that holds another.
// They are given back when the rule returns.
class Parser::Nesting
{
public:
    explicit Nesting(Parser &parser) : m_parser(parser) { }
    ~Nesting() { m_parser.m_depth -= m_levels; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

    void enter(const Token &at)
    {
        if (m_parser.m_depth >= maxDepth)
            m_parser.tooDeep(at);
        ++m_parser.m_depth;
        ++m_levels;
        m_parser.m_peak = std::max(m_parser.m_peak, m_parser.m_depth);
    }

private:
    Parser &m_parser;
    int m_levels = 0;
};

// Measures a chain of operands joined into one tree: the deepest level any operand reaches once the
// nodes joining them are above it. An operand read at the chain's level reports its own deepest level
// through m_peak; the chain leaves its deepest level there when it ends.
class Parser::Chain
{
public:
    explicit Chain(Parser &parser)
        : m_parser(parser), m_saved(parser.m_peak), m_deepest(parser.m_depth)
    {
        m_parser.m_peak = m_parser.m_depth;
    }
    ~Chain() { m_parser.m_peak = std::max(m_saved, m_deepest); }
    Chain(const Chain &) = delete;
    Chain &operator=(const Chain &) = delete;

    // Left-deep (a + b + c): the first operand was read; what it reached is where the chain starts.
    void firstOperand() { m_deepest = m_parser.m_peak; }
    // Left-deep: one more operator and its right operand. Everything read so far goes one level down.
    void beforeOperand() { m_parser.m_peak = m_parser.m_depth; }
    void afterOperand(const Token &at) { check(std::max(m_deepest, m_parser.m_peak) + 1, at); }
    // Balanced (AND, OR): `terms` operands read, each at most ceil(log2(terms)) levels down.
    void balancedOver(size_t terms, const Token &at)
    {
        int levels = 0;
        for (size_t n = 1; n < terms; n *= 2)
            ++levels;
        check(m_parser.m_peak + levels, at);
    }

private:
    void check(int deepest, const Token &at)
    {
        if (deepest > maxDepth)
            m_parser.tooDeep(at);
        m_deepest = deepest;
    }

    Parser &m_parser;
    int m_saved;
    int m_deepest;
};

Parser::Parser(const QString &text) : m_text(text), m_tokens(Tokenizer::tokenize(text)) { }

std::unique_ptr<SqlStatement> Parser::parse(const QString &text)
{
    Parser parser(text);
    auto result = parser.statement();
    parser.accept(TokenKind::Semicolon);
    if (!parser.at(TokenKind::End))
        parser.fail(parser.peek(), QStringLiteral("end of statement"));
    return result;
}

// --- token access -------------------------------------------------------------------------------

const Token &Parser::peek(int ahead) const
{
    const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[i];
}

const Token &Parser::advance()
{
    const Token &t = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return t;
}

bool Parser::atKeyword(const char *word, int ahead) const
{
    const Token &t = peek(ahead);
    return t.kind == TokenKind::Identifier
            && t.text(m_text).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Parser::acceptKeyword(const char *word)
{
    if (!atKeyword(word))
        return false;
    advance();
    return true;
}

bool Parser::accept(TokenKind kind)
{
    if (!at(kind))
        return false;
    advance();
    return true;
}

const Token &Parser::expect(TokenKind kind, const char *what)
{
    if (!at(kind))
        fail(peek(), QString::fromLatin1(what));
    return advance();
}

void Parser::expectKeyword(const char *word)
{
    if (!acceptKeyword(word))
        fail(peek(), QString::fromLatin1(word));
}

QString Parser::tokenText(const Token &t) const
{
    return t.text(m_text).toString();
}

void Parser::fail(const Token &t, const QString &expected) const
{
    throw EngineError(ErrorCode::InvalidSql,
                      QStringLiteral("invalid SQL at line %1, column %2: unexpected %3, expected %4")
                              .arg(t.line)
                              .arg(t.column)
                              .arg(describe(m_text, t), expected));
}

void Parser::tooDeep(const Token &t) const
{
    throw EngineError(ErrorCode::ExpressionTooDeep,
                      QStringLiteral("expression level is too deep, maximum %1 (line %2, column %3)")
                              .arg(maxDepth)
                              .arg(t.line)
                              .arg(t.column));
}

Identifier Parser::identifier(const char *what)
{
    const Token &t = peek();
    if (t.kind == TokenKind::Identifier) {
        advance();
        return Identifier{tokenText(t), false};
    }
    if (t.kind == TokenKind::QuotedIdentifier) {
        advance();
        return Identifier{Tokenizer::unquote(t.text(m_text)), true};
    }
    fail(t, QString::fromLatin1(what));
}

std::vector<Identifier> Parser::qualifiedName(const char *what)
{
    std::vector<Identifier> name;
    name.push_back(identifier(what));
    while (at(TokenKind::Dot)) {
        advance();
        name.push_back(identifier(what));
    }
    return name;
}

std::vector<Identifier> Parser::parenthesizedNames()
{
    std::vector<Identifier> names;
    expect(TokenKind::LeftParen, "\"(\"");
    do {
        names.push_back(identifier("a column name"));
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RightParen, "\")\"");
    return names;
}

bool Parser::atAlias() const
{
    const Token &t = peek();
    if (t.kind == TokenKind::QuotedIdentifier)
        return true;
    return t.kind == TokenKind::Identifier && !isReserved(t.text(m_text));
}

Identifier Parser::optionalAlias(bool allowAs)
{
    if (allowAs && acceptKeyword("AS"))
        return identifier("an alias");
    if (atAlias())
        return identifier("an alias");
    return {};
}

qint64 Parser::signedInteger()
{
    const bool negative = accept(TokenKind::Minus);
    const Token &t = expect(TokenKind::Number, "a number");
    bool ok = false;
    const qint64 v = t.text(m_text).toLongLong(&ok);
    if (!ok)
        fail(t, QStringLiteral("a whole number"));
    return negative ? -v : v;
}

int Parser::integer()
{
    const Token &t = expect(TokenKind::Number, "a number");
    bool ok = false;
    const int v = t.text(m_text).toInt(&ok);
    if (!ok || v < 0)
        fail(t, QStringLiteral("a whole number"));
    return v;
}

// --- statements ---------------------------------------------------------------------------------

std::unique_ptr<SqlStatement> Parser::statement()
{
    const Token &first = peek();
    std::unique_ptr<SqlStatement> s;
    if (atQuery() || at(TokenKind::LeftParen))
        s = select();
    else if (atKeyword("INSERT"))
        s = insertStatement();
    else if (atKeyword("UPDATE"))
        s = updateStatement();
    else if (atKeyword("DELETE"))
        s = deleteStatement();
    else if (atKeyword("CREATE"))
        s = createStatement();
    else if (atKeyword("DROP"))
        s = dropStatement();
    else if (atKeyword("ALTER"))
        s = alterStatement();
    else if (atKeyword("GRANT"))
        s = grantStatement();
    else if (atKeyword("SET"))
        s = setStatement();
    else if (atKeyword("COMMIT") || atKeyword("ROLLBACK"))
        s = transactionStatement();
    else if (atKeyword("BEGIN"))
        s = blockStatement();
    else
        fail(first, QStringLiteral("a statement"));
    s->line = first.line;
    s->column = first.column;
    return s;
}

std::unique_ptr<SqlStatement> Parser::blockStatement()
{
    expectKeyword("BEGIN");
    auto block = std::make_unique<BlockStatement>();
    while (!atKeyword("END")) {
        if (at(TokenKind::End))
            fail(peek(), QStringLiteral("END"));
        const Token &first = peek();
        auto entry = blockEntry();
        expect(TokenKind::Semicolon, "\";\"");
        if (entry) {
            entry->line = first.line;
            entry->column = first.column;
            block->statements.push_back(std::move(entry));
        }
    }
    expectKeyword("END");
    return block;
}

// One statement of a block; null for NULL;
std::unique_ptr<SqlStatement> Parser::blockEntry()
{
    if (acceptKeyword("NULL"))
        return nullptr;
    if (atKeyword("INSERT"))
        return insertStatement();
    if (atKeyword("UPDATE"))
        return updateStatement();
    if (atKeyword("DELETE"))
        return deleteStatement();
    if (atKeyword("COMMIT") || atKeyword("ROLLBACK"))
        return transactionStatement();
    if (at(TokenKind::Identifier) && isReserved(peek().text(m_text)))
        fail(peek(), QStringLiteral("a procedure call or a DML statement"));
    auto call = std::make_unique<CallStatement>();
    call->procedure = qualifiedName("a procedure name");
    if (accept(TokenKind::LeftParen)) {
        if (!at(TokenKind::RightParen)) {
            do {
                call->arguments.push_back(expression());
            } while (accept(TokenKind::Comma));
        }
        expect(TokenKind::RightParen, "\")\"");
    }
    return call;
}

std::unique_ptr<SqlStatement> Parser::insertStatement()
{
    expectKeyword("INSERT");
    expectKeyword("INTO");
    auto s = std::make_unique<InsertStatement>();
    s->table = qualifiedName("a table name");
    if (atAlias() && !atKeyword("VALUES"))
        s->alias = identifier("an alias");
    if (at(TokenKind::LeftParen) && !atQuery(1)) {
        s->columns = parenthesizedNames();
    }
    if (acceptKeyword("VALUES")) {
        expect(TokenKind::LeftParen, "\"(\"");
        do {
            s->values.push_back(expression());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RightParen, "\")\"");
    } else if (atQuery() || at(TokenKind::LeftParen)) {
        s->select = select();
    } else {
        fail(peek(), QStringLiteral("VALUES or SELECT"));
    }
    return s;
}

std::unique_ptr<SqlStatement> Parser::updateStatement()
{
    expectKeyword("UPDATE");
    auto s = std::make_unique<UpdateStatement>();
    s->table = qualifiedName("a table name");
    if (atAlias())
        s->alias = identifier("an alias");
    expectKeyword("SET");
    do {
        UpdateStatement::Assignment a;
        auto name = qualifiedName("a column name");
        a.column = name.back(); // alias.column: the alias can only be the updated table
        expect(TokenKind::Equal, "\"=\"");
        a.value = expression();
        s->assignments.push_back(std::move(a));
    } while (accept(TokenKind::Comma));
    if (acceptKeyword("WHERE"))
        s->where = expression();
    return s;
}

std::unique_ptr<SqlStatement> Parser::deleteStatement()
{
    expectKeyword("DELETE");
    acceptKeyword("FROM");
    auto s = std::make_unique<DeleteStatement>();
    s->table = qualifiedName("a table name");
    if (atAlias())
        s->alias = identifier("an alias");
    if (acceptKeyword("WHERE"))
        s->where = expression();
    return s;
}

std::unique_ptr<SqlStatement> Parser::createStatement()
{
    expectKeyword("CREATE");
    bool orReplace = false;
    if (acceptKeyword("OR")) {
        expectKeyword("REPLACE");
        orReplace = true;
    }
    acceptKeyword("FORCE");
    if (acceptKeyword("VIEW"))
        return createView(orReplace);
    if (orReplace)
        fail(peek(), QStringLiteral("VIEW"));
    if (acceptKeyword("GLOBAL")) {
        expectKeyword("TEMPORARY");
        expectKeyword("TABLE");
        return createTable(true);
    }
    if (acceptKeyword("TABLE"))
        return createTable(false);
    if (acceptKeyword("UNIQUE")) {
        expectKeyword("INDEX");
        return createIndex(true);
    }
    if (acceptKeyword("INDEX"))
        return createIndex(false);
    if (acceptKeyword("SEQUENCE"))
        return createSequence();
    if (acceptKeyword("ROLE"))
        return createRole();
    fail(peek(), QStringLiteral("TABLE, VIEW, INDEX, SEQUENCE or ROLE"));
}

std::unique_ptr<SqlStatement> Parser::createTable(bool temporary)
{
    auto s = std::make_unique<CreateTableStatement>();
    s->temporary = temporary;
    s->table = qualifiedName("a table name");
    expect(TokenKind::LeftParen, "\"(\"");
    do {
        Identifier constraintName;
        if (acceptKeyword("CONSTRAINT"))
            constraintName = identifier("a constraint name");
        if (atKeyword("PRIMARY") || atKeyword("UNIQUE")) {
            TableConstraint c;
            c.name = constraintName;
            if (acceptKeyword("PRIMARY")) {
                expectKeyword("KEY");
                c.kind = TableConstraint::Kind::PrimaryKey;
            } else {
                expectKeyword("UNIQUE");
                c.kind = TableConstraint::Kind::Unique;
            }
            c.columns = parenthesizedNames();
            s->constraints.push_back(std::move(c));
        } else if (acceptKeyword("FOREIGN")) {
            // Foreign keys are not enforced by the engine (as on a server with them disabled).
            expectKeyword("KEY");
            parenthesizedNames();
            expectKeyword("REFERENCES");
            qualifiedName("a table name");
            if (at(TokenKind::LeftParen))
                parenthesizedNames();
            if (acceptKeyword("ON")) {
                expectKeyword("DELETE");
                if (!acceptKeyword("CASCADE")) {
                    expectKeyword("SET");
                    expectKeyword("NULL");
                }
            }
        } else if (!constraintName.text.isEmpty()) {
            fail(peek(), QStringLiteral("PRIMARY KEY, UNIQUE or FOREIGN KEY"));
        } else {
            s->columns.push_back(columnDefinition());
        }
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RightParen, "\")\"");
    if (acceptKeyword("ON")) {
        if (!temporary)
            fail(peek(), QStringLiteral("end of statement"));
        expectKeyword("COMMIT");
        if (acceptKeyword("DELETE"))
            s->deleteRowsOnCommit = true;
        else
            expectKeyword("PRESERVE");
        expectKeyword("ROWS");
    } else if (temporary) {
        s->deleteRowsOnCommit = true; // the server's default for temporary tables
    }
    return s;
}

ColumnDefinition Parser::columnDefinition()
{
    ColumnDefinition c;
    c.name = identifier("a column name");
    columnType(c);
    for (;;) {
        Identifier constraintName;
        if (acceptKeyword("CONSTRAINT"))
            constraintName = identifier("a constraint name");
        if (acceptKeyword("DEFAULT")) {
            c.defaultValue = additive();
        } else if (acceptKeyword("NOT")) {
            expectKeyword("NULL");
            c.notNull = true;
        } else if (acceptKeyword("NULL")) {
            c.notNull = false;
        } else if (acceptKeyword("PRIMARY")) {
            expectKeyword("KEY");
            c.primaryKey = true;
            c.constraintName = constraintName;
        } else if (acceptKeyword("UNIQUE")) {
            c.unique = true;
            c.constraintName = constraintName;
        } else if (acceptKeyword("REFERENCES")) {
            // Not enforced, see createTable().
            qualifiedName("a table name");
            if (at(TokenKind::LeftParen))
                parenthesizedNames();
        } else if (!constraintName.text.isEmpty()) {
            fail(peek(), QStringLiteral("NOT NULL, PRIMARY KEY or UNIQUE"));
        } else {
            break;
        }
    }
    return c;
}

void Parser::columnType(ColumnDefinition &c)
{
    const Token &t = peek();
    if (t.kind != TokenKind::Identifier)
        fail(t, QStringLiteral("a column type"));
    const QString type = tokenText(t).toUpper();
    advance();
    using Type = ColumnDefinition::Type;
    auto lengthClause = [&](bool required) {
        if (!at(TokenKind::LeftParen)) {
            if (required)
                fail(peek(), QStringLiteral("\"(\""));
            c.length = 1;
            return;
        }
        advance();
        c.length = integer();
        if (acceptKeyword("CHAR"))
            c.charSemantics = true;
        else
            acceptKeyword("BYTE");
        expect(TokenKind::RightParen, "\")\"");
    };
    if (type == u"NUMBER" || type == u"NUMERIC" || type == u"DECIMAL") {
        c.type = Type::Number;
        if (accept(TokenKind::LeftParen)) {
            if (accept(TokenKind::Star))
                c.precision = 38;
            else
                c.precision = integer();
            if (accept(TokenKind::Comma))
                c.scale = int(signedInteger());
            expect(TokenKind::RightParen, "\")\"");
        }
    } else if (type == u"FLOAT") {
        c.type = Type::Number;
        if (accept(TokenKind::LeftParen)) {
            integer();
            expect(TokenKind::RightParen, "\")\"");
        }
    } else if (type == u"INTEGER" || type == u"INT" || type == u"SMALLINT") {
        c.type = Type::Integer;
    } else if (type == u"VARCHAR2" || type == u"VARCHAR") {
        c.type = Type::Varchar2;
        lengthClause(true);
    } else if (type == u"NVARCHAR2") {
        c.type = Type::Varchar2;
        lengthClause(true);
        c.charSemantics = true;
    } else if (type == u"CHAR") {
        c.type = Type::Char;
        lengthClause(false);
    } else if (type == u"DATE" || type == u"TIMESTAMP") {
        c.type = Type::Date;
    } else if (type == u"CLOB" || type == u"LONG") {
        c.type = Type::Clob;
    } else {
        fail(t, QStringLiteral("a column type (NUMBER, INTEGER, VARCHAR2, CHAR, DATE, CLOB)"));
    }
}

std::unique_ptr<SqlStatement> Parser::createIndex(bool unique)
{
    auto s = std::make_unique<CreateIndexStatement>();
    s->unique = unique;
    s->index = qualifiedName("an index name");
    expectKeyword("ON");
    s->table = qualifiedName("a table name");
    expect(TokenKind::LeftParen, "\"(\"");
    do {
        CreateIndexStatement::Column col;
        col.name = identifier("a column name");
        if (acceptKeyword("DESC"))
            col.descending = true;
        else
            acceptKeyword("ASC");
        s->columns.push_back(col);
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RightParen, "\")\"");
    return s;
}

std::unique_ptr<SqlStatement> Parser::createView(bool orReplace)
{
    auto s = std::make_unique<CreateViewStatement>();
    s->orReplace = orReplace;
    s->view = qualifiedName("a view name");
    if (at(TokenKind::LeftParen))
        s->columns = parenthesizedNames();
    expectKeyword("AS");
    s->select = select();
    return s;
}

std::unique_ptr<SqlStatement> Parser::createSequence()
{
    auto s = std::make_unique<CreateSequenceStatement>();
    s->sequence = qualifiedName("a sequence name");
    for (;;) {
        if (acceptKeyword("START")) {
            expectKeyword("WITH");
            s->startWith = signedInteger();
        } else if (acceptKeyword("INCREMENT")) {
            expectKeyword("BY");
            s->incrementBy = signedInteger();
            if (s->incrementBy == 0)
                fail(peek(), QStringLiteral("a non-zero increment"));
        } else if (acceptKeyword("MINVALUE") || acceptKeyword("MAXVALUE")
                   || acceptKeyword("CACHE")) {
            signedInteger();
        } else if (acceptKeyword("NOMINVALUE") || acceptKeyword("NOMAXVALUE")
                   || acceptKeyword("NOCACHE") || acceptKeyword("NOCYCLE")
                   || acceptKeyword("ORDER") || acceptKeyword("NOORDER")) {
        } else {
            break;
        }
    }
    return s;
}

std::unique_ptr<SqlStatement> Parser::createRole()
{
    auto s = std::make_unique<CreateRoleStatement>();
    s->role = identifier("a role name");
    if (acceptKeyword("IDENTIFIED")) {
        expectKeyword("BY");
        s->identified = true;
        s->password = identifier("a password").text;
    } else if (acceptKeyword("NOT")) {
        expectKeyword("IDENTIFIED");
    }
    return s;
}

std::unique_ptr<SqlStatement> Parser::dropStatement()
{
    expectKeyword("DROP");
    auto s = std::make_unique<DropStatement>();
    if (acceptKeyword("TABLE"))
        s->object = DropStatement::Object::Table;
    else if (acceptKeyword("VIEW"))
        s->object = DropStatement::Object::View;
    else if (acceptKeyword("INDEX"))
        s->object = DropStatement::Object::Index;
    else if (acceptKeyword("SEQUENCE"))
        s->object = DropStatement::Object::Sequence;
    else
        fail(peek(), QStringLiteral("TABLE, VIEW, INDEX or SEQUENCE"));
    s->name = qualifiedName("a name");
    if (s->object == DropStatement::Object::Table) {
        if (acceptKeyword("CASCADE"))
            expectKeyword("CONSTRAINTS");
        acceptKeyword("PURGE");
    }
    return s;
}

std::unique_ptr<SqlStatement> Parser::alterStatement()
{
    expectKeyword("ALTER");
    expectKeyword("SESSION");
    expectKeyword("SET");
    auto s = std::make_unique<AlterSessionStatement>();
    s->parameter = identifier("a session parameter").text.toUpper();
    expect(TokenKind::Equal, "\"=\"");
    const Token &v = peek();
    if (v.kind == TokenKind::String || v.kind == TokenKind::QuotedIdentifier)
        s->value = Tokenizer::unquote(v.text(m_text));
    else if (v.kind == TokenKind::Identifier || v.kind == TokenKind::Number)
        s->value = tokenText(v);
    else
        fail(v, QStringLiteral("a value"));
    advance();
    return s;
}

std::unique_ptr<SqlStatement> Parser::grantStatement()
{
    expectKeyword("GRANT");
    auto s = std::make_unique<GrantStatement>();
    do {
        s->roles.push_back(identifier("a role name"));
    } while (accept(TokenKind::Comma));
    if (atKeyword("ON"))
        fail(peek(), QStringLiteral("TO (only roles are granted)"));
    expectKeyword("TO");
    do {
        s->grantees.push_back(identifier("a user name"));
    } while (accept(TokenKind::Comma));
    if (acceptKeyword("WITH")) {
        expectKeyword("ADMIN");
        expectKeyword("OPTION");
    }
    return s;
}

std::unique_ptr<SqlStatement> Parser::setStatement()
{
    expectKeyword("SET");
    expectKeyword("ROLE");
    auto s = std::make_unique<SetRoleStatement>();
    if (acceptKeyword("NONE"))
        return s;
    do {
        SetRoleStatement::Entry e;
        e.role = identifier("a role name");
        if (acceptKeyword("IDENTIFIED")) {
            expectKeyword("BY");
            e.identified = true;
            e.password = identifier("a password").text;
        }
        s->roles.push_back(std::move(e));
    } while (accept(TokenKind::Comma));
    return s;
}

std::unique_ptr<SqlStatement> Parser::transactionStatement()
{
    auto s = std::make_unique<TransactionStatement>();
    if (acceptKeyword("COMMIT")) {
        s->commit = true;
    } else {
        expectKeyword("ROLLBACK");
        s->commit = false;
    }
    acceptKeyword("WORK");
    return s;
}

// --- queries ------------------------------------------------------------------------------------

bool Parser::atQuery(int ahead) const
{
    return atKeyword("SELECT", ahead) || atKeyword("WITH", ahead);
}

std::unique_ptr<SelectStatement> Parser::select()
{
    Nesting nesting(*this);
    nesting.enter(peek());
    auto s = std::make_unique<SelectStatement>();
    s->line = peek().line;
    s->column = peek().column;
    if (acceptKeyword("WITH"))
        withClause(*s);
    selectMember(s->core);
    for (;;) {
        SelectStatement::SetOp op;
        if (acceptKeyword("UNION"))
            op = acceptKeyword("ALL") ? SelectStatement::SetOp::UnionAll
                                      : SelectStatement::SetOp::Union;
        else if (acceptKeyword("INTERSECT"))
            op = SelectStatement::SetOp::Intersect;
        else if (acceptKeyword("MINUS"))
            op = SelectStatement::SetOp::Minus;
        else
            break;
        SelectStatement::Compound c{op, {}};
        selectMember(c.core);
        s->compounds.push_back(std::move(c));
    }
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        s->orderBy = orderByList();
    }
    if (atKeyword("FOR") && atKeyword("UPDATE", 1))
        forUpdateClause(*s);
    return s;
}

// WITH name [(column, ...)] AS (query) [, ...]
void Parser::withClause(SelectStatement &s)
{
    do {
        SelectStatement::CommonTable table;
        table.name = identifier("a query name");
        if (at(TokenKind::LeftParen))
            table.columns = parenthesizedNames();
        expectKeyword("AS");
        expect(TokenKind::LeftParen, "\"(\"");
        table.select = select();
        expect(TokenKind::RightParen, "\")\"");
        s.with.push_back(std::move(table));
    } while (accept(TokenKind::Comma));
}

// FOR UPDATE [OF column, ...] [NOWAIT | WAIT n | SKIP LOCKED]
void Parser::forUpdateClause(SelectStatement &s)
{
    expectKeyword("FOR");
    expectKeyword("UPDATE");
    s.forUpdate = true;
    if (acceptKeyword("OF")) {
        do {
            qualifiedName("a column name");
        } while (accept(TokenKind::Comma));
    }
    if (acceptKeyword("NOWAIT")) {
        s.lockWait = 0;
    } else if (acceptKeyword("WAIT")) {
        s.lockWait = integer();
    } else if (atKeyword("SKIP")) {
        fail(peek(), QStringLiteral("NOWAIT or WAIT (SKIP LOCKED is not supported)"));
    }
}

// A member of a compound query: SELECT ... or a parenthesized query, read as SELECT * FROM (query).
void Parser::selectMember(SelectCore &core)
{
    if (at(TokenKind::LeftParen)) {
        const Token &open = advance();
        TableRef ref;
        ref.line = open.line;
        ref.column = open.column;
        ref.subquery = select();
        expect(TokenKind::RightParen, "\")\"");
        auto star = startExpr(ExprKind::Star, open);
        star->end = star->begin + 1;
        core.items.push_back(SelectItem{std::move(star), {}});
        core.from.push_back(std::move(ref));
        return;
    }
    selectCore(core);
}

void Parser::selectCore(SelectCore &core)
{
    expectKeyword("SELECT");
    if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
        core.distinct = true;
    else
        acceptKeyword("ALL");
    do {
        SelectItem item;
        if (at(TokenKind::Star)) {
            item.expr = startExpr(ExprKind::Star, advance());
        } else {
            item.expr = expression();
            item.alias = optionalAlias(true);
        }
        core.items.push_back(std::move(item));
    } while (accept(TokenKind::Comma));
    expectKeyword("FROM");
    fromClause(core.from);
    if (acceptKeyword("WHERE"))
        core.where = expression();
    if (acceptKeyword("GROUP")) {
        expectKeyword("BY");
        do {
            core.groupBy.push_back(expression());
        } while (accept(TokenKind::Comma));
    }
    if (acceptKeyword("HAVING"))
        core.having = expression();
}

void Parser::fromClause(std::vector<TableRef> &from)
{
    from.push_back(tableRef());
    for (;;) {
        if (accept(TokenKind::Comma)) {
            from.push_back(tableRef());
            continue;
        }
        TableRef::Join join;
        const bool natural = acceptKeyword("NATURAL");
        if (acceptKeyword("JOIN")) {
            join = TableRef::Join::Inner;
        } else if (acceptKeyword("INNER")) {
            expectKeyword("JOIN");
            join = TableRef::Join::Inner;
        } else if (acceptKeyword("LEFT")) {
            acceptKeyword("OUTER");
            expectKeyword("JOIN");
            join = TableRef::Join::Left;
        } else if (acceptKeyword("RIGHT")) {
            acceptKeyword("OUTER");
            expectKeyword("JOIN");
            join = TableRef::Join::Right;
        } else if (acceptKeyword("FULL")) {
            acceptKeyword("OUTER");
            expectKeyword("JOIN");
            join = TableRef::Join::Full;
        } else if (!natural && acceptKeyword("CROSS")) {
            expectKeyword("JOIN");
            join = TableRef::Join::Cross;
        } else if (natural) {
            fail(peek(), QStringLiteral("JOIN"));
        } else {
            return;
        }
        TableRef ref = tableRef();
        ref.join = join;
        ref.natural = natural;
        if (join != TableRef::Join::Cross && !natural) {
            if (acceptKeyword("USING")) {
                ref.usingColumns = parenthesizedNames();
            } else {
                expectKeyword("ON");
                ref.on = expression();
            }
        }
        from.push_back(std::move(ref));
    }
}

TableRef Parser::tableRef()
{
    TableRef ref;
    ref.line = peek().line;
    ref.column = peek().column;
    if (accept(TokenKind::LeftParen)) {
        ref.subquery = select();
        expect(TokenKind::RightParen, "\")\"");
    } else {
        ref.name = qualifiedName("a table name");
    }
    ref.alias = optionalAlias(true);
    return ref;
}

std::vector<OrderItem> Parser::orderByList()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = expression();
        if (acceptKeyword("DESC"))
            item.descending = true;
        else
            acceptKeyword("ASC");
        if (acceptKeyword("NULLS")) {
            if (acceptKeyword("FIRST"))
                item.nulls = OrderItem::Nulls::First;
            else if (acceptKeyword("LAST"))
                item.nulls = OrderItem::Nulls::Last;
            else
                fail(peek(), QStringLiteral("FIRST or LAST"));
        }
        items.push_back(std::move(item));
    } while (accept(TokenKind::Comma));
    return items;
}

std::unique_ptr<WindowSpec> Parser::windowSpec()
{
    auto w = std::make_unique<WindowSpec>();
    expect(TokenKind::LeftParen, "\"(\"");
    if (acceptKeyword("PARTITION")) {
        expectKeyword("BY");
        do {
            w->partitionBy.push_back(expression());
        } while (accept(TokenKind::Comma));
    }
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        w->orderBy = orderByList();
    }
    if (atKeyword("ROWS") || atKeyword("RANGE")) {
        // The frame clause reads the same in both dialects: keep its words, checked one by one.
        static const char *const frameWords[] = {"ROWS",      "RANGE",   "BETWEEN", "AND",
                                                 "UNBOUNDED", "PRECEDING", "FOLLOWING",
                                                 "CURRENT",   "ROW"};
        QStringList words;
        while (!at(TokenKind::RightParen)) {
            const Token &t = peek();
            bool ok = t.kind == TokenKind::Number;
            for (const char *word : frameWords)
                ok = ok || atKeyword(word);
            if (!ok)
                fail(t, QStringLiteral("a window frame"));
            words << tokenText(t).toUpper();
            advance();
        }
        w->frame = words.join(u' ');
    }
    expect(TokenKind::RightParen, "\")\"");
    return w;
}

// --- expressions --------------------------------------------------------------------------------

std::unique_ptr<Expr> Parser::startExpr(ExprKind kind, const Token &first)
{
    auto e = std::make_unique<Expr>(kind);
    e->begin = first.offset;
    e->end = first.offset + first.length;
    e->line = first.line;
    e->column = first.column;
    return e;
}

// Sets the end of e's source span to the end of the last token read.
void Parser::finish(Expr &e)
{
    const Token &last = m_tokens[m_pos > 0 ? m_pos - 1 : 0];
    e.end = std::max(e.end, last.offset + last.length);
}

std::unique_ptr<Expr> Parser::makeBinary(const QString &op, std::unique_ptr<Expr> l,
                                         std::unique_ptr<Expr> r)
{
    auto e = std::make_unique<Expr>(ExprKind::Binary);
    e->op = op;
    e->begin = l->begin;
    e->line = l->line;
    e->column = l->column;
    e->end = r->end;
    e->left = std::move(l);
    e->right = std::move(r);
    return e;
}

std::unique_ptr<Expr> Parser::expression()
{
    Nesting nesting(*this);
    nesting.enter(peek());
    return orExpression();
}

// terms[from, to) joined by op as a balanced tree: the same value as the left-deep chain for AND
// and OR, with a height that grows with the logarithm of the number of terms.
std::unique_ptr<Expr> Parser::balanced(const QString &op, std::vector<std::unique_ptr<Expr>> &terms,
                                       size_t from, size_t to)
{
    if (to - from == 1)
        return std::move(terms[from]);
    const size_t middle = from + (to - from) / 2;
    auto left = balanced(op, terms, from, middle);
    return makeBinary(op, std::move(left), balanced(op, terms, middle, to));
}

// term {op term}: OR over AND terms, AND over NOT terms.
std::unique_ptr<Expr> Parser::logicalChain(const char *op, std::unique_ptr<Expr> (Parser::*term)())
{
    const Token &first = peek();
    Chain chain(*this);
    std::vector<std::unique_ptr<Expr>> terms;
    do {
        terms.push_back((this->*term)());
    } while (acceptKeyword(op));
    chain.balancedOver(terms.size(), first);
    return balanced(QString::fromLatin1(op), terms, 0, terms.size());
}

std::unique_ptr<Expr> Parser::orExpression()
{
    return logicalChain("OR", &Parser::andExpression);
}

std::unique_ptr<Expr> Parser::andExpression()
{
    return logicalChain("AND", &Parser::notExpression);
}

std::unique_ptr<Expr> Parser::notExpression()
{
    if (atKeyword("NOT")) {
        const Token &t = advance();
        Nesting nesting(*this);
        nesting.enter(t);
        auto e = startExpr(ExprKind::Unary, t);
        e->op = QStringLiteral("NOT");
        e->left = notExpression();
        finish(*e);
        return e;
    }
    return predicate();
}

std::unique_ptr<Expr> Parser::predicate()
{
    // A comparison, IN, BETWEEN, LIKE or IS NULL is one node above its operands.
    Chain chain(*this);
    auto left = additive();
    chain.firstOperand();
    const Token &at = peek();
    chain.beforeOperand();
    auto wrap = [&](ExprKind kind) {
        auto e = std::make_unique<Expr>(kind);
        e->begin = left->begin;
        e->line = left->line;
        e->column = left->column;
        e->left = std::move(left);
        return e;
    };
    QString op;
    switch (peek().kind) {
    case TokenKind::Equal: op = QStringLiteral("="); break;
    case TokenKind::NotEqual: op = QStringLiteral("<>"); break;
    case TokenKind::Less: op = QStringLiteral("<"); break;
    case TokenKind::LessEq: op = QStringLiteral("<="); break;
    case TokenKind::Greater: op = QStringLiteral(">"); break;
    case TokenKind::GreaterEq: op = QStringLiteral(">="); break;
    default: break;
    }
    if (!op.isEmpty()) {
        advance();
        if ((atKeyword("ANY") || atKeyword("SOME") || atKeyword("ALL"))
            && peek(1).kind == TokenKind::LeftParen) {
            auto e = quantified(std::move(left), op);
            chain.afterOperand(at);
            return e;
        }
        auto right = additive();
        chain.afterOperand(at);
        return makeBinary(op, std::move(left), std::move(right));
    }
    if (atKeyword("IS")) {
        advance();
        auto e = wrap(ExprKind::IsNull);
        e->negated = acceptKeyword("NOT");
        expectKeyword("NULL");
        finish(*e);
        chain.afterOperand(at);
        return e;
    }
    const bool negated = atKeyword("NOT")
            && (atKeyword("IN", 1) || atKeyword("BETWEEN", 1) || atKeyword("LIKE", 1));
    if (negated)
        advance();
    if (acceptKeyword("IN")) {
        auto e = wrap(ExprKind::In);
        e->negated = negated;
        expect(TokenKind::LeftParen, "\"(\"");
        if (atQuery()) {
            e->select = select();
        } else {
            do {
                e->list.push_back(expression());
            } while (accept(TokenKind::Comma));
        }
        expect(TokenKind::RightParen, "\")\"");
        finish(*e);
        chain.afterOperand(at);
        return e;
    }
    if (acceptKeyword("BETWEEN")) {
        auto e = wrap(ExprKind::Between);
        e->negated = negated;
        e->right = additive();
        expectKeyword("AND");
        e->third = additive();
        finish(*e);
        chain.afterOperand(at);
        return e;
    }
    if (acceptKeyword("LIKE")) {
        auto e = wrap(ExprKind::Like);
        e->negated = negated;
        e->right = additive();
        if (acceptKeyword("ESCAPE"))
            e->third = additive();
        finish(*e);
        chain.afterOperand(at);
        return e;
    }
    return left;
}

// left op ANY | SOME | ALL (list or query)
std::unique_ptr<Expr> Parser::quantified(std::unique_ptr<Expr> left, const QString &op)
{
    auto e = std::make_unique<Expr>(ExprKind::Quantified);
    e->begin = left->begin;
    e->line = left->line;
    e->column = left->column;
    e->op = op;
    e->text = atKeyword("ALL") ? QStringLiteral("ALL") : QStringLiteral("ANY");
    advance();
    e->left = std::move(left);
    expect(TokenKind::LeftParen, "\"(\"");
    if (atQuery()) {
        e->select = select();
    } else {
        do {
            e->list.push_back(expression());
        } while (accept(TokenKind::Comma));
    }
    expect(TokenKind::RightParen, "\")\"");
    finish(*e);
    return e;
}

namespace {

QString operatorAt(const Token &t)
{
    switch (t.kind) {
    case TokenKind::Plus:
        return QStringLiteral("+");
    case TokenKind::Minus:
        return QStringLiteral("-");
    case TokenKind::Concat:
        return QStringLiteral("||");
    case TokenKind::Star:
        return QStringLiteral("*");
    case TokenKind::Slash:
        return QStringLiteral("/");
    default:
        break;
    }
    return {};
}

// Chains longer than this, of operators that may be regrouped, are built balanced.
constexpr size_t longChain = 8;

// Whether a chain may be regrouped without changing its value: + and - (a - b + c is
// a - (b - c)), * alone, || alone. A chain with / keeps its order: regrouped, it would divide
// by what it multiplied by, or overflow where the written order does not. So does + or - mixed
// with ||.
bool regroupable(const std::vector<QString> &ops)
{
    bool additive = false, product = false, concat = false;
    for (size_t i = 1; i < ops.size(); ++i) {
        if (ops[i] == u"/")
            return false;
        additive = additive || ops[i] == u"+" || ops[i] == u"-";
        product = product || ops[i] == u"*";
        concat = concat || ops[i] == u"||";
    }
    return int(additive) + int(product) + int(concat) == 1;
}

} // namespace

// terms[from, to) as a balanced tree of the value of their left-deep chain. ops[i] joins terms[i]
// to those before it (ops[from] is not read: the range begins with its first term as it stands);
// flip: the range stands after a minus, so each of its + and - is the other.
std::unique_ptr<Expr> Parser::regrouped(std::vector<std::unique_ptr<Expr>> &terms,
                                        const std::vector<QString> &ops, size_t from, size_t to,
                                        bool flip)
{
    if (to - from == 1)
        return std::move(terms[from]);
    const size_t middle = from + (to - from) / 2;
    QString op = ops[middle];
    if (flip)
        op = op == u"+" ? QStringLiteral("-") : op == u"-" ? QStringLiteral("+") : op;
    auto left = regrouped(terms, ops, from, middle, flip);
    auto right = regrouped(terms, ops, middle, to, flip != (op == u"-"));
    return makeBinary(op, std::move(left), std::move(right));
}

// term {op term} of one precedence level: + - || over multiplicative terms, * / over unary ones.
// Left-deep, as the operators associate, and measured so; a long chain that may be regrouped is
// built balanced instead, so that thousands of terms stay a few levels deep.
std::unique_ptr<Expr> Parser::operatorChain(bool additiveLevel)
{
    const auto operand = [&] { return additiveLevel ? multiplicative() : unary(); };
    const Token &first = peek();
    Chain chain(*this);
    std::vector<std::unique_ptr<Expr>> terms;
    std::vector<QString> ops {QString()};
    std::vector<const Token *> opTokens {&first};
    std::vector<int> peaks;
    terms.push_back(operand());
    peaks.push_back(m_peak);
    for (;;) {
        const QString op = operatorAt(peek());
        const bool ofThisLevel = additiveLevel ? (op == u"+" || op == u"-" || op == u"||")
                                               : (op == u"*" || op == u"/");
        if (!ofThisLevel)
            break;
        opTokens.push_back(&advance());
        ops.push_back(op);
        m_peak = m_depth;
        terms.push_back(operand());
        peaks.push_back(m_peak);
    }
    if (terms.size() > longChain && regroupable(ops)) {
        m_peak = *std::max_element(peaks.begin(), peaks.end());
        chain.balancedOver(terms.size(), first);
        return regrouped(terms, ops, 0, terms.size(), false);
    }
    m_peak = peaks[0];
    chain.firstOperand();
    auto e = std::move(terms[0]);
    for (size_t i = 1; i < terms.size(); ++i) {
        m_peak = peaks[i];
        chain.afterOperand(*opTokens[i]);
        e = makeBinary(ops[i], std::move(e), std::move(terms[i]));
    }
    return e;
}

std::unique_ptr<Expr> Parser::additive()
{
    return operatorChain(true);
}

std::unique_ptr<Expr> Parser::multiplicative()
{
    return operatorChain(false);
}

std::unique_ptr<Expr> Parser::unary()
{
    if (at(TokenKind::Minus) || at(TokenKind::Plus)) {
        const Token &t = advance();
        Nesting nesting(*this);
        nesting.enter(t);
        auto e = startExpr(ExprKind::Unary, t);
        e->op = t.kind == TokenKind::Minus ? QStringLiteral("-") : QStringLiteral("+");
        e->left = unary();
        finish(*e);
        return e;
    }
    return primary();
}

std::unique_ptr<Expr> Parser::primary()
{
    const Token &t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        advance();
        auto e = startExpr(ExprKind::Number, t);
        e->text = tokenText(t);
        return e;
    }
    case TokenKind::String: {
        advance();
        auto e = startExpr(ExprKind::String, t);
        e->text = Tokenizer::unquote(t.text(m_text));
        if (e->text.isEmpty())
            e->kind = ExprKind::Null; // '' is NULL
        return e;
    }
    case TokenKind::Parameter: {
        advance();
        auto e = startExpr(ExprKind::Parameter, t);
        e->text = t.text(m_text).mid(1).toString().toUpper();
        return e;
    }
    case TokenKind::LeftParen: {
        advance();
        if (atQuery()) {
            auto e = startExpr(ExprKind::Subquery, t);
            e->select = select();
            expect(TokenKind::RightParen, "\")\"");
            finish(*e);
            return e;
        }
        auto first = expression();
        if (at(TokenKind::Comma)) {
            auto e = startExpr(ExprKind::Row, t);
            e->list.push_back(std::move(first));
            while (accept(TokenKind::Comma))
                e->list.push_back(expression());
            expect(TokenKind::RightParen, "\")\"");
            finish(*e);
            return e;
        }
        expect(TokenKind::RightParen, "\")\"");
        // Keep the parentheses in the span, so that the expression's name reads as written.
        first->begin = t.offset;
        first->line = t.line;
        first->column = t.column;
        finish(*first);
        return first;
    }
    case TokenKind::Identifier: {
        if (atKeyword("NULL")) {
            advance();
            return startExpr(ExprKind::Null, t);
        }
        if (atKeyword("CASE"))
            return caseExpression();
        if (atKeyword("EXISTS")) {
            advance();
            auto e = startExpr(ExprKind::Exists, t);
            expect(TokenKind::LeftParen, "\"(\"");
            e->select = select();
            expect(TokenKind::RightParen, "\")\"");
            finish(*e);
            return e;
        }
        if (atKeyword("DATE") && peek(1).kind == TokenKind::String) {
            advance();
            const Token &lit = advance();
            auto e = startExpr(ExprKind::Date, t);
            e->text = Tokenizer::unquote(lit.text(m_text));
            finish(*e);
            return e;
        }
        if (isReserved(t.text(m_text)))
            fail(t, QStringLiteral("an expression"));
        return nameOrCall();
    }
    case TokenKind::QuotedIdentifier:
        return nameOrCall();
    default:
        fail(t, QStringLiteral("an expression"));
    }
}

std::unique_ptr<Expr> Parser::caseExpression()
{
    const Token &t = advance();
    auto e = startExpr(ExprKind::Case, t);
    if (!atKeyword("WHEN"))
        e->left = expression();
    if (!atKeyword("WHEN"))
        fail(peek(), QStringLiteral("WHEN"));
    while (acceptKeyword("WHEN")) {
        e->list.push_back(expression());
        expectKeyword("THEN");
        e->list.push_back(expression());
    }
    if (acceptKeyword("ELSE"))
        e->right = expression();
    expectKeyword("END");
    finish(*e);
    return e;
}

// name, a.b, a.b.c, t.*, f(args), pkg.f(args) [OVER (...)], column (+)
std::unique_ptr<Expr> Parser::nameOrCall()
{
    const Token &first = peek();
    auto e = startExpr(ExprKind::Column, first);
    e->name.push_back(identifier("a name"));
    while (at(TokenKind::Dot)) {
        advance();
        if (at(TokenKind::Star)) {
            advance();
            e->kind = ExprKind::Star;
            finish(*e);
            return e;
        }
        e->name.push_back(identifier("a name"));
    }
    if (accept(TokenKind::LeftParen)) {
        e->kind = ExprKind::Function;
        e->parenthesized = true;
        const QString name = e->name.size() == 1 && !e->name[0].quoted ? e->name[0].text.toUpper() : QString();
        if (name == u"CAST" || name == u"EXTRACT" || name == u"TRIM") {
            specialArguments(*e, name);
        } else if (at(TokenKind::Star)) {
            advance();
            e->starArgument = true;
        } else if (!at(TokenKind::RightParen)) {
            if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
                e->distinct = true;
            else
                acceptKeyword("ALL");
            do {
                e->list.push_back(expression());
            } while (accept(TokenKind::Comma));
        }
        expect(TokenKind::RightParen, "\")\"");
        if (atKeyword("WITHIN") && atKeyword("GROUP", 1)) {
            advance();
            advance();
            e->withinGroup = std::make_unique<WindowSpec>();
            expect(TokenKind::LeftParen, "\"(\"");
            expectKeyword("ORDER");
            expectKeyword("BY");
            e->withinGroup->orderBy = orderByList();
            expect(TokenKind::RightParen, "\")\"");
        }
        if (acceptKeyword("OVER"))
            e->over = windowSpec();
        finish(*e);
        return e;
    }
    if (accept(TokenKind::OuterJoin))
        e->outerJoin = true;
    finish(*e);
    return e;
}

// The arguments of the functions whose syntax is not a list: CAST(x AS type), EXTRACT(field FROM x),
// TRIM([LEADING | TRAILING | BOTH] [set] FROM x) and TRIM(x); the closing parenthesis is left.
void Parser::specialArguments(Expr &call, const QString &name)
{
    if (name == u"CAST") {
        call.list.push_back(expression());
        expectKeyword("AS");
        const Token &t = peek();
        QString type = identifier("a type").text.toUpper();
        if (type == u"VARCHAR2" || type == u"VARCHAR" || type == u"NVARCHAR2") {
            type = QStringLiteral("VARCHAR2");
        } else if (type != u"NUMBER" && type != u"NUMERIC" && type != u"DECIMAL" && type != u"INTEGER"
                   && type != u"INT" && type != u"SMALLINT" && type != u"FLOAT" && type != u"CHAR"
                   && type != u"DATE" && type != u"TIMESTAMP") {
            fail(t, QStringLiteral("a type (NUMBER, INTEGER, VARCHAR2, CHAR, DATE)"));
        }
        if (accept(TokenKind::LeftParen)) {
            type += u'(' + (accept(TokenKind::Star) ? QStringLiteral("*") : QString::number(integer()));
            if (accept(TokenKind::Comma))
                type += u',' + QString::number(signedInteger());
            if (!acceptKeyword("CHAR"))
                acceptKeyword("BYTE");
            expect(TokenKind::RightParen, "\")\"");
            type += u')';
        } else if (type == u"VARCHAR2") {
            fail(peek(), QStringLiteral("\"(\""));
        }
        call.text = type;
    } else if (name == u"EXTRACT") {
        const Token &t = peek();
        call.text = identifier("YEAR, MONTH, DAY, HOUR, MINUTE or SECOND").text.toUpper();
        static const QStringList fields{QStringLiteral("YEAR"), QStringLiteral("MONTH"), QStringLiteral("DAY"),
                                        QStringLiteral("HOUR"), QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
        if (!fields.contains(call.text))
            fail(t, QStringLiteral("YEAR, MONTH, DAY, HOUR, MINUTE or SECOND"));
        expectKeyword("FROM");
        call.list.push_back(expression());
    } else {
        if (atKeyword("LEADING") || atKeyword("TRAILING") || atKeyword("BOTH"))
            call.op = tokenText(advance()).toUpper();
        if (acceptKeyword("FROM")) {
            if (call.op.isEmpty())
                fail(peek(), QStringLiteral("an expression"));
            call.list.push_back(expression());
        } else {
            auto first = expression();
            if (acceptKeyword("FROM")) {
                call.list.push_back(expression());
                call.list.push_back(std::move(first));
            } else if (!call.op.isEmpty()) {
                fail(peek(), QStringLiteral("FROM"));
            } else {
                call.list.push_back(std::move(first));
            }
        }
    }
}

} // namespace talqo::engine
