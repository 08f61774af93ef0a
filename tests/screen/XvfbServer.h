#pragma once

#include <QString>
#include <sys/types.h>

// A private virtual X server (Xvfb) for one test program, so that its windows go through a real X
// server: mapped, exposed, painted and flushed the way they are on a desk. Started before the
// application object, which then connects to it; stopped with this object, and by the kernel
// should the test die first.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts Xvfb and points DISPLAY at it; false, with the reason in error(), when Xvfb is not
    // installed or did not come up.
    bool start();
    bool isRunning() const { return m_pid > 0; }
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // Whether a missing server fails the tests instead of skipping them (TALQO_REQUIRE_XVFB, set
    // by CI).
    static bool required();

private:
    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};
