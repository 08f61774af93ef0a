/*
 * Builds the common frame of the tool windows: a white toolbar panel of fixed height above a
 * client area that takes the rest. The parts inside the panel are placed by hand, so an event
 * filter on it repeats their layout at each resize. Events pass through event(), which runs them
 * under the guard, and the first show centres the window. Derived windows put their controls into
 * clientArea() and their buttons on ToolBar1.
 */
#include "TF_Global_Form5.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace talqo::framework {

namespace {
constexpr int ToolBarPanelHeight = 37;
constexpr int TopStripHeight = 5;
constexpr int ToolBarHeight = 30;
constexpr int BevelHeight = 3;

QWidget *whitePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    // A plain child widget paints no background of its own, so without this the white palette
    // colour would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}
} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Sets both the minimum and the maximum size; a resizable derived window must lift both.
    setFixedSize(398, 210);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Panel_ToolBar = whitePanel(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(ToolBarPanelHeight);
    Panel_TopToolBar = whitePanel(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    ToolBar1 = whitePanel(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Panel_Separator_1 = whitePanel(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setGeometry(0, 0, 1, ToolBarHeight);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    // Needed because no layout manages the panel's children; the window's own layout resizes just
    // the panel.
    Panel_ToolBar->installEventFilter(this);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_clientArea, 1);

    // A window with a parent is left to that parent; one without is handed to the application
    // object, if there is one.
    if (!parent && ui::Application::instance())
        ui::Application::instance()->adoptWindow(this);
}

QFont TF_Global_Form5::windowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text in step with the fixed pixel sizes of the toolbar and its
    // buttons.
    font.setPixelSize(11);
    return font;
}

QFont TF_Global_Form5::buttonFont()
{
    QFont font = windowFont();
    font.setBold(true);
    return font;
}

bool TF_Global_Form5::event(QEvent *event)
{
    bool handled = false;
    // When the guard reports a failure, the event counts as handled, so that Qt does not offer it
    // to anyone else.
    if (!ui::Application::guard([&] { handled = QWidget::event(event); }))
        return true;
    return handled;
}

bool TF_Global_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel_ToolBar && event->type() == QEvent::Resize)
        layoutToolBarPanel();
    return QWidget::eventFilter(watched, event);
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Neither that nor a later show may move a window the user has already placed.
    if (m_placed || event->spontaneous())
        return;
    // Centred on the screen the first time it is shown.
    m_placed = true;
    if (QScreen *screen = this->screen()) {
        // The frame geometry includes the title bar and borders, and move() positions that same
        // frame, so the whole window is centred.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TF_Global_Form5::layoutToolBarPanel()
{
    const int width = Panel_ToolBar->width();
    Panel_TopToolBar->setGeometry(0, 0, width, TopStripHeight);
    ToolBar1->setGeometry(0, TopStripHeight, width, ToolBarHeight);
    // The toolbar covers rows 5 to 34 and the bevel starts at 37 - 3 = 34, so they share one row;
    // raise() keeps the bevel on top there.
    Bevel_Panel->setGeometry(0, ToolBarPanelHeight - BevelHeight, width, BevelHeight);
    Bevel_Panel->raise();
}

} // namespace talqo::framework
