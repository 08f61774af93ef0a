#pragma once

#include "Abort.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <concepts>
#include <exception>
#include <functional>

namespace talqo::ui {

// The module's application object, distinct from the host's QApplication.
//
// It owns the module's windows and holds the exception handler. Qt must never see an exception, so
// every event handler of the module's windows runs under guard(): an exception that escapes it goes
// to the handler, a silent Abort is dropped, and nothing reaches the event loop or the host.
class Application : public QObject
{
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception &error)>;

    explicit Application(QObject *parent = nullptr);
    // Frees the windows it still owns.
    ~Application() override;

    // The module's one instance, or none before it is created and after it is destroyed.
    static Application *instance();

    // Replaces the exception handler; an empty one restores the default (the raw message in an
    // error box).
    void setExceptionHandler(ExceptionHandler handler);
    bool hasCustomExceptionHandler() const { return bool(m_handler); }

    // Takes ownership of a top-level window: it is freed with the application unless freed before.
    void adoptWindow(QWidget *window);
    QList<QWidget *> windows() const;

    // Shows the window application-modal and runs a nested event loop until it is hidden or freed.
    static void showModal(QWidget *window);
    // Frees the object once the messages pending for it have been handled.
    static void releaseLater(QObject *object);
    // Frees the object now, through the same deferred-delete road, so that its release handling runs.
    static void freeNow(QObject *object);

    // Runs f; returns true when it completed. An exception that escapes f reaches the handler
    // (a silent Abort reaches nothing) and false is returned.
    template<typename F>
    static bool guard(F &&f) noexcept
    {
        try {
            std::forward<F>(f)();
            return true;
        } catch (...) {
            handleException(std::current_exception());
            return false;
        }
    }

    // Connects a signal to a functor that runs under guard(). The functor may take the signal's
    // arguments or fewer, as with QObject::connect.
    template<typename Sender, typename Signal, typename Functor>
    static QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal,
                                                  const QObject *context, Functor functor)
    {
        return QObject::connect(sender, signal, context,
                                [functor = std::move(functor)](auto &&...args) mutable
                                requires std::invocable<Functor &, decltype(args)...> {
                                    guard([&] { functor(std::forward<decltype(args)>(args)...); });
                                });
    }

    // Routes an exception caught at a handler's edge. Never throws.
    static void handleException(std::exception_ptr error) noexcept;
    // The raw message of an exception: its what() text read as UTF-8.
    static QString messageOf(const std::exception &error);

private:
    static void reportDefault(const QString &message) noexcept;

    ExceptionHandler m_handler;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace talqo::ui
