#pragma once

#include "Application.h"

#include <QWidget>

class QFrame;

namespace talqo::framework {

// Root of the suite's tool windows: the look and the toolbar strip at the top.
//
// Every event the window receives runs under Application::guard, and handlers bound with on() do
// too, so an exception from any of its handlers reaches the module's exception handler.
class TF_Global_Form5 : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    // The window font: the suite's 11-pixel sans serif.
    static QFont windowFont();
    // The toolbar buttons' font: as the window's, bold.
    static QFont buttonFont();

    // The area below the toolbar panel, for the derived window's controls.
    QWidget *clientArea() const { return m_clientArea; }

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QWidget *Panel_Separator_1;
    QFrame *Bevel_Panel;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Binds a handler to a signal; the handler runs under Application::guard.
    template<typename Sender, typename Signal, typename Functor>
    QMetaObject::Connection on(const Sender *sender, Signal signal, Functor functor)
    {
        return ui::Application::connectGuarded(sender, signal, this, std::move(functor));
    }

private:
    void layoutToolBarPanel();

    QWidget *m_clientArea;
    bool m_placed = false;
};

} // namespace talqo::framework
