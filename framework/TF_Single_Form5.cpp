/*
 * Turns the fixed-size base window into a resizable one that closes from a button, a context menu
 * or Esc, and lets Enter move on like Tab. The three ways of closing meet in B_Sair: Esc triggers
 * Sair1, Sair1 clicks the button, and the button's handler closes the window. Key presses arrive
 * through previewKey, which passes characters to FormKeyPress. The Form hooks mark the window's
 * life: FormShow runs from showEvent and FormDestroy from the deferred deletion, while FormCreate
 * has to be called by whoever builds the window.
 */
#include "TF_Single_Form5.h"

#include "EnterAsTab.h"
#include "KeyPreview.h"
#include "SpeedButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>

namespace talqo::framework {

namespace {
constexpr int ButtonWidth = 65;
constexpr int ButtonHeight = 26;
constexpr int ButtonTop = 2;
} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Lifts the fixed size set by the base constructor; resize() alone would stay bound to it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = new ui::SpeedButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    placeToolButton(B_Sair, 1);
    on(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // so that its shortcut works anywhere in the window
    on(Sair1, &QAction::triggered, [this] { Sair1Click(); });
    // Makes Qt emit the signal instead of handling the menu itself. The position comes in the
    // window's coordinates, but popup() wants screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    on(this, &QWidget::customContextMenuRequested,
       [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    new ui::KeyPreview(this, [this](QKeyEvent *event) { return previewKey(event); });
}

void TF_Single_Form5::placeToolButton(ui::SpeedButton *button, int left)
{
    button->setFont(buttonFont());
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    button->setPalette(palette);
    button->setFlat(true);
    button->setGeometry(left, ButtonTop, ButtonWidth, ButtonHeight);
}

// Not called by the constructor, where a virtual call would not reach a derived override. Handling
// pending events here means that other handlers may run before a derived FormCreate continues
// after this call.
void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow()
{
}

void TF_Single_Form5::FormDestroy()
{
}

// The key is passed by reference: setting it to null tells previewKey that it was used up.
// Characters other than 13 are left alone.
void TF_Single_Form5::FormKeyPress(QChar &key)
{
    if (key != QChar(13))
        return;
    QWidget *focused = focusWidget();
    switch (ui::EnterAsTab::targetOf(focused)) {
    case ui::EnterAsTab::Target::NextControl:
        key = QChar();
        ui::EnterAsTab::focusNextControl(this);
        break;
    case ui::EnterAsTab::Target::GridColumn:
        // The key is not swallowed: the grid gets it too.
        for (QWidget *w = focused; w && w != this; w = w->parentWidget()) {
            if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
                ui::EnterAsTab::moveToNextColumn(grid);
                break;
            }
        }
        break;
    case ui::EnterAsTab::Target::Ordinary:
        break;
    }
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // Going through the button means that Esc and the menu do nothing while B_Sair is disabled.
    B_Sair->click();
}

bool TF_Single_Form5::event(QEvent *event)
{
    // Sent for deleteLater(), while the derived object is still whole, so overrides of FormDestroy
    // are reached; a direct delete does not pass here. The guard keeps an exception from stopping
    // the deletion itself.
    if (event->type() == QEvent::DeferredDelete)
        ui::Application::guard([this] { FormDestroy(); });
    return TF_Global_Form5::event(event);
}

void TF_Single_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // Runs at each show made by the program, after the base has placed the window, but not when
    // the window system restores it.
    if (!event->spontaneous())
        FormShow();
}

bool TF_Single_Form5::previewKey(QKeyEvent *event)
{
    // Esc belongs to Sair1 whichever control has the focus, even one that claims the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        return true;
    }
    QChar key;
    if (ui::EnterAsTab::isEnter(event))
        key = QChar(13);
    else if (event->text().size() == 1)
        key = event->text().at(0);
    // Keys that give no single character, such as arrows or function keys, go on to the focused
    // control untouched.
    if (key.isNull())
        return false;
    FormKeyPress(key);
    // True when FormKeyPress cleared the key, as it does for an Enter that moved to the next
    // control; the control then does not get it.
    return key.isNull();
}

} // namespace talqo::framework
