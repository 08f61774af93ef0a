#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// What the X server shows of a window, read back over a connection of its own (GetImage on the
// window), never through Qt's rendering: a window that Qt painted into its backing store but that
// never reached the screen reads back blank. One GetImage on the window itself, not xwd: where
// several windows with their own colormap overlap, xwd puts the area together from the windows
// it reads beneath the top one and can show a painted dialog as a black rectangle.
class ScreenGrab
{
public:
    // The window's pixels as the server has them; a null image, with the reason in `error`, when
    // the server refused (the window unmapped, for one).
    static QImage window(unsigned long windowId, QString *error = nullptr);

    // Why the image is no picture of a painted window, or empty when it is one: a painted window
    // has a background and, on it, text or frames that stand out from it (a luminance difference
    // that text on a background has: at least TextContrast out of 255) on at least
    // MinimumContrastPixels pixels. A window the server shows unpainted is all one colour.
    static QString blankness(const QImage &image);

    static constexpr int TextContrast = 96;
    static constexpr int MinimumContrastPixels = 20;
};
