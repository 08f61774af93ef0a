#pragma once

#include "LongWork.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

// While it lives, long-work panels show at once and the event loop runs at every progress call.
struct ImmediateLongWork
{
    ImmediateLongWork() { talqo::ui::LongWork::setTimings(0, 0); }
    ~ImmediateLongWork() { talqo::ui::LongWork::setTimings(500, 40); }
    ImmediateLongWork(const ImmediateLongWork &) = delete;
    ImmediateLongWork &operator=(const ImmediateLongWork &) = delete;
};

// Cancels the long work running over `window` the `atShow`-th time it finds its panel shown (with
// ImmediateLongWork the panel shows at the work's first progress call, and each later call runs
// the event loop once): with the panel's "Cancelar" button or with Esc. Keeps the text the panel
// showed then. Create it before the action.
class PanelCanceller
{
public:
    enum class By { Button, Escape };

    explicit PanelCanceller(QWidget *window, By by = By::Button, int atShow = 1) : m_window(window)
    {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this, by, atShow] {
            if (m_cancelled || !m_window)
                return;
            auto *panel = m_window->findChild<QWidget *>(QStringLiteral("longWorkPanel"));
            if (!panel || !panel->isVisible() || ++m_shows < atShow)
                return;
            m_cancelled = true;
            if (auto *text = panel->findChild<QLabel *>(QStringLiteral("longWorkText")))
                m_text = text->text();
            if (by == By::Escape)
                QTest::keyClick(m_window, Qt::Key_Escape);
            else
                QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("longWorkCancel")),
                                  Qt::LeftButton);
        });
        m_poll.start();
    }

    bool cancelled() const { return m_cancelled; }
    const QString &text() const { return m_text; }

private:
    QPointer<QWidget> m_window;
    QTimer m_poll;
    bool m_cancelled = false;
    int m_shows = 0;
    QString m_text;
};
