#pragma once

#include "ReportFont.h"

#include <QStringView>
#include <optional>
#include <string>

namespace talqo::report {

// The standard PDF faces that stand for Arial (and Liberation Sans, which has its metrics):
// Helvetica and its bold, oblique and bold oblique forms. Every PDF reader has them, so a file
// that uses them embeds no font. Texts are written in WinAnsiEncoding (Windows code page 1252),
// which holds the Portuguese letters, "º", "ª", "–" and the like; measuring uses the faces' own
// advance widths, which are Arial's.
class PdfStandardFont
{
public:
    enum Face { Helvetica, HelveticaBold, HelveticaOblique, HelveticaBoldOblique };
    static constexpr int FaceCount = 4;

    // The face that draws `font`, or nothing when its family is not Arial-like (another family
    // needs its own font embedded).
    static std::optional<Face> faceOf(const ReportFont &font);
    // The face's PDF base font name ("Helvetica-Bold").
    static const char *baseFontName(Face face);

    // Appends `text` in WinAnsiEncoding to `out`; false (with `out` partly written) when a
    // character has no code there, control characters included.
    static bool encode(QStringView text, std::string &out);

    // Advance width of an encoded character and of encoded text, in thousandths of the font size.
    static int width(Face face, unsigned char code);
    static int width(Face face, const char *text, qsizetype length);

    // Vertical metrics of the Arial faces, in units of the font size: the baseline lies
    // `Ascent` below the top of the line, the line is `Ascent + Descent` high.
    static constexpr double Ascent = 1854.0 / 2048;
    static constexpr double Descent = 434.0 / 2048;
    // Underline: its middle below the baseline, and its thickness.
    static constexpr double UnderlinePosition = 0.1;
    static constexpr double UnderlineThickness = 0.05;
};

} // namespace talqo::report
