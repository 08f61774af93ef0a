#pragma once

#include "ReportPage.h"

#include <QWidget>

namespace talqo::report {

// A window's place for a picture made of drawing commands (a chart that a report prints too):
// the commands, laid out for a box in mm, drawn as large as the widget holds them, in proportion.
class DrawingView : public QWidget
{
    Q_OBJECT
public:
    explicit DrawingView(QWidget *parent = nullptr);

    // The picture and the size in mm it was laid out for.
    void setDrawing(std::vector<DrawCommand> commands, QSizeF sizeMm);
    const ReportPage &drawing() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportPage m_page;
};

} // namespace talqo::report
