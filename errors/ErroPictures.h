#pragma once

#include <QPixmap>
#include <QSize>

namespace talqo::errors {

// The message window's two pictures, drawn in code: the background that covers the whole window
// (a navy panel on the left, a thin frame, white where the message stands) and the error icon
// above the message. Both have transparent parts, so what lies under them shows through.
class ErroPictures
{
public:
    static QPixmap background(const QSize &size);
    static QPixmap icon(const QSize &size);
};

} // namespace talqo::errors
