#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace talqo::data {

// What long work runs on, as whoever watches it sees it (ui::LongWork): the work tells a handler
// how far it has got, now and then, and can be asked to stop, after which it ends with ORA-01013
// ("user requested cancel of current operation"). A database handle serves as one (ui::LongWork
// adapts it): its statements report the rows read and stop through the engine's interrupt or the
// server's cancel request. WorkProgress is the one for work done in this process, a report laid
// out or a file written.
class WorkChannel
{
public:
    using ProgressHandler = std::function<void(qint64 done)>;

    virtual ~WorkChannel() = default;

    // Called on the work's thread while the work runs; may process events.
    virtual void setProgressHandler(ProgressHandler handler) = 0;
    // Safe from any thread and from the progress handler.
    virtual void cancel() = 0;
    virtual bool isCancelRequested() const = 0;
    virtual void clearCancel() = 0;

    // The channel of the long work running in this process, if any (set by whoever runs it), and
    // a cancel of that work: what a program's interrupt (SIGINT) asks for, whatever the work is.
    static void setRunning(WorkChannel *channel);
    static WorkChannel *running();
    static void cancelRunning();
};

// Progress and cancel for work done in this process. The work calls step() at a cheap interval
// (a page laid out, a few hundred rows written): the handler gets the figure, and a cancel asked
// since throws ORA-01013 from there, at a point where the work can stop cleanly.
class WorkProgress : public WorkChannel
{
public:
    void setProgressHandler(ProgressHandler handler) override { m_handler = std::move(handler); }
    void cancel() override { m_cancelRequested = true; }
    bool isCancelRequested() const override { return m_cancelRequested.load(); }
    void clearCancel() override { m_cancelRequested = false; }

    // Reports `done`, then throws engine::EngineError ORA-01013 when a cancel was asked.
    void step(qint64 done);
    // Reports `done` only: for work that must finish a step before it can stop (it asks
    // isCancelRequested() itself).
    void report(qint64 done);

    // The error a cancelled work ends with.
    [[noreturn]] static void throwCancelled();

private:
    ProgressHandler m_handler;
    std::atomic<bool> m_cancelRequested {false};
    bool m_reporting = false; // the handler runs: a step from inside it is not reported again
};

} // namespace talqo::data
