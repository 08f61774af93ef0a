/*
 * Sends each message to the installed hook or, when there is none, to a modal Qt box. An empty
 * title is filled in first, so a hook receives the same title the user would see.
 */
#include "MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace talqo::ui {

namespace {
MessageService::Hook &hook()
{
    // Built on the first call, so a hook can be set even while other static objects are still
    // being constructed.
    static MessageService::Hook current;
    return current;
}

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Error:
        return QMessageBox::Critical;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void MessageService::show(Icon icon, const QString &text, const QString &title)
{
    const Message message{icon, title.isEmpty() ? defaultTitle(icon) : title, text};
    if (hook()) {
        // The hook stands in for the whole box: show() returns when it does.
        hook()(message);
        return;
    }
    QMessageBox box(boxIcon(icon), message.title, message.text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

QString MessageService::defaultTitle(Icon icon)
{
    switch (icon) {
    case Icon::Error:
        return QStringLiteral("Erro");
    case Icon::Warning:
        return QStringLiteral("Aviso");
    case Icon::Information:
        break;
    }
    return QStringLiteral("Informação");
}

MessageService::Hook MessageService::setHook(Hook newHook)
{
    return std::exchange(hook(), std::move(newHook));
}

} // namespace talqo::ui
