#include "KeyPreview.h"

#include "Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace talqo::ui {

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    // Key events go to the focused control first; only an application filter sees them earlier.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    // A key that the control ignores travels on to its parents; preview it once, at its target.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != m_window)
        target = m_window;
    if (widget != target)
        return false;
    bool consumed = false;
    if (!Application::guard([&] { consumed = m_handler(static_cast<QKeyEvent *>(event)); }))
        consumed = true;
    return consumed;
}

} // namespace talqo::ui
