#pragma once

namespace talqo::host {

// Keeps the platform plug-in's notices ("QStandardPaths: XDG_RUNTIME_DIR not set…", "This plugin
// does not support propagateSizeHints()", the qt.qpa categories) off standard error, where a
// program's own messages and a script reading them expect nothing else. Every other message goes
// on to the handler installed before. Call first in main(), before the QApplication exists.
void keepPlatformChatterOffStderr();

// Whether a Qt message is such a notice.
bool isPlatformChatter(const char *category, const char *message);

} // namespace talqo::host
