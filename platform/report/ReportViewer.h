#pragma once

#include "ReportPage.h"
#include "ReportPrinter.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

namespace talqo::report {

class Report;
class ReportGenerator;

// Shows a report one page at a time at a zoom, with scroll bars over the page.
//
// generate() makes the first page at once and the rest in short slices while the event loop is
// idle, so the first page shows whatever the report's length; asking for a page not made yet
// (gotoPage, lastPage, print) generates up to it first. Zoom: the page's width fills the view,
// the whole page fits, or a percentage of the paper's real size. The status text says which page
// shows and how far generation has got, in words the owner chooses (setStatusFormatter).
//
// Nothing here throws: a failure while generating goes to the error handler (set one; without
// it the failure is only written to the log) and generation stops with the pages made so far.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };

    struct Status
    {
        int page = 0; // shown page, 1-based; 0 when none
        int pageCount = 0; // generated so far
        bool finished = false;
        bool failed = false;
        int rowsRead = 0;
        int rowCount = 0;
    };
    using StatusFormatter = std::function<QString(const Status &)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Attaches a report (not owned); drops what was generated for the one before.
    void setReport(Report *report);
    Report *report() const { return m_report; }
    ReportGenerator *generator() const { return m_generator.get(); }

    // Shows pages made before (a report archive) as the whole of `report` (not owned, which gives
    // the paper): nothing is generated, printing prints these pages.
    void showPages(Report *report, std::vector<ReportPage> pages);

    // Generates the report from the start: the first page now, the rest in the background.
    // Asking for pages not made yet (the last page, a page far on, printing) makes them as long
    // work over the viewer's window (ReportWork): with progress after half a second and a cancel
    // that leaves the viewer as it was, the background generation going on from where it was.
    void generate();
    // The first page made before the viewer shows, as long work over `window` (the window the
    // preview opens from): false when it was cancelled or failed (the failure went to the error
    // handler), and nothing should open. The next generate() shows that page instead of starting
    // over.
    bool prepare(QWidget *window);
    bool isGenerating() const { return m_timer.isActive(); }
    // The print dialog over the whole report: printed, cancelled (also when the report could not
    // be generated: that failure went to the error handler) or failed.
    ReportPrinter::Outcome print();

    int currentPage() const { return m_page; }
    int pageCount() const;
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Any number is accepted: below 1 shows the first page, beyond the end the last.
    void gotoPage(int page);

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Switches to ZoomMode::Percentage.
    void setZoomPercentage(int percentage);
    // Screen pixels to the paper's millimetre at the current zoom.
    double pixelsPerMm() const;

    QString statusText() const { return m_statusText; }
    void setStatusFormatter(StatusFormatter formatter);
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Space around the page, in pixels.
    static constexpr int PageSpacing = 30;

Q_SIGNALS:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void generateSlice();
    // Runs a step as long work; false when it was cancelled or failed.
    bool runLong(const std::function<void()> &step);
    // Runs a step of generation; false when it failed (the handler has the error).
    bool guarded(const std::function<void()> &step);
    void showPage(int page);
    void updateScrollBars();
    void updateStatus();
    QSizeF paperSize() const;

    Report *m_report = nullptr;
    std::unique_ptr<ReportGenerator> m_generator;
    QTimer m_timer;
    bool m_prepared = false; // prepare() made the first page, which generate() shows
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_zoomPercentage = 100;
    QString m_statusText;
    StatusFormatter m_statusFormatter;
    ErrorHandler m_errorHandler;
};

} // namespace talqo::report
