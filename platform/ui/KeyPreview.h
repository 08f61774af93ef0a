#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace talqo::ui {

// Key preview: the window sees every key press before its focused control does.
// The handler runs under Application::guard and returns true when it consumed the key.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent *event)>;

    // Lives as long as the window (its parent).
    KeyPreview(QWidget *window, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
};

} // namespace talqo::ui
