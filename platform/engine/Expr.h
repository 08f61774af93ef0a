#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace talqo::engine {

struct SelectStatement;

// A name as written: unquoted names compare upper-cased, quoted names exactly.
struct Identifier
{
    QString text;
    bool quoted = false;

    QString normalized() const { return quoted ? text : text.toUpper(); }
};
using QualifiedName = std::vector<Identifier>; // schema.table.column, package.function, ...

enum class ExprKind {
    Number,    // text: as written
    String,    // text: the value ('' never reaches here: the parser makes it Null)
    Date,      // DATE 'YYYY-MM-DD'; text: the literal
    Null,
    Parameter, // text: upper-cased name without the colon
    Column,    // name: [schema.]table.column, alias.column, column; also pseudo-columns
    Star,      // name: empty for *, the qualifier for t.*
    Function,  // name, args in list; distinct, starArgument; over: window; withinGroup: LISTAGG's
               // order; text: CAST's target type, EXTRACT's field; op: TRIM's LEADING/TRAILING/BOTH
    Unary,     // op: "-", "+", "NOT"; left
    Binary,    // op: "+", "-", "*", "/", "||", "=", "<>", "<", "<=", ">", ">=", "AND", "OR"; left, right
    Case,      // left: the operand of a simple CASE (may be null); list: WHEN, THEN pairs; right: ELSE
    In,        // left IN (list) or left IN (select); negated
    Exists,    // select; negated
    Between,   // left BETWEEN right AND third; negated
    Like,      // left LIKE right [ESCAPE third]; negated
    IsNull,    // left IS [NOT] NULL; negated
    Subquery,  // select: a scalar subquery
    Row,       // (a, b): list
    Quantified, // left op ANY|ALL (list) or (select); op: the comparison; text: "ANY" or "ALL"
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct OrderItem
{
    enum class Nulls { Default, First, Last };
    ExprPtr expr;
    bool descending = false;
    Nulls nulls = Nulls::Default;
};

struct WindowSpec
{
    ExprList partitionBy;
    std::vector<OrderItem> orderBy;
    QString frame; // ROWS/RANGE clause, already in the shared syntax of both dialects
};

// A node of an expression tree. One struct for every kind (the kind says which members count),
// so that the rewriter walks one shape.
struct Expr
{
    explicit Expr(ExprKind k);
    ~Expr(); // out of line: SelectStatement is complete only there
    Expr(const Expr &) = delete;
    Expr &operator=(const Expr &) = delete;

    ExprKind kind;
    int begin = 0; // source span [begin, end) of the whole expression
    int end = 0;
    int line = 1;
    int column = 1;

    QString text;
    QString op;
    QualifiedName name;
    bool outerJoin = false;    // column marked (+)
    bool negated = false;      // NOT IN / NOT BETWEEN / NOT LIKE / IS NOT NULL / NOT EXISTS
    bool distinct = false;     // aggregate over DISTINCT values
    bool starArgument = false; // COUNT(*)
    bool parenthesized = false; // function written with an argument list, even an empty one

    ExprPtr left;
    ExprPtr right;
    ExprPtr third;
    ExprList list;
    std::unique_ptr<SelectStatement> select;
    std::unique_ptr<WindowSpec> over;
    std::unique_ptr<WindowSpec> withinGroup; // LISTAGG ... WITHIN GROUP (ORDER BY ...)
};

} // namespace talqo::engine
