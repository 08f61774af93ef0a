#pragma once

#include <QToolButton>

namespace talqo::ui {

// A toolbar button that never takes the focus (so a click leaves the focused control where it is),
// flat unless told otherwise, its caption centred where a picture would stand above it.
class SpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    void setFlat(bool flat) { setAutoRaise(flat); }
    bool isFlat() const { return autoRaise(); }
};

} // namespace talqo::ui
