#pragma once

struct sqlite3;

namespace talqo::engine {

// Replaces SQLite's SUM and AVG (plain and as window functions) with compensated summation, so that
// adding many weights like 50.33 gives 60650.92 as the server's decimal NUMBER does, not
// 60650.9200000001. An all-integer SUM stays an integer; NULLs are skipped; no value gives NULL.
void registerExactAggregates(sqlite3 *db);

} // namespace talqo::engine
