#pragma once

#include <QIcon>

namespace talqo::deboning {

// The small magnifying glass of the window's lookup buttons, drawn here so that it looks the same
// whatever icon theme the desktop has: a glass lens in a dark rim with a handle to the lower right.
class LupaIcon
{
public:
    // The picture at 16 × 16 pixels (and twice that for high-density screens).
    static QIcon icon();
    static QPixmap pixmap(int size, qreal devicePixelRatio = 1.0);
};

} // namespace talqo::deboning
