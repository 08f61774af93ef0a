#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace talqo::errors {

// The one road by which the error handler shows its windows (the message window and the
// accounting inconsistency listing): application-modal, until the user closes the window.
// Automation replaces the display with a hook that answers the window at once; the hook receives
// the window and its content as plain text (the message shown, or the listing's rows).
class ModalDisplay
{
public:
    using Hook = std::function<void(QWidget *window, const QString &content)>;

    // Shows the window modally and returns once it is hidden or freed, or hands it to the hook.
    static void show(QWidget *window, const QString &content);
    // Replaces the display (an empty hook restores it); returns the previous hook.
    static Hook setHook(Hook hook);
};

} // namespace talqo::errors
