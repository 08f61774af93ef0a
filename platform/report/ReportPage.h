#pragma once

#include "ReportFont.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace talqo::report {

// One drawing command of a generated page, in millimetres from the paper's top-left corner. Kept
// small: a page holds some thousand of them and the generator keeps every page for the viewer.
struct DrawCommand
{
    enum class Kind : quint8 { Text, Line, Rect };

    Kind kind = Kind::Text;
    // The text is the number of the page the command lands on, filled in when it is placed.
    bool pageNumber = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QRectF rect; // Text: its box; Line: from topLeft to bottomRight; Rect: the area
    QString text;
    // Text: its font, shared by the commands of one item.
    std::shared_ptr<const ReportFont> font;
    QRgb fill = 0; // Rect; a transparent fill is none
    QRgb pen = 0xff000000; // Line and Rect border; a transparent border is none
    double penWidth = 0.2; // mm
};

// A generated page: its paper size and the commands that draw it. Devices replay the commands; a
// page never changes once generated.
class ReportPage
{
public:
    explicit ReportPage(QSizeF paperSize = {}) : m_paperSize(paperSize) { }

    const QSizeF &paperSize() const { return m_paperSize; }
    const std::vector<DrawCommand> &commands() const { return m_commands; }
    void add(DrawCommand command) { m_commands.push_back(std::move(command)); }
    void reserve(size_t commands) { m_commands.reserve(commands); }

    // Every text of the page in drawing order, one a line (for tests and diagnostics).
    QStringList texts() const;

    // Draws the page with its top-left corner at `origin` (device pixels) and `pixelsPerMm`
    // pixels to the millimetre; fonts are sized for the painter's device, so the page looks the
    // same on screen, printer and PDF.
    void paint(QPainter &painter, QPointF origin, double pixelsPerMm) const;

private:
    QSizeF m_paperSize;
    std::vector<DrawCommand> m_commands;
};

} // namespace talqo::report
