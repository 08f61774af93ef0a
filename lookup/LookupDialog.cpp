/*
 * Runs a modal dialog whose outcome is m_modalResult. showModal clears it and blocks;
 * setModalResult or the close box leads to closeEvent, which asks FormCloseQuery and either lets
 * the window go or clears the result again. Showing runs FormShow, and handlers run under
 * Application::guard.
 */
#include "LookupDialog.h"

#include "MenuKeyRouter.h"
#include "SpeedButton.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>

namespace talqo::lookup {

LookupDialog::LookupDialog(QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_menuKeys(new MenuKeyRouter(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pesquisa "));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::setModalResult(ModalResult result)
{
    if (m_showing)
        return;
    // Stored before close(), so that closeEvent finds a result and does not turn it into Cancel.
    m_modalResult = result;
    if (result != ModalResult::None)
        close();
}

LookupDialog::ModalResult LookupDialog::showModal()
{
    m_modalResult = ModalResult::None;
    ui::Application::showModal(this);
    // Still None when the window was hidden without a closeEvent.
    if (m_modalResult == ModalResult::None)
        m_modalResult = ModalResult::Cancel;
    return m_modalResult;
}

ui::SpeedButton *LookupDialog::toolButton(QWidget *toolBar, const char *name,
                                          const QString &caption, int left)
{
    auto *button = new ui::SpeedButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    button->setPalette(palette);
    button->setGeometry(left, 2, 65, 26);
    return button;
}

QWidget *LookupDialog::whitePanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    // Without this a plain child widget does not paint its palette's Window colour.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

void LookupDialog::FormShow() { }

void LookupDialog::FormCloseQuery(bool &) { }

bool LookupDialog::event(QEvent *event)
{
    bool handled = false;
    // When guard returns false, handled may never have been set, so the event is reported as
    // handled.
    if (!ui::Application::guard([&] { handled = QWidget::event(event); }))
        return true;
    return handled;
}

void LookupDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not run FormShow again.
    if (event->spontaneous())
        return;
    if (m_centred && !m_placed) {
        m_placed = true;
        if (QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            // On an available area of 1920 by 1080 at the origin, a 400 by 300 frame lands at 760,
            // 390.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    m_showing = true;
    const bool done = ui::Application::guard([this] { FormShow(); });
    // Reset after guard returns, or later results would still be dropped.
    m_showing = false;
    Q_UNUSED(done);
}

void LookupDialog::closeEvent(QCloseEvent *event)
{
    // Set before FormCloseQuery runs, so that the handler can read how the dialog is ending.
    if (m_modalResult == ModalResult::None)
        m_modalResult = ModalResult::Cancel; // the close box
    bool canClose = true;
    if (!ui::Application::guard([&] { FormCloseQuery(canClose); }))
        canClose = false;
    if (canClose) {
        event->accept();
    } else {
        // A refused close forgets the result, so the next attempt starts afresh.
        m_modalResult = ModalResult::None;
        event->ignore();
    }
}

QAction *LookupDialog::menuItem(QMenu *menu, const char *name, const QString &caption,
                                const QList<QKeySequence> &keys)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // Qt itself triggers such a shortcut only while the menu has the focus; elsewhere in the
    // dialog the keys are left to the MenuKeyRouter.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

} // namespace talqo::lookup
