/*
 * Puts a recording hook into MessageService for the object's lifetime; because each recorder
 * restores the hook it found, nested recorders must be destroyed in reverse order.
 */
#include "MessageRecorder.h"

#include <QStringList>

namespace talqo::ui {

MessageRecorder::MessageRecorder()
{
    m_previous = MessageService::setHook(
            [this](const MessageService::Message &message) { m_messages.append(message); });
}

MessageRecorder::~MessageRecorder()
{
    MessageService::setHook(std::move(m_previous));
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const auto &message : m_messages)
        result.append(message.text);
    return result;
}

} // namespace talqo::ui
