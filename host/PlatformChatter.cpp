/*
 * Filters Qt's messages on their way to standard error. Once installed, filter drops those that
 * isPlatformChatter recognises and hands the rest to previousHandler, or prints them itself when
 * there is none.
 */
#include "PlatformChatter.h"

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talqo::host {

namespace {

QtMessageHandler previousHandler = nullptr;

void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A fatal message is passed on even when its text looks like a notice, so the reason for an
    // abort stays visible.
    if (type != QtFatalMsg && isPlatformChatter(context.category, message.toUtf8().constData()))
        return;
    if (previousHandler) {
        previousHandler(type, context, message);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

bool isPlatformChatter(const char *category, const char *message)
{
    if (category && std::strncmp(category, "qt.qpa", 6) == 0)
        return true;
    const QByteArray text(message ? message : "");
    return text.contains("XDG_RUNTIME_DIR") || text.contains("propagateSizeHints()")
            || text.startsWith("This plugin does not support");
}

void keepPlatformChatterOffStderr()
{
    // Call this once: a second call would store filter as its own previousHandler, and it would
    // then call itself without end.
    previousHandler = qInstallMessageHandler(filter);
}

} // namespace talqo::host
