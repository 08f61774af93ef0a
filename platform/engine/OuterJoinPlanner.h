#pragma once

#include "Expr.h"

#include <functional>
#include <vector>

namespace talqo::engine {

// Turns Oracle's old-style outer joins of one query block into a join order: the tables no (+)
// marks come first in FROM order, then each table marked (+) is LEFT JOINed ON the conjuncts that
// mark it, after every table those conjuncts also read. Conjuncts without (+) stay in WHERE.
class OuterJoinPlanner
{
public:
    struct Plan
    {
        std::vector<int> order;                  // FROM indexes in join order
        std::vector<bool> optional;              // by FROM index: LEFT JOINed
        std::vector<std::vector<const Expr *>> on; // by FROM index: its ON conjuncts
        std::vector<const Expr *> where;         // what stays in WHERE
    };
    // FROM index of a column reference of this block, or -1 (outer query, unknown).
    using EntryOf = std::function<int(const Expr &column)>;

    static Plan plan(int fromCount, const Expr *where, const EntryOf &entryOf);

    static bool hasMarks(const Expr *e);                       // (+) outside subqueries
    static void conjuncts(const Expr *e, std::vector<const Expr *> &out); // split at top-level AND

private:
    static void columns(const Expr *e, std::vector<const Expr *> &out); // outside subqueries
};

} // namespace talqo::engine
