#include "ExactAggregates.h"

#include "EngineError.h"

#include <QString>
#include <cmath>
#include <sqlite3.h>

namespace talqo::engine {

namespace {

// A NULL argument leaves the sum as it is (ExactSum::add skips it); no value at all gives NULL.
void step(sqlite3_context *context, sqlite3_value *argument, int direction)
{
    auto *a = static_cast<ExactSum *>(sqlite3_aggregate_context(context, sizeof(ExactSum)));
    if (!a) {
        sqlite3_result_error_nomem(context);
        return;
    }
    a->add(argument, direction);
}

void sumStep(sqlite3_context *c, int, sqlite3_value **argv) { step(c, argv[0], +1); }
void sumInverse(sqlite3_context *c, int, sqlite3_value **argv) { step(c, argv[0], -1); }

void sumValue(sqlite3_context *context)
{
    auto *a = static_cast<ExactSum *>(sqlite3_aggregate_context(context, 0));
    if (!a || a->count == 0)
        sqlite3_result_null(context);
    else if (!a->hasReal)
        sqlite3_result_int64(context, a->integerSum);
    else
        sqlite3_result_double(context, a->value());
}

void avgValue(sqlite3_context *context)
{
    auto *a = static_cast<ExactSum *>(sqlite3_aggregate_context(context, 0));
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

void ExactSum::accumulate(double x)
{
    const double t = sum + x;
    if (std::fabs(sum) >= std::fabs(x))
        compensation += (sum - t) + x;
    else
        compensation += (x - t) + sum;
    sum = t;
}

void ExactSum::addReal(double v, int direction)
{
    count += direction;
    hasReal = true;
    accumulate(direction > 0 ? v : -v);
}

void ExactSum::addInteger(std::int64_t v, int direction)
{
    count += direction;
    std::int64_t result = 0;
    if (!hasReal && __builtin_add_overflow(integerSum, direction > 0 ? v : -v, &result))
        hasReal = true;
    else
        integerSum = result;
    accumulate(double(direction > 0 ? v : -v));
}

void ExactSum::add(sqlite3_value *value, int direction)
{
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        addInteger(sqlite3_value_int64(value), direction);
        return;
    default:
        addReal(sqlite3_value_double(value), direction);
        return;
    }
}

void registerExactAggregates(sqlite3 *db)
{
    registerOne(db, "sum", sumValue);
    registerOne(db, "avg", avgValue);
}

} // namespace talqo::engine
