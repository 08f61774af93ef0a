#pragma once

#include <QString>

namespace talqo::data {

// Faults of the embedded database file itself (damaged, another program's, read-only, full, gone,
// unopenable, held locked by another program), as the engine raises them (ORA-01115, -01116,
// -01122, -01157, -01578, -01653, -16000, and ORA-00054 for the lock). The database cannot word
// them for the user (it may be unreadable, or lack the message), so they are worded here, in the
// suite's language: what is wrong and what to do.
class FileFaults
{
public:
    // The text for the user when the raw message (an ORA- text) is such a fault; empty otherwise.
    static QString userText(const QString &rawMessage);
};

} // namespace talqo::data
