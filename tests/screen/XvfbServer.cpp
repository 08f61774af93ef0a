/*
 * Runs an Xvfb child process for the life of the object and points this process's DISPLAY at it.
 * The child reports its display number through a pipe, and the parent waits for that line before
 * it sets the variable. A stored pid above zero means there is a child to stop and reap.
 */
#include "XvfbServer.h"

#include <QByteArray>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long Xvfb may take to say which display it took.
constexpr int StartMilliseconds = 20000;

} // namespace

XvfbServer::~XvfbServer()
{
    // Without this check, kill would get -1 and signal every process it may reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Reaps the child so no zombie stays; a wait interrupted by a signal is repeated.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
}

bool XvfbServer::required()
{
    // Any non-empty value counts, even "0".
    return !qEnvironmentVariableIsEmpty("TALQO_REQUIRE_XVFB");
}

bool XvfbServer::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    // Both strings are built before the fork, so the child needs no allocation before execl.
    const QByteArray path = program.toLocal8Bit();
    const QByteArray displayFd = QByteArray::number(fds[1]);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        m_error = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        // The server goes with the test, however the test ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent pid
        // reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        ::fcntl(fds[1], F_SETFD, 0); // the one descriptor Xvfb inherits
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
        }
        // -displayfd: Xvfb picks a free display and writes its number there once it listens.
        ::execl(path.constData(), path.constData(), "-displayfd", displayFd.constData(), "-screen",
                "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    m_pid = pid;
    QByteArray number;
    pollfd wait {fds[0], POLLIN, 0};
    // The parent's write end is closed by now, so a child that exits early gives end of file
    // instead of a full wait. The number may arrive in pieces; the newline marks it complete, and
    // "12\n" becomes ":12".
    while (!number.endsWith('\n') && ::poll(&wait, 1, StartMilliseconds) > 0) {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, n);
    }
    ::close(fds[0]);
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb did not report a display");
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    qputenv("DISPLAY", m_display.toLocal8Bit());
    return true;
}
