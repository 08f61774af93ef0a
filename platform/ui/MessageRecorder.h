#pragma once

#include "MessageService.h"

#include <QList>

namespace talqo::ui {

// For tests: while it lives, every message box is answered with OK at once and recorded.
// The previous hook comes back when it is destroyed.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<MessageService::Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<MessageService::Message> m_messages;
    MessageService::Hook m_previous;
};

} // namespace talqo::ui
