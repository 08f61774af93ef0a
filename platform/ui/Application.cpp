/*
 * Keeps the module's windows, runs modal ones in a nested event loop and turns escaped exceptions
 * into messages. Windows are held through guarded pointers, so one freed elsewhere reads as null
 * here instead of dangling. An exception goes to the installed handler first, and the plain error
 * box is the fallback when there is none or it fails.
 */
#include "Application.h"

#include "MessageService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace talqo::ui {

namespace {
Application *s_instance = nullptr;

// Ends a nested loop when the watched window is hidden or destroyed.
class ModalWatcher : public QObject
{
public:
    ModalWatcher(QWidget *window, QEventLoop *loop)
        : m_loop(loop)
    {
        window->installEventFilter(this);
        // A window can be destroyed without a hide event reaching the filter, so destruction ends
        // the loop too.
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};
} // namespace

Application::Application(QObject *parent)
    : QObject(parent)
{
    s_instance = this;
}

Application::~Application()
{
    // Freeing a window runs its release code, which may change m_windows, so the loop walks a
    // copy.
    const auto windows = m_windows;
    for (const auto &window : windows) {
        if (window)
            freeNow(window);
    }
    if (s_instance == this)
        s_instance = nullptr;
}

Application *Application::instance()
{
    return s_instance;
}

void Application::setExceptionHandler(ExceptionHandler handler)
{
    m_handler = std::move(handler);
}

void Application::adoptWindow(QWidget *window)
{
    // Entries of windows already destroyed read as null and are dropped here, so the list does not
    // grow with them.
    m_windows.removeAll(nullptr);
    if (window && !m_windows.contains(window))
        m_windows.append(window);
}

QList<QWidget *> Application::windows() const
{
    QList<QWidget *> result;
    for (const auto &window : m_windows) {
        if (window)
            result.append(window);
    }
    return result;
}

void Application::showModal(QWidget *window)
{
    // The window may be freed while the nested loop runs, so it is touched afterwards only through
    // this pointer.
    QPointer<QWidget> guarded(window);
    const Qt::WindowModality previous = window->windowModality();
    // Qt applies a new modality only when the window is next shown. Hiding comes before the
    // watcher is installed, so this hide does not count as closing.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    ModalWatcher watcher(window, &loop);
    window->show();
    // Code run by show() may already have hidden or freed the window. A quit sent before exec() is
    // lost, so entering the loop then would wait for a hide that has already happened.
    if (guarded && guarded->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guarded) {
        guarded->removeEventFilter(&watcher);
        guarded->setWindowModality(previous);
    }
}

void Application::releaseLater(QObject *object)
{
    if (object)
        object->deleteLater();
}

void Application::freeNow(QObject *object)
{
    if (!object)
        return;
    object->deleteLater();
    QCoreApplication::sendPostedEvents(object, QEvent::DeferredDelete);
}

void Application::handleException(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const Abort &) {
        // Silent: the action has already shown its message.
    } catch (const std::exception &e) {
        Application *app = instance();
        if (app && app->m_handler) {
            try {
                app->m_handler(e);
                return;
            } catch (const Abort &) {
                return;
            } catch (const std::exception &inner) {
                // The handler itself failed: its failure must not escape; show both raw texts.
                reportDefault(messageOf(e) + QLatin1Char('\n') + messageOf(inner));
                return;
            } catch (...) {
            }
        }
        // Reached without an application or handler, or when the handler threw something that is
        // not a std::exception.
        reportDefault(messageOf(e));
    } catch (...) {
        reportDefault(QStringLiteral("Exceção desconhecida."));
    }
}

QString Application::messageOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void Application::reportDefault(const QString &message) noexcept
{
    try {
        MessageService::error(message);
    } catch (...) {
        // A failing message hook has nowhere left to report to.
    }
}

} // namespace talqo::ui
