#pragma once

#include <QByteArrayView>

namespace talqo::fuzz {

// Runs one input of the options fuzzer: desossa-report's command line. The input is split at NUL
// bytes into arguments (read as UTF-8) after the program's name and handed to
// ReportOptions::parse. A refusal must name its reason; an acceptance must hold only what the
// window can be given: a known tab, a period of valid dates from 1900 to 9999, format A or S, an
// output, an order from 1 exactly with the order tab, the entry tab's boxes only on it and never
// together. Aborts otherwise.
class OptionsHarness
{
public:
    static void run(QByteArrayView input);
};

} // namespace talqo::fuzz
