#pragma once

#include "FormatSettings.h"

#include <QString>
#include <QStringList>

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

// How formatFloat reads a mask, for whoever writes the same format in another language (a
// spreadsheet's number format): the sections at ';' outside quoted text, and what one section
// asks of the number. Quotes are ' and ".
struct MaskSection
{
    int intPlaceholders = 0; // '0' and '#' before the point
    int minIntDigits = 0;    // integer places always shown: every place from the first '0' on
    int decPlaceholders = 0; // '0' and '#' after the point
    int minDecDigits = 0;    // decimals always shown: up to the last '0'
    bool grouping = false;   // a ',' before the point
};
QStringList maskSections(const QString &mask);
MaskSection readMaskSection(const QString &section);
bool isMaskQuote(QChar c);

} // namespace talqo::data
