/*
 * Sets the defaults in the constructor; callers can change them afterwards.
 */
#include "SpeedButton.h"

namespace talqo::ui {

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace talqo::ui
