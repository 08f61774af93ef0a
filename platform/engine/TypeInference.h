#pragma once

#include "Expr.h"
#include "ExprType.h"

#include <QHash>
#include <QString>
#include <functional>
#include <unordered_map>

namespace talqo::engine {

// Oracle's typing of expressions, as a pass over a tree before any SQLite text is written: the
// type of every node from its children's by the server's rules (arithmetic on numbers and dates,
// concatenation, the functions by their OracleFunction record), with ORA-00932 where the server
// refuses a mix. The translator then reads the types to choose conversions and exact arithmetic.
// Leaves that need the scopes and the catalog (columns, pseudo-columns, scalar subqueries, server
// functions) are typed by the translator's lookup.
class TypeInference
{
public:
    using Leaf = std::function<ExprType(const Expr &)>;

    // parameters: the types of the values bound to :names (upper-case), where known.
    explicit TypeInference(const QHash<QString, ExprType> &parameters);

    // Types e and every node below it (subqueries are typed as a whole by the lookup).
    ExprType infer(const Expr &e, const Leaf &leaf);
    // The type infer() gave a node; Unknown for nodes it never saw.
    ExprType typeOf(const Expr &e) const;

    // The type of the number literal as written: 12 is whole, 0.25 has two places.
    static ExprType numberLiteral(const QString &text);
    // The result of + - * / on two typed operands (dates included).
    static ExprType arithmetic(const QString &op, const ExprType &l, const ExprType &r);

private:
    ExprType compute(const Expr &e, const Leaf &leaf);
    ExprType function(const Expr &e, const Leaf &leaf);
    ExprType castTarget(const Expr &e) const;
    // The one type of branches that must agree (CASE, COALESCE): the first known one.
    static ExprType branches(const Expr &at, const std::vector<ExprType> &types);

    QHash<QString, ExprType> m_parameters;
    std::unordered_map<const Expr *, ExprType> m_types;
};

} // namespace talqo::engine
