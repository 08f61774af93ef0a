#pragma once

#include "ReportFont.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace talqo::report {

// One drawing command of a generated page, in millimetres from the paper's top-left corner.
struct DrawCommand
{
    enum class Kind { Text, Line, Rect };

    Kind kind = Kind::Text;
    QRectF rect; // Text: its box; Line: from topLeft to bottomRight; Rect: the area
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor fill; // Rect: invalid for no fill
    QColor pen = Qt::black; // Line and Rect border; invalid for no border
    double penWidth = 0.2; // mm
    // The text is the number of the page the command lands on, filled in when it is placed.
    bool pageNumber = false;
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
