#include "OuterJoinPlanner.h"

#include "EngineError.h"

#include <set>

namespace talqo::engine {

namespace {

[[noreturn]] void fail(const Expr &at, int code, const QString &message)
{
    throw EngineError(code, QStringLiteral("%1 (line %2, column %3)").arg(message).arg(at.line).arg(at.column));
}

bool containsOr(const Expr *e)
{
    if (!e)
        return false;
    if (e->kind == ExprKind::Binary && e->op == u"OR")
        return OuterJoinPlanner::hasMarks(e);
    if (e->kind == ExprKind::In && OuterJoinPlanner::hasMarks(e))
        return !e->list.empty() && e->list.size() > 1;
    return containsOr(e->left.get()) || containsOr(e->right.get());
}

} // namespace

void OuterJoinPlanner::columns(const Expr *e, std::vector<const Expr *> &out)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Column) {
        out.push_back(e);
        return;
    }
    columns(e->left.get(), out);
    columns(e->right.get(), out);
    columns(e->third.get(), out);
    for (const auto &x : e->list)
        columns(x.get(), out);
    if (e->over) {
        for (const auto &x : e->over->partitionBy)
            columns(x.get(), out);
        for (const auto &o : e->over->orderBy)
            columns(o.expr.get(), out);
    }
}

bool OuterJoinPlanner::hasMarks(const Expr *e)
{
    std::vector<const Expr *> refs;
    columns(e, refs);
    for (const Expr *c : refs) {
        if (c->outerJoin)
            return true;
    }
    return false;
}

void OuterJoinPlanner::conjuncts(const Expr *e, std::vector<const Expr *> &out)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Binary && e->op == u"AND") {
        conjuncts(e->left.get(), out);
        conjuncts(e->right.get(), out);
        return;
    }
    out.push_back(e);
}

OuterJoinPlanner::Plan OuterJoinPlanner::plan(int fromCount, const Expr *where,
                                              const EntryOf &entryOf)
{
    Plan p;
    p.optional.assign(size_t(fromCount), false);
    p.on.resize(size_t(fromCount));
    std::vector<std::set<int>> dependsOn(static_cast<size_t>(fromCount));

    std::vector<const Expr *> all;
    conjuncts(where, all);
    for (const Expr *c : all) {
        std::vector<const Expr *> refs;
        columns(c, refs);
        int marked = -1;
        std::set<int> others;
        for (const Expr *ref : refs) {
            const int entry = entryOf(*ref);
            if (ref->outerJoin) {
                if (entry < 0)
                    fail(*ref, ErrorCode::InvalidIdentifier,
                         QStringLiteral("the column marked (+) belongs to no table of this query"));
                if (marked >= 0 && marked != entry)
                    fail(*c, ErrorCode::OuterJoinTwoTables,
                         QStringLiteral("a predicate may reference only one outer-joined table"));
                marked = entry;
            } else if (entry >= 0) {
                others.insert(entry);
            }
        }
        if (marked < 0) {
            p.where.push_back(c);
            continue;
        }
        if (containsOr(c))
            fail(*c, ErrorCode::OuterJoinInOr,
                 QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
        others.erase(marked);
        p.optional[size_t(marked)] = true;
        p.on[size_t(marked)].push_back(c);
        dependsOn[size_t(marked)].insert(others.begin(), others.end());
    }

    // Every table marked (+): nothing to join it to but itself is a plain filter.
    bool anyRequired = false;
    for (int i = 0; i < fromCount; ++i)
        anyRequired = anyRequired || !p.optional[size_t(i)];
    if (!anyRequired && fromCount > 0) {
        p.optional[0] = false;
        p.where.insert(p.where.end(), p.on[0].begin(), p.on[0].end());
        p.on[0].clear();
    }

    std::vector<bool> placed(size_t(fromCount), false);
    for (int i = 0; i < fromCount; ++i) {
        if (!p.optional[size_t(i)]) {
            p.order.push_back(i);
            placed[size_t(i)] = true;
        }
    }
    for (bool progress = true; progress;) {
        progress = false;
        for (int i = 0; i < fromCount; ++i) {
            if (placed[size_t(i)])
                continue;
            bool ready = true;
            for (int d : dependsOn[size_t(i)])
                ready = ready && placed[size_t(d)];
            if (ready) {
                p.order.push_back(i);
                placed[size_t(i)] = true;
                progress = true;
            }
        }
    }
    if (int(p.order.size()) != fromCount) {
        for (int i = 0; i < fromCount; ++i) {
            if (!placed[size_t(i)])
                fail(*p.on[size_t(i)].front(), ErrorCode::OuterJoinCycle,
                     QStringLiteral("two tables cannot be outer-joined to each other"));
        }
    }
    return p;
}

} // namespace talqo::engine
