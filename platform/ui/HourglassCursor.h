#pragma once

namespace talqo::ui {

// Shows the hourglass while it lives and restores the previous cursor on every path out of the
// scope, a thrown exception included.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
};

} // namespace talqo::ui
