/*
 * Keeps the hook in a function-local static, made on first use; beep() calls it, or the
 * application's beep when it is empty.
 */
#include "SystemBeep.h"

#include <QApplication>

namespace talqo::ui {

namespace {
SystemBeep::Hook &hook()
{
    static SystemBeep::Hook current;
    return current;
}
} // namespace

void SystemBeep::beep()
{
    if (hook())
        hook()();
    else
        QApplication::beep();
}

SystemBeep::Hook SystemBeep::setHook(Hook newHook)
{
    return std::exchange(hook(), std::move(newHook));
}

} // namespace talqo::ui
