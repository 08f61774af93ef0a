#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal window of type T to come up: polls for it, runs `steps` on it once it is
// shown and closes it afterwards, whatever the steps did. When none has come up within `waitMs`
// the polling stops, so the action that should have opened it returns and the test fails on
// handled(). Create it before the action that opens the window.
template<typename T>
class ModalHandler
{
public:
    explicit ModalHandler(std::function<void(T &)> steps, int waitMs = 10000)
        : m_steps(std::move(steps)), m_deadline(waitMs)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    bool handled() const { return m_handled; }

private:
    void poll()
    {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            if (m_deadline.hasExpired())
                m_timer.stop();
            return;
        }
        m_timer.stop();
        m_handled = true;
        QPointer<T> guard(window);
        m_steps(*window);
        if (!guard || !guard->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
            dialog->reject();
        else
            guard->close();
    }

    std::function<void(T &)> m_steps;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_handled = false;
};
