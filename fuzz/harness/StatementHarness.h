#pragma once

#include <QByteArrayView>

namespace talqo::fuzz {

// Runs one input of the statement fuzzer: the bytes read as UTF-8 statement text, through the
// tokenizer, the parser, the translator and the store's own parser (each SQLite statement of the
// translation is prepared, never run). The engine's refusals (EngineError) are expected; anything
// else escaping, and any fault the sanitizers see, is a finding.
// The database is made once per process: an in-memory suite database with the test corpus's
// schema and stand-ins for the suite's server routines.
class StatementHarness
{
public:
    static void run(QByteArrayView input);
};

} // namespace talqo::fuzz
