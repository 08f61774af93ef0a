#include "SpreadsheetFormat.h"

#include <QStringList>

namespace talqo::ui {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Splits a mask at ';' outside quoted text, as the display formatter does.
QStringList splitSections(const QString &mask)
{
    QStringList sections {QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

struct Shape
{
    int minIntDigits = 0;
    int decPlaceholders = 0;
    int minDecDigits = 0;
    bool grouping = false;
};

Shape scan(const QString &section)
{
    Shape shape;
    bool afterPoint = false;
    bool zeroSeen = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            shape.grouping = shape.grouping || !afterPoint;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++shape.decPlaceholders;
                if (c == QLatin1Char('0'))
                    shape.minDecDigits = shape.decPlaceholders;
            } else {
                zeroSeen = zeroSeen || c == QLatin1Char('0');
                if (zeroSeen)
                    ++shape.minIntDigits; // every place from the first '0' on is always shown
            }
        }
    }
    return shape;
}

// The integer places in the workbook's canonical spelling: "0", "#,##0", "00", "#,###".
QString integerPart(const Shape &shape)
{
    if (!shape.grouping)
        return shape.minIntDigits == 0 ? QStringLiteral("#") : QString(shape.minIntDigits, QLatin1Char('0'));
    const int places = qMax(shape.minIntDigits, 4);
    QString digits = QString(places - shape.minIntDigits, QLatin1Char('#'))
                     + QString(shape.minIntDigits, QLatin1Char('0'));
    digits.insert(places - 3, QLatin1Char(','));
    return digits;
}

QString decimalPart(const Shape &shape)
{
    if (shape.decPlaceholders == 0)
        return QString();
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
    const Shape shape = scan(section);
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
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')
                   || c == QLatin1Char(',')) {
            emitNumber(); // the number's places are written once, where the first one stands
        } else {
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
    QStringList sections = splitSections(mask);
    while (sections.size() > 1 && sections.last().isEmpty())
        sections.removeLast(); // an empty last section says nothing the first does not
    const QString first = convertSection(sections.first());
    QStringList converted {first};
    for (qsizetype i = 1; i < sections.size() && i < 3; ++i)
        converted << (sections.at(i).isEmpty() ? first : convertSection(sections.at(i)));
    return converted.join(QLatin1Char(';'));
}

QString SpreadsheetFormat::dateFormat(bool withTime)
{
    return withTime ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy");
}

} // namespace talqo::ui
