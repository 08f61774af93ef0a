/*
 * Formats a number by a display mask. formatFloat splits the mask into sections, picks one by the
 * value's sign, reads its shape, rounds the value to the section's decimals and has render() fill
 * the placeholders. Rounding works on decimal text rather than on the binary double, so results
 * match the number as written. readMaskSection and render walk a section by the same rules for
 * quotes, points and placeholders; a change to one must be made in the other, or digits land in
 * the wrong places.
 */
#include "FormatFloat.h"

#include "Variant.h"

#include <QStringList>
#include <cmath>

namespace talqo::data {

namespace {

// The magnitude's decimal digits rounded half away from zero to `decimals` places, taken from
// its 15 significant digits so that 2.675 rounds as written.
struct Digits
{
    QString integer; // no leading zeros; empty for zero
    QString fraction; // exactly `decimals` digits
    bool isZero() const
    {
        return integer.isEmpty() && fraction.count(QLatin1Char('0')) == fraction.size();
    }
};

Digits roundedDigits(double magnitude, int decimals)
{
    Digits d;
    if (magnitude == 0.0) {
        d.fraction = QString(decimals, QLatin1Char('0'));
        return d;
    }
    // Fourteen decimals in exponent form give 15 significant digits. For 2.675 with 2 decimals the
    // digits are 2675 and zeros, point is 1 and keep is 3; the digit at index 3 is 5, so 267
    // becomes 268, read as 2.68.
    const QString e = QString::number(magnitude, 'e', 14);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    int point = e.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (point <= 0) {
        // Zeros are put in front so that one integer digit exists. For 0.05 the exponent is -2 and
        // point is -1; two zeros give 005..., read as 0.05 with point 1.
        digits.prepend(QString(1 - point, QLatin1Char('0')));
        point = 1;
    }
    const int keep = point + decimals;
    if (digits.size() < keep)
        digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    if (digits.size() > keep) {
        const bool roundUp = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        for (int i = keep - 1; roundUp && i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                // The carry ran past the first digit, so the number gains an integer place: 9.99
                // to one decimal goes from 99 to 100, and point moves from 1 to 2, giving 10.0.
                if (i == 0) {
                    digits.prepend(QLatin1Char('1'));
                    ++point;
                }
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
    }
    d.integer = digits.left(point);
    // Leaves the integer part empty for values below 1; a shown zero comes from the mask's
    // minIntDigits.
    while (d.integer.startsWith(QLatin1Char('0')))
        d.integer.remove(0, 1);
    d.fraction = digits.mid(point);
    return d;
}

// Writes the digits into the section's placeholders, copying its literal text.
QString render(const QString &section, const MaskSection &shape, Digits digits,
               const FormatSettings &settings)
{
    QString integer = digits.integer.rightJustified(shape.minIntDigits, QLatin1Char('0'));
    QString fraction = digits.fraction;
    // Drops trailing zeros that only '#' places would show, down to the last '0' place: 1.50 under
    // "0.0#" becomes 1.5.
    while (fraction.size() > shape.minDecDigits && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    const int n = int(integer.size());
    // Digits beyond the integer placeholders. They are written at the first placeholder or at the
    // point, so a short mask never cuts a number. Negative when the mask has more places than
    // digits.
    const int excess = n - shape.intPlaceholders;
    QString out;
    auto emitIntDigit = [&](int index) {
        out += integer.at(index);
        const int remaining = n - 1 - index;
        // Separators follow the digits still to come, not where the ',' stands in the mask. A null
        // separator turns grouping off.
        if (shape.grouping && remaining > 0 && remaining % 3 == 0
            && !settings.thousandSeparator.isNull())
            out += settings.thousandSeparator;
    };
    bool integerDone = false;
    auto emitExcess = [&]() {
        if (integerDone)
            return;
        integerDone = true;
        for (int i = 0; i < excess; ++i)
            emitIntDigit(i);
    };

    int intSeen = 0;
    int decSeen = 0;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (isMaskQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            if (afterPoint)
                continue;
            // Needed for a mask with no integer placeholders: 12.5 under ".00" still writes its 12
            // before the point.
            emitExcess();
            afterPoint = true;
            // With all decimals trimmed the separator goes too, so 3 under "0.##" is "3".
            if (!fraction.isEmpty())
                out += settings.decimalSeparator;
        } else if (c == QLatin1Char(',')) {
            continue;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (decSeen < fraction.size())
                    out += fraction.at(decSeen);
                ++decSeen;
            } else {
                emitExcess();
                // Lines the placeholders up with the last digits. For 1234567 under "#,##0", n is
                // 7 with 4 places: the first placeholder writes the 3 excess digits and then index
                // 3. A negative index is a '#' with no digit to show.
                const int index = n - (shape.intPlaceholders - intSeen);
                if (index >= 0)
                    emitIntDigit(index);
                ++intSeen;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool isMaskQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Quote marks stay in the sections, since readMaskSection and render still need them to tell
// literal text from placeholders. The list has at least one section, even for an empty mask.
QStringList maskSections(const QString &mask)
{
    QStringList sections {QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isMaskQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

MaskSection readMaskSection(const QString &section)
{
    MaskSection shape;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            // Only the mark that opened the text closes it, so an apostrophe inside double quotes
            // is plain text.
            if (c == quote)
                quote = QChar();
        } else if (isMaskQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                shape.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++shape.decPlaceholders;
                // Overwritten at each '0', so the last one counts: "0.0#0#" gives 3, and the '#'
                // before that '0' is always shown as well.
                if (c == QLatin1Char('0'))
                    shape.minDecDigits = shape.decPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = shape.intPlaceholders;
                ++shape.intPlaceholders;
            }
        }
    }
    // "#,##0" has 4 places with the first '0' at index 3, so 1 digit is always shown; "0##" gives
    // 3.
    if (firstZero >= 0)
        shape.minIntDigits = shape.intPlaceholders - firstZero;
    return shape;
}

QString formatFloat(const QString &mask, double value, const FormatSettings &settings)
{
    if (mask.isEmpty() || std::isnan(value) || std::isinf(value))
        return floatToString(value, 15, settings);

    const QStringList sections = maskSections(mask);
    auto sectionFor = [&](int index) {
        return index < sections.size() && !sections.at(index).isEmpty() ? index : 0;
    };

    int index = value > 0 ? 0 : value < 0 ? sectionFor(1) : sectionFor(2);
    MaskSection shape = readMaskSection(sections.at(index));
    Digits digits = roundedDigits(std::fabs(value), shape.decPlaceholders);
    bool negative = value < 0;
    if (value != 0 && digits.isZero()) {
        // Too small for the mask: shown as zero, with the zero section when there is one.
        negative = false;
        // The section is chosen again and its shape reread, as the zero section may have other
        // decimals. -0.004 under "0.00" ends here and shows as 0,00 with no sign.
        index = sectionFor(2);
        shape = readMaskSection(sections.at(index));
        digits = roundedDigits(0.0, shape.decPlaceholders);
    }
    QString out = render(sections.at(index), shape, digits, settings);
    // A negative section of its own supplies its sign as literal text: -1.5 gives (1,5) under
    // "0.0;(0.0)", but -1,5 under "0.0" alone.
    if (negative && index == 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace talqo::data
