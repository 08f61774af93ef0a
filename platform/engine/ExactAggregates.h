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
    // The sum in millionths while every value added is a whole number of them (weights, prices:
    // what the suite's NUMBER columns hold), so that the result is the decimal sum itself: seven
    // weights summing to 559.7 give 559.7, where doubles, however compensated, may give the
    // double next to it (559.6999999999999), and a division of it differs in the digits shown.
    std::int64_t millionths = 0;
    bool notInMillionths = false; // a value with more places, or too large: the double sum holds

    // A value as SQLite's own SUM reads it: numbers as they are, NULL skipped, any other value read
    // as a number. direction -1 removes it again (sliding windows).
    void add(sqlite3_value *value, int direction = +1);
    void addInteger(std::int64_t v, int direction = +1);
    void addReal(double v, int direction = +1);

    double value() const;
    // The average as the server's NUMBER gives it: the sum read as the decimal it stands for,
    // divided in decimal, rounded to the server's precision. A quotient in doubles would differ
    // from it in the last digits shown (559.7 / 7 is 79.9571428571429, not ...428). Needs a
    // value added (count > 0).
    double average() const;

private:
    void accumulate(double x);
    void addMillionths(double v, int direction);
};

} // namespace talqo::engine
