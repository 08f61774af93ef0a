#pragma once

#include "ReportPrinter.h"

#include <QString>

namespace talqo::reports {

// What the user is told when a report was not printed: the module's windows raise it as an error,
// so that it reaches the error window like any other, and nothing is reported as printed.
class PrintFailure
{
public:
    // The message for an outcome that failed.
    static QString message(const report::ReportPrinter::Outcome &outcome);
    // Throws std::runtime_error with message() when the outcome failed; otherwise does nothing.
    static void raiseIfFailed(const report::ReportPrinter::Outcome &outcome);
};

} // namespace talqo::reports
