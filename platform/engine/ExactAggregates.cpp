#include "ExactAggregates.h"

#include "DecimalNumber.h"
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
        sqlite3_result_double(context, a->average());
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

double ExactSum::average() const
{
    if (hasReal && !std::isfinite(value()))
        return value() / double(count);
    const DecimalNumber total = hasReal ? DecimalNumber::fromDoubleShortest(value())
                                        : DecimalNumber::fromInteger(integerSum);
    return total.dividedBy(DecimalNumber::fromInteger(count)).toOraclePrecision().toDouble();
}

namespace {
constexpr double Millionths = 1e6;
// Below 2^53 a count of millionths is a double exactly, and one division gives the nearest
// double to the decimal it stands for.
constexpr std::int64_t ExactLimit = std::int64_t(1) << 53;
} // namespace

double ExactSum::value() const
{
    if (!notInMillionths && millionths > -ExactLimit && millionths < ExactLimit)
        return double(millionths) / Millionths;
    return sum + compensation;
}

void ExactSum::addMillionths(double v, int direction)
{
    if (notInMillionths)
        return;
    const double scaled = std::nearbyint(v * Millionths);
    std::int64_t result = 0;
    if (!(std::fabs(scaled) < double(ExactLimit)) || scaled / Millionths != v
        || __builtin_add_overflow(millionths, direction > 0 ? std::int64_t(scaled) : -std::int64_t(scaled), &result)) {
        notInMillionths = true;
        return;
    }
    millionths = result;
}

void ExactSum::addReal(double v, int direction)
{
    count += direction;
    hasReal = true;
    accumulate(direction > 0 ? v : -v);
    addMillionths(v, direction);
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
    addMillionths(double(v), direction);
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
