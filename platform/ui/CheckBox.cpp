#include "CheckBox.h"

namespace talqo::ui {

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    // toggled fires for every change of state, whatever made it, and only for a change.
    connect(this, &QAbstractButton::toggled, this, &CheckBox::changed);
}

} // namespace talqo::ui
