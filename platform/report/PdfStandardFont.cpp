#include "PdfStandardFont.h"

#include <array>

namespace talqo::report {

namespace {

// Advance widths of WinAnsiEncoding codes 32 to 255, thousandths of the font size; 0 where the
// encoding has no character. They are Arial's (what the layout measures with Liberation Sans),
// which are Helvetica's but for four characters: macron, plus-minus, micro and division sign.
// The oblique faces share their upright face's widths.
constexpr int FirstCode = 32;
constexpr std::array<short, 224> RegularWidths {
        278,  278, 355, 556, 556, 889,  667,  191,  333, 333,  389, 584, 278,  333, 278, 278,
        556,  556, 556, 556, 556, 556,  556,  556,  556, 556,  278, 278, 584,  584, 584, 556,
        1015, 667, 667, 722, 722, 667,  611,  778,  722, 278,  500, 667, 556,  833, 722, 778,
        667,  778, 722, 667, 611, 722,  667,  944,  667, 667,  611, 278, 278,  278, 469, 556,
        333,  556, 556, 500, 556, 556,  278,  556,  556, 222,  222, 500, 222,  833, 556, 556,
        556,  556, 333, 500, 278, 556,  500,  722,  500, 500,  500, 334, 260,  334, 584, 0,
        556,  0,   222, 556, 333, 1000, 556,  556,  333, 1000, 667, 333, 1000, 0,   611, 0,
        0,    222, 222, 333, 333, 350,  556,  1000, 333, 1000, 500, 333, 944,  0,   500, 667,
        278,  333, 556, 556, 556, 556,  260,  556,  333, 737,  370, 556, 584,  333, 737, 552,
        400,  549, 333, 333, 333, 576,  537,  278,  333, 333,  365, 556, 834,  834, 834, 611,
        667,  667, 667, 667, 667, 667,  1000, 722,  667, 667,  667, 667, 278,  278, 278, 278,
        722,  722, 778, 778, 778, 778,  778,  584,  778, 722,  722, 722, 722,  667, 667, 611,
        556,  556, 556, 556, 556, 556,  889,  500,  556, 556,  556, 556, 278,  278, 278, 278,
        556,  556, 556, 556, 556, 556,  556,  549,  611, 556,  556, 556, 556,  500, 556, 500,
};
constexpr std::array<short, 224> BoldWidths {
        278, 333, 474, 556, 556, 889,  722,  238,  333, 333,  389, 584, 278,  333, 278, 278,
        556, 556, 556, 556, 556, 556,  556,  556,  556, 556,  333, 333, 584,  584, 584, 611,
        975, 722, 722, 722, 722, 667,  611,  778,  722, 278,  556, 722, 611,  833, 722, 778,
        667, 778, 722, 667, 611, 722,  667,  944,  667, 667,  611, 333, 278,  333, 584, 556,
        333, 556, 611, 556, 611, 556,  333,  611,  611, 278,  278, 556, 278,  889, 611, 611,
        611, 611, 389, 556, 333, 611,  556,  778,  556, 556,  500, 389, 280,  389, 584, 0,
        556, 0,   278, 556, 500, 1000, 556,  556,  333, 1000, 667, 333, 1000, 0,   611, 0,
        0,   278, 278, 500, 500, 350,  556,  1000, 333, 1000, 556, 333, 944,  0,   500, 667,
        278, 333, 556, 556, 556, 556,  280,  556,  333, 737,  370, 556, 584,  333, 737, 552,
        400, 549, 333, 333, 333, 576,  556,  278,  333, 333,  365, 556, 834,  834, 834, 611,
        722, 722, 722, 722, 722, 722,  1000, 722,  667, 667,  667, 667, 278,  278, 278, 278,
        722, 722, 778, 778, 778, 778,  778,  584,  778, 722,  722, 722, 722,  667, 667, 611,
        556, 556, 556, 556, 556, 556,  889,  556,  556, 556,  556, 556, 278,  278, 278, 278,
        611, 611, 611, 611, 611, 611,  611,  549,  611, 611,  611, 611, 611,  556, 611, 556,
};

// The characters of code page 1252 at codes 128 to 159 (0 where the code is unused).
constexpr std::array<char16_t, 32> HighCodes {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code of a character outside Latin-1 proper, 0 when the code page lacks it.
char highCodeOf(char16_t c)
{
    for (size_t i = 0; i < HighCodes.size(); ++i) {
        if (HighCodes[i] == c)
            return char(0x80 + i);
    }
    return 0;
}

bool isArialLike(const QString &family)
{
    return family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
            || family.compare(QLatin1String("Liberation Sans"), Qt::CaseInsensitive) == 0
            || family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<PdfStandardFont::Face> PdfStandardFont::faceOf(const ReportFont &font)
{
    if (!isArialLike(font.family))
        return std::nullopt;
    if (font.bold)
        return font.italic ? HelveticaBoldOblique : HelveticaBold;
    return font.italic ? HelveticaOblique : Helvetica;
}

const char *PdfStandardFont::baseFontName(Face face)
{
    switch (face) {
    case Helvetica:
        return "Helvetica";
    case HelveticaBold:
        return "Helvetica-Bold";
    case HelveticaOblique:
        return "Helvetica-Oblique";
    case HelveticaBoldOblique:
        return "Helvetica-BoldOblique";
    }
    return "Helvetica";
}

bool PdfStandardFont::encode(QStringView text, std::string &out)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == 0xAD)
            continue; // a soft hyphen shows only where a line breaks, and lines never break here
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(char(c));
        } else if (const char code = c > 0xFF ? highCodeOf(c) : 0) {
            out.push_back(code);
        } else {
            return false;
        }
    }
    return true;
}

int PdfStandardFont::width(Face face, unsigned char code)
{
    if (code < FirstCode)
        return 0;
    const bool bold = face == HelveticaBold || face == HelveticaBoldOblique;
    return (bold ? BoldWidths : RegularWidths)[code - FirstCode];
}

int PdfStandardFont::width(Face face, const char *text, qsizetype length)
{
    const bool bold = face == HelveticaBold || face == HelveticaBoldOblique;
    const auto &widths = bold ? BoldWidths : RegularWidths;
    int total = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= FirstCode)
            total += widths[code - FirstCode];
    }
    return total;
}

} // namespace talqo::report
