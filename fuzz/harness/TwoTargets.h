#pragma once

#include <QString>

namespace talqo::fuzz {

// The statement fuzzer's second target: each query is also run on a PostgreSQL server holding
// the same tables and rows as the embedded database, and the two must agree (the same rows as
// multisets, the same ORA code where both refuse). Off unless TALQO_FUZZ_CONNINFO names the
// server's database (empty, its login a superuser: the harness installs what it needs).
namespace TwoTargets {

// Whether the second target is there (the server reached and set up once per process).
bool enabled();
// Runs a query text on both and aborts the process, showing both outcomes, when they disagree.
void check(const QString &text);

} // namespace TwoTargets

} // namespace talqo::fuzz
