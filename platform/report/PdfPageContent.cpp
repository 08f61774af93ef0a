#include "PdfPageContent.h"

#include "PdfDocument.h"
#include "ReportPage.h"

#include <cmath>

namespace talqo::report {

namespace {

constexpr double PointsPerMm = 72 / 25.4;
constexpr QRgb Black = 0xff000000;

QRgb rgbOf(const QColor &color)
{
    return color.isValid() ? color.rgba() : Black;
}

} // namespace

qint64 PdfPageContent::toHundredths(double mm)
{
    return std::llround(mm * PointsPerMm * 100);
}

void PdfPageContent::op(const char *text)
{
    m_out.append(text);
}

// A number of hundredths written as a decimal with its trailing zeros dropped, then a blank.
void PdfPageContent::number(qint64 hundredths)
{
    char buffer[32];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    const bool negative = hundredths < 0;
    quint64 value = negative ? quint64(-hundredths) : quint64(hundredths);
    const int cents = int(value % 100);
    value /= 100;
    if (cents != 0) {
        if (cents % 10 != 0)
            *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        *--p = '-';
    m_out.append(p, end - p);
    m_out.push_back(' ');
}

// r g b as fractions of 1 with three decimals.
void PdfPageContent::colour(QRgb rgb)
{
    for (const int component : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
        if (component == 0) {
            m_out.append("0 ");
        } else if (component == 255) {
            m_out.append("1 ");
        } else {
            const int thousandths = (component * 1000 + 127) / 255;
            char digits[6] = {'.',
                              char('0' + thousandths / 100),
                              char('0' + thousandths / 10 % 10),
                              char('0' + thousandths % 10),
                              ' ',
                              0};
            m_out.append(digits);
        }
    }
}

void PdfPageContent::setFill(QRgb rgb)
{
    if (rgb == m_fill)
        return;
    m_fill = rgb;
    colour(rgb);
    op("rg\n");
}

void PdfPageContent::setStroke(QRgb rgb)
{
    if (rgb == m_stroke)
        return;
    m_stroke = rgb;
    colour(rgb);
    op("RG\n");
}

void PdfPageContent::setLineWidth(double mm)
{
    const qint64 width = toHundredths(std::max(mm, MinimumPenWidthMm));
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    number(std::max<qint64>(width, 1));
    op("w\n");
}

void PdfPageContent::beginText()
{
    if (m_inText)
        return;
    op("BT\n");
    m_inText = true;
    m_lineX = m_lineY = 0;
}

void PdfPageContent::endText()
{
    if (!m_inText)
        return;
    op("ET\n");
    m_inText = false;
}

bool PdfPageContent::build(const ReportPage &page)
{
    m_out.clear();
    m_pageHeight = qint64(PdfDocument::paperPoints(page.paperSize().height())) * 100;
    m_inText = false;
    m_face = -1;
    m_fontSize = 0;
    m_fill = m_stroke = Black;
    m_lineWidth = -1;
    // Square caps and bevelled joins, as the screen's pens draw.
    op("2 J 2 j\n");
    for (const DrawCommand &command : page.commands()) {
        bool ok = true;
        switch (command.kind) {
        case DrawCommand::Kind::Text:
            ok = text(command);
            break;
        case DrawCommand::Kind::Line:
            ok = line(command);
            break;
        case DrawCommand::Kind::Rect:
            ok = rect(command);
            break;
        }
        if (!ok)
            return false;
    }
    endText();
    return true;
}

bool PdfPageContent::text(const DrawCommand &command)
{
    if (command.text.isEmpty() || !command.font)
        return true;
    const ReportFont &font = *command.font;
    const std::optional<PdfStandardFont::Face> face = PdfStandardFont::faceOf(font);
    const QRgb rgb = rgbOf(font.color);
    if (!face || qAlpha(rgb) != 255)
        return false;
    m_encoded.clear();
    if (!PdfStandardFont::encode(command.text, m_encoded))
        return false;

    // Placed as the screen places a line of text in its box: trailing blanks do not count
    // towards the width that right and centred alignment use.
    qsizetype length = qsizetype(m_encoded.size());
    while (length > 0 && m_encoded[length - 1] == ' ')
        --length;
    const double size = font.pointSize;
    const double sizeMm = size / PointsPerMm;
    const double width = PdfStandardFont::width(*face, m_encoded.data(), length) / 1000.0 * sizeMm;
    const double height = (PdfStandardFont::Ascent + PdfStandardFont::Descent) * sizeMm;
    const QRectF &box = command.rect;
    double x = box.left();
    if (command.alignment & Qt::AlignRight)
        x += box.width() - width;
    else if (command.alignment & Qt::AlignHCenter)
        x += (box.width() - width) / 2;
    double top = box.top();
    if (command.alignment & Qt::AlignBottom)
        top += box.height() - height;
    else if (command.alignment & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    const double baseline = top + PdfStandardFont::Ascent * sizeMm;

    beginText();
    if (*face != m_face || size != m_fontSize) {
        m_face = *face;
        m_fontSize = size;
        m_out.append("/F");
        m_out.push_back(char('1' + m_face));
        m_out.push_back(' ');
        number(std::llround(size * 100));
        op("Tf\n");
    }
    setFill(rgb);
    const qint64 lineX = toHundredths(x);
    const qint64 lineY = m_pageHeight - toHundredths(baseline);
    number(lineX - m_lineX);
    number(lineY - m_lineY);
    m_lineX = lineX;
    m_lineY = lineY;
    m_out.append("Td (");
    for (const char c : m_encoded) {
        if (c == '(' || c == ')' || c == '\\')
            m_out.push_back('\\');
        m_out.push_back(c);
    }
    m_out.append(") Tj\n");

    if (font.underline) {
        endText();
        setStroke(rgb);
        setLineWidth(PdfStandardFont::UnderlineThickness * sizeMm);
        const double underline = baseline + PdfStandardFont::UnderlinePosition * sizeMm;
        coordinate(x);
        y(underline);
        op("m ");
        coordinate(x + width);
        y(underline);
        op("l S\n");
    }
    return true;
}

bool PdfPageContent::line(const DrawCommand &command)
{
    const QRgb rgb = command.pen;
    if (qAlpha(rgb) == 0)
        return true;
    if (qAlpha(rgb) != 255)
        return false;
    endText();
    setStroke(rgb);
    setLineWidth(command.penWidth);
    const QRectF &r = command.rect;
    coordinate(r.left());
    y(r.top());
    op("m ");
    coordinate(r.right());
    y(r.bottom());
    op("l S\n");
    return true;
}

bool PdfPageContent::rect(const DrawCommand &command)
{
    const bool fills = qAlpha(command.fill) != 0;
    const bool frames = qAlpha(command.pen) != 0;
    if ((fills && qAlpha(command.fill) != 255) || (frames && qAlpha(command.pen) != 255))
        return false;
    if (!fills && !frames)
        return true;
    endText();
    const QRectF &r = command.rect;
    auto area = [&] {
        coordinate(r.left());
        y(r.bottom());
        number(toHundredths(r.right()) - toHundredths(r.left()));
        number(toHundredths(r.bottom()) - toHundredths(r.top()));
        op("re ");
    };
    if (fills) {
        setFill(command.fill);
        area();
        op("f\n");
    }
    if (frames) {
        setStroke(command.pen);
        setLineWidth(command.penWidth);
        area();
        op("S\n");
    }
    return true;
}

} // namespace talqo::report
