#include "WorkProgress.h"

#include "EngineError.h"

namespace talqo::data {

namespace {

// Set and read on the GUI thread (the long work's and the interrupt's); atomic for safety.
std::atomic<WorkChannel *> runningChannel {nullptr};

} // namespace

void WorkChannel::setRunning(WorkChannel *channel)
{
    runningChannel = channel;
}

WorkChannel *WorkChannel::running()
{
    return runningChannel.load();
}

void WorkChannel::cancelRunning()
{
    if (WorkChannel *channel = runningChannel.load())
        channel->cancel();
}

void WorkProgress::report(qint64 done)
{
    if (!m_handler || m_reporting)
        return;
    m_reporting = true;
    try {
        m_handler(done);
    } catch (...) {
        m_reporting = false;
        throw;
    }
    m_reporting = false;
}

void WorkProgress::step(qint64 done)
{
    report(done);
    if (m_cancelRequested)
        throwCancelled();
}

void WorkProgress::throwCancelled()
{
    throw engine::EngineError(engine::ErrorCode::UserRequestedCancel,
                              QStringLiteral("user requested cancel of current operation"));
}

} // namespace talqo::data
