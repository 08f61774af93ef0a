#pragma once

class QAbstractItemView;
class QKeyEvent;
class QWidget;

namespace talqo::ui {

// What Enter does in a window whose Enter acts as Tab, by the kind of the focused control.
class EnterAsTab
{
public:
    enum class Target {
        NextControl, // the key is swallowed and the focus moves on as with Tab
        GridColumn,  // a plain grid: its current column moves one right (wrapping), the key goes on
        Ordinary,    // memos and data grids: the key keeps its ordinary meaning
    };

    // Multi-line text boxes and item views are Ordinary unless they declare otherwise.
    static Target targetOf(const QWidget *control);
    static void setTarget(QWidget *control, Target target);

    static bool isEnter(const QKeyEvent *event);
    // Moves the focus to the window's next control in tab order, exactly as Tab does.
    static void focusNextControl(QWidget *window);
    // Makes the next visible column current in the same row; from the last it wraps to the first.
    static void moveToNextColumn(QAbstractItemView *grid);
};

} // namespace talqo::ui
