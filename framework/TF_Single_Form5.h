#pragma once

#include "TF_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace talqo::ui {
class SpeedButton;
}

namespace talqo::framework {

// A sizeable tool window with the close button and the keyboard rules of the suite: Enter moves to
// the next control (not in memos and data grids; in a plain grid it moves the column), Esc closes
// the window by the same road as B_Sair.
//
// The handlers are virtual: a derived window redefines one under the same name and calls the
// base's first. Create windows with Create<T>(), which runs FormCreate once the window is built.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    // Builds a window of the chain and runs its creation handler.
    template<typename Window, typename... Args>
    static Window *Create(Args &&...args)
    {
        auto *window = new Window(std::forward<Args>(args)...);
        TF_Single_Form5 *base = window;
        ui::Application::guard([base] { base->FormCreate(); });
        return window;
    }

    ui::SpeedButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    // Places a toolbar button of the chain's look at a left edge of ToolBar1.
    static void placeToolButton(ui::SpeedButton *button, int left);

protected:
    // Lets the application handle the window messages that are pending, once.
    virtual void FormCreate();
    // Each time the window is shown.
    virtual void FormShow();
    // When the window is released (deleteLater, or freed by the module's application object),
    // before any part of it is destroyed.
    virtual void FormDestroy();
    // A character key on its way to the focused control (key preview). Setting key to null
    // swallows it.
    virtual void FormKeyPress(QChar &key);
    // Closes the window through the normal close request, so that close handling runs.
    virtual void B_SairClick();
    // Performs a click on B_Sair.
    virtual void Sair1Click();

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool previewKey(QKeyEvent *event);
};

} // namespace talqo::framework
