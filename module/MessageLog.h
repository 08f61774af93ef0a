#pragma once

#include <QString>

namespace talqo::module {

// Test and automation hook: when the environment variable TALQO_DESOSSA_MESSAGE_LOG names a file
// at the module's load, every message box of the module is answered with OK at once and appended
// to that file as one line "icon<TAB>title<TAB>text" (icon: error, warning or information;
// backslashes, tabs and line breaks in the text written as \\, \t and \n) instead of being shown.
// The error handler's windows are answered the same way: the message window as an error line
// titled "Mensagem" with the server's wording, the inconsistency listing as an error line titled
// "Inconsistências Contábeis" with its rows.
class MessageLog
{
public:
    static constexpr char Variable[] = "TALQO_DESOSSA_MESSAGE_LOG";

    // Installs the hook when the variable is set; returns whether it did.
    static bool installFromEnvironment();
    static QString escaped(const QString &text);
};

} // namespace talqo::module
