/*
 * Turns key presses in one window into triggers of context-menu items. Attaching records a menu
 * for a control and takes the items' shortcuts away from Qt; the application-wide filter then
 * narrows each key press to the window's focus target, and a walk up the parents picks the item.
 */
#include "MenuKeyRouter.h"

#include "Application.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace talqo::lookup {

MenuKeyRouter::MenuKeyRouter(QWidget *window) : QObject(window), m_window(window)
{
    // Only an application filter sees a key before the focused control does.
    qApp->installEventFilter(this);
}

void MenuKeyRouter::attach(QWidget *control, QMenu *menu)
{
    m_menus.insert(control, menu);
    // The items' keys are this router's to deliver, never Qt's shortcut map's.
    for (QAction *action : menu->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    // With this policy Qt emits the signal instead of handling the request itself. The signal's
    // position is relative to the control, while popup expects screen coordinates.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, menu,
            [control, menu](const QPoint &pos) { menu->popup(control->mapToGlobal(pos)); });
}

QMenu *MenuKeyRouter::menuOf(const QWidget *control) const
{
    return m_menus.value(control);
}

QAction *MenuKeyRouter::itemFor(const QWidget *focused, const QKeySequence &key) const
{
    // The window itself is still asked; the walk ends after it, so an owner window's menus never
    // take part.
    for (const QWidget *w = focused; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QMenu *menu = menuOf(w);
        if (!menu)
            continue;
        for (QAction *action : menu->actions()) {
            if (action->isEnabled() && action->shortcuts().contains(key))
                return action;
        }
    }
    return nullptr;
}

QList<QKeySequence> MenuKeyRouter::enterKeys()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}

bool MenuKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter also receives events for objects that are not widgets, so this test is
    // what makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    // A key the control ignores travels on to its parents; take it once, at its target.
    QWidget *target = QApplication::focusWidget();
    // Without a focused control in this window, the window acts as the target and only its own
    // menu is asked.
    if (!target || target->window() != m_window)
        target = m_window;
    if (widget != target)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Keypad keys carry an extra modifier that would defeat the exact comparison in itemFor: Ctrl
    // with the keypad 5 has to equal Ctrl+5. The keypad Enter still keeps its own key code, which
    // is why enterKeys lists two.
    const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence key(QKeyCombination(modifiers, Qt::Key(keyEvent->key())));
    QAction *action = itemFor(target, key);
    if (!action)
        return false;
    ui::Application::guard([action] { action->trigger(); });
    return true;
}

} // namespace talqo::lookup
