#pragma once

#include "Application.h"

#include <QWidget>

class QMenu;

namespace talqo::ui {
class SpeedButton;
}

namespace talqo::lookup {

class MenuKeyRouter;

// Root of the record-picking dialogs: a modal window that ends with a modal result, whose events
// and handlers run under Application::guard, with the white toolbar panel of the suite's windows
// and keys taken by context-menu items (MenuKeyRouter).
class LookupDialog : public QWidget
{
    Q_OBJECT
public:
    enum class ModalResult { None, OK, Cancel };

    explicit LookupDialog(QWidget *parent = nullptr);
    ~LookupDialog() override;

    ModalResult modalResult() const { return m_modalResult; }
    // A result other than None asks the window to close, which ends a modal show. While the show
    // handler runs the result is dropped, so that a dialog always opens.
    void setModalResult(ModalResult result);

    // Shows the dialog modally in a nested event loop; returns how it ended (the close box and a
    // hide from elsewhere count as Cancel).
    ModalResult showModal();

    MenuKeyRouter &menuKeys() const { return *m_menuKeys; }

    // Centred on the screen the first time it is shown (otherwise where the window system puts it).
    void setCentred(bool centred) { m_centred = centred; }

    // The toolbar buttons' look: flat, 65 pixels wide, bold navy caption.
    static ui::SpeedButton *toolButton(QWidget *toolBar, const char *name, const QString &caption,
                                       int left);
    static QWidget *whitePanel(QWidget *parent, const char *name);

protected:
    // Each time the window is shown.
    virtual void FormShow();
    // Before the window closes; clearing canClose keeps it open.
    virtual void FormCloseQuery(bool &canClose);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Binds a handler to a signal; the handler runs under Application::guard.
    template<typename Sender, typename Signal, typename Functor>
    QMetaObject::Connection on(const Sender *sender, Signal signal, Functor functor)
    {
        return ui::Application::connectGuarded(sender, signal, this, std::move(functor));
    }

    // A context-menu item bound to keys.
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption,
                      const QList<QKeySequence> &keys);

private:
    MenuKeyRouter *m_menuKeys;
    ModalResult m_modalResult = ModalResult::None;
    bool m_showing = false;
    bool m_centred = false;
    bool m_placed = false;
};

} // namespace talqo::lookup
