#pragma once

#include <functional>

namespace talqo::ui {

// The default message beep, through one replaceable function so that tests can count it.
class SystemBeep
{
public:
    using Hook = std::function<void()>;

    static void beep();
    // Replaces the beep (an empty hook restores the system's); returns the previous hook.
    static Hook setHook(Hook hook);
};

} // namespace talqo::ui
