#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace talqo::engine {

class SqliteStmt;

// The results of one correlated scalar subquery of a query, by the values it reads from the rows
// around it. SQLite runs such a subquery again for every row of the query that holds it, even
// when the row hands it the same values as a hundred thousand rows before (the average cost of a
// product over the period, on every weighing of a month). The query writer makes the subquery a
// statement of its own, whose @v0, @v1, ... stand for the values it reads from outside, and puts
// ora_subquery(@qN, value0, value1, ...) in its place (registerSubqueryCacheFunction); the cache
// runs the statement once per distinct list of values (compared by type and bytes, so 1 and 1.0
// are two lists) and answers every other row from memory. A query reads nothing that changes while
// it runs, and only subqueries without side effects or clocks are cached, so the answers are the
// subquery's own; EngineStatement clears the cache before each execution.
class SubqueryCache
{
public:
    // bind: binds the statement's own parameters (:names, grouped rows) before its first run.
    SubqueryCache(sqlite3 *db, QString sql, std::function<void(SqliteStmt &)> bind);
    ~SubqueryCache();
    SubqueryCache(const SubqueryCache &) = delete;
    SubqueryCache &operator=(const SubqueryCache &) = delete;

    // Forgets every answer and the parameters bound: the next execution starts afresh.
    void clear();

    // ora_subquery's body: the answer for the values argv[0..argc), from memory or from a run.
    void answer(sqlite3_context *context, int argc, sqlite3_value **argv);

    size_t size() const { return m_answers.size(); }

    // Distinct lists of values kept at most; further ones are answered by a run each time.
    static constexpr size_t maxAnswers = 200000;

private:
    sqlite3 *m_db;
    QString m_sql;
    std::function<void(SqliteStmt &)> m_bind;
    std::unique_ptr<SqliteStmt> m_stmt; // prepared on first use
    std::vector<int> m_valueParameters; // the statement's index of @v0, @v1, ...
    bool m_bound = false;
    std::unordered_map<std::string, sqlite3_value *> m_answers;
};

// The pointer type under which EngineStatement binds a SubqueryCache to @qN.
extern const char *const subqueryCachePointerType;

// ora_subquery(cache, values...): the cached answer of a correlated scalar subquery.
void registerSubqueryCacheFunction(sqlite3 *db);

} // namespace talqo::engine
