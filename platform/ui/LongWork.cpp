#include "LongWork.h"

#include "Abort.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "FormatFloat.h"
#include "WorkProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace talqo::ui {

namespace {

int showAfter = 500;
int pumpEvery = 40;
int running = 0;
bool pumping = false; // events are being processed from a progress call

// Raised by the work when it was stopped: the engine's interrupt, the server's cancel.
bool isCancelError(const engine::EngineError &error)
{
    return error.code() == engine::ErrorCode::UserRequestedCancel;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A database handle as the channel of long work: its statements report the rows read and stop
// through its cancel (the engine's interrupt, the server's cancel request).
class HandleChannel : public data::WorkChannel
{
public:
    explicit HandleChannel(data::DatabaseHandle &handle) : m_handle(handle) { }
    void setProgressHandler(ProgressHandler handler) override
    {
        m_handle.setProgressHandler(std::move(handler));
    }
    void cancel() override { m_handle.cancel(); }
    bool isCancelRequested() const override { return m_handle.isCancelRequested(); }
    void clearCancel() override { m_handle.clearCancel(); }

private:
    data::DatabaseHandle &m_handle;
};

} // namespace

LongWork::LongWork(QWidget *window, data::WorkChannel &channel)
    : m_window(window), m_channel(channel), m_progressText(&LongWork::progressText)
{
}

LongWork::LongWork(QWidget *window, data::DatabaseHandle &handle)
    : m_window(window),
      m_ownChannel(std::make_unique<HandleChannel>(handle)),
      m_channel(*m_ownChannel),
      m_progressText(&LongWork::progressText)
{
}

void LongWork::setProgressText(ProgressText text)
{
    m_progressText = text ? std::move(text) : ProgressText(&LongWork::progressText);
}

LongWork::~LongWork()
{
    delete m_panel;
}

bool LongWork::isRunning()
{
    return running > 0;
}

void LongWork::setTimings(int showAfterMs, int pumpEveryMs)
{
    showAfter = showAfterMs;
    pumpEvery = pumpEveryMs;
}

QWidget *LongWork::panel() const
{
    return m_panel;
}

QString LongWork::elapsedText(qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    return QStringLiteral("%1:%2")
            .arg(seconds / 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString LongWork::countText(qint64 count)
{
    return data::formatFloat(QStringLiteral("#,##0"), double(count));
}

QString LongWork::progressText(qint64 rows, qint64 elapsedMs)
{
    return QStringLiteral("Pesquisando... %1 linhas lidas, %2")
            .arg(countText(rows), elapsedText(elapsedMs));
}

LongWork::Outcome LongWork::run(QWidget *window, data::Database &database,
                                const std::function<void()> &work)
{
    if (!database.isConnected())
        database.open();
    LongWork longWork(window, *database.handle());
    return longWork.run(work);
}

LongWork::Outcome LongWork::run(QWidget *window, const OwnWork &work, ProgressText text)
{
    data::WorkProgress progress;
    if (running > 0 && !pumping) {
        // Part of the running work: its cancel stops this one too.
        data::WorkChannel *outer = data::WorkChannel::running();
        if (outer && outer != &progress) {
            progress.setProgressHandler([outer, &progress](qint64) {
                if (outer->isCancelRequested())
                    progress.cancel();
            });
        }
        work(progress);
        return Outcome::Finished;
    }
    LongWork longWork(window, progress);
    longWork.setProgressText(std::move(text));
    return longWork.run([&] { work(progress); });
}

LongWork::Outcome LongWork::run(const std::function<void()> &work)
{
    if (running > 0) {
        // From an event processed under running work the connection is busy: refused. From the
        // work itself (a search that runs another), it is part of that work.
        if (pumping)
            throw Abort();
        work();
        return Outcome::Finished;
    }
    ++running;
    m_cancelledByUser = false;
    m_closeRequested = false;
    m_rows = 0;
    m_channel.clearCancel();
    m_channel.setProgressHandler([this](qint64 rows) { progress(rows); });
    data::WorkChannel::setRunning(&m_channel);
    qApp->installEventFilter(this);
    m_elapsed.start();
    m_sincePump.start();

    // Whatever happens, the window gets its input back and the channel forgets this work.
    const auto end = [this] {
        qApp->removeEventFilter(this);
        m_channel.setProgressHandler({});
        m_channel.clearCancel();
        data::WorkChannel::setRunning(nullptr);
        if (m_panel)
            m_panel->hide();
        --running;
        if (m_closeRequested && m_window)
            QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
    };
    try {
        work();
    } catch (const engine::EngineError &error) {
        // Stopped by this client (the user here, or whoever else called the handle's cancel) and
        // not by the server's own doing, which the user must hear of.
        const bool cancelled
                = isCancelError(error) && (m_cancelledByUser || m_channel.isCancelRequested());
        end();
        if (cancelled)
            return Outcome::Cancelled;
        throw;
    } catch (...) {
        end();
        throw;
    }
    end();
    return Outcome::Finished;
}

void LongWork::progress(qint64 rows)
{
    m_rows = rows;
    if (m_sincePump.elapsed() < pumpEvery)
        return;
    if (m_elapsed.elapsed() >= showAfter && m_window) {
        if (!m_panel || !m_panel->isVisible())
            showPanel();
        if (!m_cancelledByUser)
            m_text->setText(m_progressText(m_rows, m_elapsed.elapsed()));
    }
    pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping = false;
    m_sincePump.restart();
}

void LongWork::showPanel()
{
    if (!m_panel) {
        m_panel = new QFrame(m_window);
        m_panel->setObjectName(QStringLiteral("longWorkPanel"));
        static_cast<QFrame *>(m_panel)->setFrameShape(QFrame::StyledPanel);
        m_panel->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(m_panel);
        m_text = new QLabel(m_panel);
        m_text->setObjectName(QStringLiteral("longWorkText"));
        m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_panel);
        m_cancel->setObjectName(QStringLiteral("longWorkCancel"));
        layout->addWidget(m_text, 1);
        layout->addWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, this, [this] { cancelByUser(); });
    }
    const int width = qMin(420, m_window->width());
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry((m_window->width() - width) / 2, m_window->height() - height - 8, width, height);
    m_panel->show();
    m_panel->raise();
}

void LongWork::cancelByUser()
{
    m_cancelledByUser = true;
    m_channel.cancel();
    if (m_text)
        m_text->setText(QStringLiteral("Cancelando..."));
}

bool LongWork::isOnPanel(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o == m_panel)
            return m_panel != nullptr;
    }
    return false;
}

bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        // Nothing closes under running work; the window asked to close goes once it stopped.
        if (watched == m_window)
            m_closeRequested = true;
        cancelByUser();
        event->ignore();
        return true;
    }
    if (!isInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelByUser();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepted: Esc then comes as a key press, which cancels, and never as the shortcut of a
        // window (an error window's or a dialog's Esc would otherwise take it, and be held back).
        event->accept();
        return true;
    }
    return !isOnPanel(watched);
}

} // namespace talqo::ui
