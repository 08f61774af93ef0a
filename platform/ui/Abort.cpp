#include "Abort.h"

namespace talqo::ui {

// Defined out of line so that the type has one identity across shared-library boundaries.
const char *Abort::what() const noexcept
{
    return "Operation aborted";
}

} // namespace talqo::ui
