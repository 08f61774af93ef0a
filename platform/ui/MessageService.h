#pragma once

#include <QString>
#include <functional>

namespace talqo::ui {

// The one way the module shows a message box: an icon, a text and a single OK button.
// Tests replace the box by a hook that answers it (there is only OK) and records it.
class MessageService
{
public:
    enum class Icon { Error, Warning, Information };

    struct Message
    {
        Icon icon;
        QString title;
        QString text;
    };
    using Hook = std::function<void(const Message &)>;

    // Shows the box modally; returns when the user has pressed OK. An empty title takes the
    // icon's own ("Erro", "Aviso", "Informação").
    static void show(Icon icon, const QString &text, const QString &title = QString());
    static void error(const QString &text) { show(Icon::Error, text); }
    static void warning(const QString &text) { show(Icon::Warning, text); }
    static void information(const QString &text) { show(Icon::Information, text); }

    static QString defaultTitle(Icon icon);
    // Replaces the box (an empty hook restores it); returns the previous hook.
    static Hook setHook(Hook hook);
};

} // namespace talqo::ui
