/*
 * Rewrites a display mask as a workbook number format, section by section. Each section is read
 * twice: once as a whole for its number shape, then character by character to place the literal
 * text around that number.
 */
#include "SpreadsheetFormat.h"

#include "FormatFloat.h"

#include <QStringList>

namespace talqo::ui {

namespace {

// The integer places in the workbook's canonical spelling: "0", "#,##0", "00", "#,###".
QString integerPart(const data::MaskSection &shape)
{
    if (!shape.grouping)
        return shape.minIntDigits == 0 ? QStringLiteral("#") : QString(shape.minIntDigits, QLatin1Char('0'));
    // At least four places, so that the comma has a digit to its left: one required digit gives
    // "###0", then "#,##0"; five give "00,000".
    const int places = qMax(shape.minIntDigits, 4);
    QString digits = QString(places - shape.minIntDigits, QLatin1Char('#'))
                     + QString(shape.minIntDigits, QLatin1Char('0'));
    digits.insert(places - 3, QLatin1Char(','));
    return digits;
}

QString decimalPart(const data::MaskSection &shape)
{
    if (shape.decPlaceholders == 0)
        return QString();
    // Required digits come first, then optional ones: three places with one required give ".0##".
    return QLatin1Char('.') + QString(shape.minDecDigits, QLatin1Char('0'))
           + QString(shape.decPlaceholders - shape.minDecDigits, QLatin1Char('#'));
}

// Literal text in double quotes, the one quoting a workbook format knows.
QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString convertSection(const QString &section)
{
    const data::MaskSection shape = data::readMaskSection(section);
    QString out;
    QString literal;
    bool numberDone = false;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            out += quoted(literal);
        literal.clear();
    };
    auto emitNumber = [&] {
        if (numberDone)
            return;
        numberDone = true;
        // Text gathered so far stands before the number and has to go out first.
        flushLiteral();
        out += integerPart(shape) + decimalPart(shape);
    };
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
        } else if (data::isMaskQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')
                   || c == QLatin1Char(',')) {
            emitNumber(); // the number's places are written once, where the first one stands
        } else {
            // Text between two placeholders is gathered too, but comes out after the number, which
            // was written whole at its first placeholder.
            literal += c;
        }
    }
    flushLiteral();
    return out;
}

} // namespace

QString SpreadsheetFormat::numberFormat(const QString &mask)
{
    if (mask.isEmpty())
        return QString();
    QStringList sections = data::maskSections(mask);
    while (sections.size() > 1 && sections.last().isEmpty())
        sections.removeLast(); // an empty last section says nothing the first does not
    const QString first = convertSection(sections.first());
    QStringList converted {first};
    // At most three sections are written; an empty one in the middle repeats the first, since a
    // workbook would show nothing for it.
    for (qsizetype i = 1; i < sections.size() && i < 3; ++i)
        converted << (sections.at(i).isEmpty() ? first : convertSection(sections.at(i)));
    return converted.join(QLatin1Char(';'));
}

QString SpreadsheetFormat::dateFormat(bool withTime)
{
    return withTime ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy");
}

} // namespace talqo::ui
