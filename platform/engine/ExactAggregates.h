#pragma once

#include <cstdint>

struct sqlite3;
struct sqlite3_value;

namespace talqo::engine {

// Replaces SQLite's SUM and AVG (plain and as window functions) with compensated summation, so that
// adding many weights like 50.33 gives 60650.92 as the server's decimal NUMBER does, not
// 60650.9200000001. An all-integer SUM stays an integer; NULLs are skipped; no value gives NULL.
void registerExactAggregates(sqlite3 *db);

// The running state of one such SUM or AVG, for the engine's own grouping as for the SQL functions.
// Zero-filled is empty, so SQLite's aggregate context can hold it as it comes.
struct ExactSum
{
    double sum = 0.0;
    double compensation = 0.0; // Neumaier's correction
    std::int64_t integerSum = 0;
    std::int64_t count = 0; // values added, NULLs not counted
    bool hasReal = false;   // a real value or an integer overflow: the result is real

    // A value as SQLite's own SUM reads it: numbers as they are, NULL skipped, any other value read
    // as a number. direction -1 removes it again (sliding windows).
    void add(sqlite3_value *value, int direction = +1);
    void addInteger(std::int64_t v, int direction = +1);
    void addReal(double v, int direction = +1);

    double value() const { return sum + compensation; }

private:
    void accumulate(double x);
};

} // namespace talqo::engine
