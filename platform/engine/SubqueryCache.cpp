/*
 * Answers the SQL function ora_subquery from a cache of earlier results. The first argument
 * carries a pointer to the SubqueryCache and the others are the values the subquery depends on,
 * which together form the key. A hit returns the stored value; a miss runs the prepared statement
 * and stores its result while there is room. What m_bind binds is not in the key, so clear() must
 * come before a run where those bindings differ.
 */
#include "SubqueryCache.h"

#include "EngineError.h"
#include "SqliteStmt.h"

#include <sqlite3.h>

#include <cstring>
#include <exception>

namespace talqo::engine {

const char *const subqueryCachePointerType = "talqo_subquery_cache";

namespace {

// The values of a row as one key: each one's type, then its bytes (a text or blob's length first).
std::string keyOf(int argc, sqlite3_value **argv)
{
    std::string key;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        // The type byte keeps integer 1 apart from real 1.0; a NULL adds nothing more, so NULLs
        // match each other.
        key.push_back(char(type));
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv[i]);
            key.append(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *bytes = type == SQLITE_TEXT
                    ? static_cast<const void *>(sqlite3_value_text(argv[i]))
                    : sqlite3_value_blob(argv[i]);
            // Asked after sqlite3_value_text, which may convert the text, so that the size is that
            // of the UTF-8 bytes. With the size in the key, ('ab', 'c') and ('a', 'bc') differ.
            const int size = sqlite3_value_bytes(argv[i]);
            key.append(reinterpret_cast<const char *>(&size), sizeof size);
            if (size > 0)
                key.append(static_cast<const char *>(bytes), size_t(size));
            break;
        }
        default:
            break;
        }
    }
    return key;
}

// The function's error: the text the statement's error is read back from, as the SQL functions
// write it.
void fail(sqlite3_context *context, const EngineError &error)
{
    const QByteArray message = error.text().toUtf8();
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

void subqueryFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Gives null unless the pointer was bound under the same type string.
    auto *cache = static_cast<SubqueryCache *>(
            sqlite3_value_pointer(argv[0], subqueryCachePointerType));
    if (!cache)
        return fail(context, EngineError(ErrorCode::Internal, QStringLiteral("ora_subquery without its cache")));
    cache->answer(context, argc - 1, argv + 1);
}

} // namespace

// Prepares nothing yet: the first miss does, so an error in the SQL surfaces there.
SubqueryCache::SubqueryCache(sqlite3 *db, QString sql, std::function<void(SqliteStmt &)> bind)
    : m_db(db), m_sql(std::move(sql)), m_bind(std::move(bind))
{
}

SubqueryCache::~SubqueryCache()
{
    clear();
}

// Keeps the prepared statement and its parameter indexes; only the answers go, and the next miss
// calls m_bind again.
void SubqueryCache::clear()
{
    for (auto &entry : m_answers)
        sqlite3_value_free(entry.second);
    m_answers.clear();
    m_bound = false;
}

void SubqueryCache::answer(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    std::string key = keyOf(argc, argv);
    if (const auto it = m_answers.find(key); it != m_answers.end()) {
        // SQLite copies the value, so the map still owns its own.
        sqlite3_result_value(context, it->second);
        return;
    }
    try {
        if (!m_stmt) {
            m_stmt = std::make_unique<SqliteStmt>(m_db, m_sql);
            // Looks up @v0, @v1 and so on until a name is absent: with @v0 and @v1 the loop ends
            // at i = 2. The names must therefore run without a gap.
            for (int i = 0;; ++i) {
                const int index = sqlite3_bind_parameter_index(m_stmt->handle(),
                                                               ("@v" + std::to_string(i)).c_str());
                if (index == 0)
                    break;
                m_valueParameters.push_back(index);
            }
        }
        if (size_t(argc) != m_valueParameters.size())
            throw EngineError(ErrorCode::Internal,
                              QStringLiteral("ora_subquery: %1 values for %2")
                                      .arg(argc)
                                      .arg(m_valueParameters.size()));
        // Bindings outlast a reset, so m_bind runs once for many misses. If it throws, m_bound
        // stays false and the next miss tries again.
        if (!m_bound) {
            m_stmt->reset();
            m_bind(*m_stmt);
            m_bound = true;
        }
        sqlite3_stmt *h = m_stmt->handle();
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(h, m_valueParameters[size_t(i)], argv[i]);
        sqlite3_value *value = nullptr;
        try {
            // One row always: the statement is SELECT (subquery).
            if (m_stmt->step())
                value = sqlite3_value_dup(sqlite3_column_value(h, 0));
            m_stmt->reset();
        } catch (...) {
            // A statement left mid-run would refuse the bindings of the next miss.
            m_stmt->reset();
            throw;
        }
        // A subquery yielding NULL still gives a value object, so a null pointer here is not an
        // SQL NULL.
        if (!value)
            throw EngineError(ErrorCode::Internal,
                              QStringLiteral("out of memory in a cached subquery"));
        sqlite3_result_value(context, value);
        // Once full, the cache evicts nothing: further answers are returned but computed again
        // each time.
        if (m_answers.size() < maxAnswers)
            m_answers.emplace(std::move(key), value);
        else
            sqlite3_value_free(value);
    } catch (const EngineError &error) {
        fail(context, error);
    } catch (const std::exception &error) {
        // Nothing may leave a function SQLite calls but its error.
        fail(context, EngineError::internal({QString::fromLocal8Bit(error.what())}));
    }
}

void registerSubqueryCacheFunction(sqlite3 *db)
{
    // The -1 accepts any argument count, as subqueries differ in how many values they take.
    if (sqlite3_create_function_v2(db, "ora_subquery", -1, SQLITE_UTF8, nullptr, subqueryFunction,
                                   nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw EngineError(ErrorCode::Internal,
                          QStringLiteral("cannot register ora_subquery: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace talqo::engine
