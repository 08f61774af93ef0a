#pragma once

#include <QCheckBox>

namespace talqo::ui {

// A check box whose click handler runs for a change of state made from code (setChecked) just as
// for a user's click; setting the state it already has raises nothing.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckBox(const QString &text = QString(), QWidget *parent = nullptr);

Q_SIGNALS:
    // The click handler's signal: a user's click, the keyboard, or setChecked() from code.
    void changed(bool checked);
};

} // namespace talqo::ui
