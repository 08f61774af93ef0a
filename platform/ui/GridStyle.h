#pragma once

#include <QColor>
#include <QFont>
#include <optional>

namespace talqo::ui {

// A look for a part of the grid (a band header): what is not set keeps the grid's own look.
struct GridStyle
{
    std::optional<QFont> font;
    QColor textColor; // invalid: the palette's
    QColor color;     // background; invalid: the palette's
};

} // namespace talqo::ui
