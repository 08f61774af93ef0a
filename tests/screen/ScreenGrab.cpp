/*
 * Copies a window's pixels from the X server into a QImage, and judges whether a picture shows
 * painted content. The grab opens its own XCB connection, asks for the window's size, fetches the
 * image and checks its pixel layout before converting it row by row; a failed step returns a null
 * image. The judge takes the most frequent colour as background and counts the pixels far from it
 * in brightness. It needs no server, so it also works on images drawn in memory.
 */
#include "ScreenGrab.h"

#include <QHash>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The connection pointer matches the first overload exactly; replies convert to void * and go to
// free, because XCB hands them over as malloc'd blocks.
struct Closer
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    void operator()(void *reply) const { std::free(reply); }
};

int luminance(QRgb pixel)
{
    return qGray(pixel);
}

} // namespace

QImage ScreenGrab::window(unsigned long windowId, QString *error)
{
    auto fail = [error](const QString &why) {
        // Written only on failure: after a successful grab the caller's string keeps its old text.
        if (error)
            *error = why;
        return QImage();
    };
    // The null name means the display in DISPLAY. xcb_connect returns an object even on failure,
    // which still has to be disconnected, hence the owner before the error check.
    std::unique_ptr<xcb_connection_t, Closer> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return fail(QStringLiteral("no connection to the X server"));
    xcb_connection_t *c = connection.get();
    const auto window = xcb_window_t(windowId);

    std::unique_ptr<xcb_get_geometry_reply_t, Closer> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return fail(QStringLiteral("no window 0x%1 on the server").arg(windowId, 0, 16));
    xcb_generic_error_t *failure = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, Closer> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                          geometry->height, ~0u),
            &failure));
    // A null reply may come without an error object, as when the connection breaks; the code is
    // then 0.
    if (!image) {
        const int code = failure ? failure->error_code : 0;
        std::free(failure);
        return fail(QStringLiteral("GetImage of window 0x%1 failed (X error %2)")
                            .arg(windowId, 0, 16)
                            .arg(code));
    }

    // The bits a pixel takes for the window's depth, from the server's pixmap formats.
    int bitsPerPixel = 0;
    const xcb_setup_t *setup = xcb_get_setup(c);
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == image->depth)
            bitsPerPixel = formats.data->bits_per_pixel;
    }
    if (image->depth < 24 || bitsPerPixel != 32
        || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return fail(QStringLiteral("a window of depth %1, %2 bits a pixel: not read here")
                            .arg(image->depth)
                            .arg(bitsPerPixel));
    const int width = geometry->width;
    const int height = geometry->height;
    const int length = xcb_get_image_data_length(image.get());
    if (length < width * height * 4)
        return fail(QStringLiteral("GetImage returned %1 bytes for %2 x %3 pixels")
                            .arg(length)
                            .arg(width)
                            .arg(height));
    // 32-bit pixels, least significant byte first: blue, green, red, unused (or alpha).
    const uint8_t *data = xcb_get_image_data(image.get());
    QImage result(width, height, QImage::Format_RGB32);
    // Taken from the reply rather than from the width, so padding at a row's end is skipped: 20000
    // bytes over 50 rows give 400 a row.
    const int stride = length / height;
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = data + y * stride;
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    return result;
}

QString ScreenGrab::blankness(const QImage &image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return QStringLiteral("no image");
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[row[x] & 0xffffff];
    }
    if (counts.size() == 1)
        return QStringLiteral("all one colour (%1)")
                .arg(QColor(counts.constBegin().key()).name());
    QRgb background = 0;
    int most = 0;
    // Hash order is arbitrary, so between equally frequent colours the first one met becomes the
    // background.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    int contrasting = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // Grey 239 with a line of grey 220 differs by 19, under 96, and counts nothing; black on
        // the same grey differs by 239 and counts.
        if (std::abs(luminance(it.key()) - luminance(background)) >= TextContrast)
            contrasting += it.value();
    }
    if (contrasting < MinimumContrastPixels)
        return QStringLiteral("nothing stands out from the background %1 (%2 pixels of contrast,"
                              " %3 colours)")
                .arg(QColor(background).name())
                .arg(contrasting)
                .arg(counts.size());
    return QString();
}
