#include "MessageLog.h"

#include "MessageService.h"
#include "ModalDisplay.h"

#include <QWidget>

#include <QFile>

namespace talqo::module {

namespace {
QString iconName(ui::MessageService::Icon icon)
{
    switch (icon) {
    case ui::MessageService::Icon::Error:
        return QStringLiteral("error");
    case ui::MessageService::Icon::Warning:
        return QStringLiteral("warning");
    case ui::MessageService::Icon::Information:
        break;
    }
    return QStringLiteral("information");
}
} // namespace

QString MessageLog::escaped(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            result += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            result += c;
    }
    return result;
}

bool MessageLog::installFromEnvironment()
{
    const QString path = qEnvironmentVariable(Variable);
    if (path.isEmpty())
        return false;
    ui::MessageService::setHook([path](const ui::MessageService::Message &message) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString line = iconName(message.icon) + QLatin1Char('\t') + escaped(message.title)
                + QLatin1Char('\t') + escaped(message.text) + QLatin1Char('\n');
        file.write(line.toUtf8());
    });
    // The error handler's windows are answered at once too: one error line each, titled as the
    // window, with the message it shows or the listing's rows.
    errors::ModalDisplay::setHook([](QWidget *window, const QString &content) {
        ui::MessageService::show(ui::MessageService::Icon::Error, content, window->windowTitle());
    });
    return true;
}

} // namespace talqo::module
