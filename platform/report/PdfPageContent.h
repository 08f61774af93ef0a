#pragma once

#include "PdfStandardFont.h"

#include <QColor>
#include <string>

namespace talqo::report {

class ReportPage;
struct DrawCommand;

// The content stream of one generated page, drawn with the standard PDF faces: texts placed as
// the screen places them (the box's alignment, the line's top at the box's top for top
// alignment, never clipped), lines and filled or framed rectangles, in points from the page's
// bottom-left corner. Reused from page to page, so that its buffer is allocated once.
class PdfPageContent
{
public:
    // Builds the stream of `page`; false when the page needs what the standard faces cannot
    // give: a family other than Arial's, a character outside WinAnsiEncoding (control
    // characters included), or a translucent colour.
    bool build(const ReportPage &page);
    const std::string &data() const { return m_out; }

    // Pens thinner than this are drawn this thick, as one dot of a 1200 dpi device.
    static constexpr double MinimumPenWidthMm = 25.4 / 1200;

private:
    bool text(const DrawCommand &command);
    bool line(const DrawCommand &command);
    bool rect(const DrawCommand &command);
    void beginText();
    void endText();
    void setFill(QRgb rgb);
    void setStroke(QRgb rgb);
    void setLineWidth(double mm);
    void number(qint64 hundredths);
    void coordinate(double mm) { number(toHundredths(mm)); }
    void y(double mmFromTop) { number(m_pageHeight - toHundredths(mmFromTop)); }
    void colour(QRgb rgb);
    void op(const char *text);
    static qint64 toHundredths(double mm);

    std::string m_out;
    std::string m_encoded;
    qint64 m_pageHeight = 0; // hundredths of a point
    bool m_inText = false;
    qint64 m_lineX = 0; // the text line's origin, hundredths of a point
    qint64 m_lineY = 0;
    int m_face = -1;
    double m_fontSize = 0;
    QRgb m_fill = 0;
    QRgb m_stroke = 0;
    qint64 m_lineWidth = -1;
};

} // namespace talqo::report
