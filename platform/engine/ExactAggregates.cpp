#include "ExactAggregates.h"

#include "EngineError.h"

#include <QString>
#include <cmath>
#include <sqlite3.h>

namespace talqo::engine {

namespace {

// Neumaier's variant of Kahan summation; removal (for sliding windows) adds the negation.
// SQLite hands it out zero-filled, so every member's default is zero.
struct Accumulator
{
    double sum = 0.0;
    double compensation = 0.0;
    sqlite3_int64 integerSum = 0;
    sqlite3_int64 count = 0;
    bool hasReal = false; // a real value or an integer overflow: the result is real

    void add(double x)
    {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            compensation += (sum - t) + x;
        else
            compensation += (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + compensation; }
};

void step(sqlite3_context *context, sqlite3_value *argument, int direction)
{
    const int type = sqlite3_value_numeric_type(argument);
    if (type == SQLITE_NULL)
        return;
    auto *a = static_cast<Accumulator *>(sqlite3_aggregate_context(context, sizeof(Accumulator)));
    if (!a) {
        sqlite3_result_error_nomem(context);
        return;
    }
    a->count += direction;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argument);
        sqlite3_int64 result = 0;
        if (!a->hasReal
            && __builtin_add_overflow(a->integerSum, direction > 0 ? v : -v, &result)) {
            a->hasReal = true;
        } else {
            a->integerSum = result;
        }
        a->add(double(direction > 0 ? v : -v));
    } else {
        a->hasReal = true;
        const double v = sqlite3_value_double(argument);
        a->add(direction > 0 ? v : -v);
    }
}

void sumStep(sqlite3_context *c, int, sqlite3_value **argv) { step(c, argv[0], +1); }
void sumInverse(sqlite3_context *c, int, sqlite3_value **argv) { step(c, argv[0], -1); }

void sumValue(sqlite3_context *context)
{
    auto *a = static_cast<Accumulator *>(sqlite3_aggregate_context(context, 0));
    if (!a || a->count == 0)
        sqlite3_result_null(context);
    else if (!a->hasReal)
        sqlite3_result_int64(context, a->integerSum);
    else
        sqlite3_result_double(context, a->value());
}

void avgValue(sqlite3_context *context)
{
    auto *a = static_cast<Accumulator *>(sqlite3_aggregate_context(context, 0));
    if (!a || a->count == 0)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, a->value() / double(a->count));
}

void registerOne(sqlite3 *db, const char *name, void (*value)(sqlite3_context *))
{
    const int rc = sqlite3_create_window_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, sumStep, value, value, sumInverse,
                                                  nullptr);
    if (rc != SQLITE_OK) {
        throw EngineError(ErrorCode::Internal,
                          QStringLiteral("cannot register %1: %2")
                                  .arg(QLatin1StringView(name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

} // namespace

void registerExactAggregates(sqlite3 *db)
{
    registerOne(db, "sum", sumValue);
    registerOne(db, "avg", avgValue);
}

} // namespace talqo::engine
