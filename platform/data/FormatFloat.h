#pragma once

#include "FormatSettings.h"

#include <QString>

namespace talqo::data {

// Formats a number with a display mask, the one formatter for grid display formats
// ("##,###,##0.000"), report masks ("#,0.000;-#,0.000") and footer summaries ("Total:,0").
//
// Mask language: up to three sections separated by ';' for positive, negative and zero values
// (an absent or empty section falls back to the first; with one section a negative value gets a
// leading '-'); '0' a digit always shown, '#' a digit shown when significant; the first '.' the
// decimal separator; a ',' before it turns on thousands grouping; text in quotes and any other
// character are copied. The value is rounded half away from zero to the mask's decimals; a value
// that rounds to zero is formatted as zero (no "-0"). Separators come from `settings`.
// An empty mask formats as FloatToStr does.
QString formatFloat(const QString &mask, double value,
                    const FormatSettings &settings = FormatSettings::current());

} // namespace talqo::data
