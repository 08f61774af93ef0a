#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace talqo::lookup {

// Keys bound to context-menu items, taken the way the suite's windows take them: the menu attached
// to the focused control is asked first, then the menus of its parents up to the window; the first
// enabled item bound to the key is triggered and the key goes no further (the control never sees
// it). A disabled item takes nothing and the search goes on. Attached menus also pop up on a
// right click.
class MenuKeyRouter : public QObject
{
    Q_OBJECT
public:
    // Lives as long as the window (its parent).
    explicit MenuKeyRouter(QWidget *window);

    void attach(QWidget *control, QMenu *menu);
    QMenu *menuOf(const QWidget *control) const;

    // The item that takes the key when `focused` has the focus, or null.
    QAction *itemFor(const QWidget *focused, const QKeySequence &key) const;

    // Enter stands for both the main and the keypad key.
    static QList<QKeySequence> enterKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QHash<const QWidget *, QPointer<QMenu>> m_menus;
};

} // namespace talqo::lookup
