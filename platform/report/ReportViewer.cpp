#include "ReportViewer.h"

#include "Report.h"
#include "ReportGenerator.h"
#include "ReportPrinter.h"
#include "ReportWork.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QtDebug>
#include <utility>

namespace talqo::report {

namespace {

// How long one background slice may generate before the event loop gets control back.
constexpr int SliceMilliseconds = 25;

QString defaultStatus(const ReportViewer::Status &status)
{
    if (status.failed)
        return QStringLiteral("Page %1 of %2 (generation failed)")
                .arg(status.page)
                .arg(status.pageCount);
    if (!status.finished)
        return QStringLiteral("Page %1 of %2+ (generating: row %3 of %4)")
                .arg(status.page)
                .arg(status.pageCount)
                .arg(status.rowsRead)
                .arg(status.rowCount);
    return QStringLiteral("Page %1 of %2").arg(status.page).arg(status.pageCount);
}

} // namespace

ReportViewer::ReportViewer(QWidget *parent)
    : QAbstractScrollArea(parent), m_statusFormatter(defaultStatus)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReportViewer::generateSlice);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report *report)
{
    m_timer.stop();
    m_prepared = false;
    m_report = report;
    m_generator = report ? std::make_unique<ReportGenerator>(*report) : nullptr;
    m_page = 0;
    updateScrollBars();
    updateStatus();
    viewport()->update();
}

void ReportViewer::showPages(Report *report, std::vector<ReportPage> pages)
{
    setReport(report);
    if (!m_generator)
        return;
    m_generator->adoptPages(std::move(pages));
    if (m_generator->pageCount() > 0)
        showPage(1);
    updateStatus();
}

int ReportViewer::pageCount() const
{
    return m_generator ? m_generator->pageCount() : 0;
}

bool ReportViewer::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (...) {
        m_timer.stop();
        updateStatus();
        if (m_errorHandler) {
            m_errorHandler(std::current_exception());
        } else {
            try {
                throw;
            } catch (const std::exception &error) {
                qWarning("report generation failed: %s", error.what());
            } catch (...) {
                qWarning("report generation failed");
            }
        }
        return false;
    }
}

bool ReportViewer::prepare(QWidget *window)
{
    if (!m_generator)
        return true;
    m_timer.stop();
    m_prepared = false;
    bool cancelled = false;
    const bool ok = guarded([&] {
        cancelled = ReportWork::run(window, *m_generator, [this] {
                        m_generator->start();
                        m_generator->generateNextPage();
                    }) == ui::LongWork::Outcome::Cancelled;
    });
    if (!ok || cancelled)
        return false;
    m_prepared = true;
    return true;
}

bool ReportViewer::runLong(const std::function<void()> &step)
{
    // The background slices wait: the long work processes events, and a slice would generate
    // under it.
    const bool background = m_timer.isActive();
    m_timer.stop();
    bool cancelled = false;
    const bool ok = guarded([&] {
        cancelled = ReportWork::run(window(), *m_generator, step) == ui::LongWork::Outcome::Cancelled;
    });
    if (ok && background && !m_generator->isFinished())
        m_timer.start();
    updateStatus();
    return ok && !cancelled;
}

void ReportViewer::generate()
{
    if (!m_generator)
        return;
    m_timer.stop();
    m_page = 0;
    if (std::exchange(m_prepared, false) && m_generator->isStarted() && !m_generator->hasFailed()) {
        // The first page was made by prepare(): shown now, the rest in the background.
        if (m_generator->pageCount() > 0)
            showPage(1);
        if (!m_generator->isFinished())
            m_timer.start();
        updateStatus();
        return;
    }
    const bool ok = guarded([this] {
        m_generator->start();
        m_generator->generateNextPage();
    });
    if (m_generator->pageCount() > 0)
        showPage(1);
    if (ok && !m_generator->isFinished())
        m_timer.start();
    updateStatus();
}

void ReportViewer::generateSlice()
{
    if (!m_generator || m_generator->isFinished()) {
        m_timer.stop();
        updateStatus();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    guarded([&] {
        while (clock.elapsed() < SliceMilliseconds && m_generator->generateNextPage()) { }
    });
    if (m_generator->isFinished())
        m_timer.stop();
    updateStatus();
}

ReportPrinter::Outcome ReportViewer::print()
{
    ReportPrinter::Outcome printed;
    if (!m_generator)
        return printed;
    const bool generated = runLong([this] {
        if (!m_generator->isStarted())
            m_generator->start();
        m_generator->generateAll();
    });
    if (!generated || m_generator->hasFailed())
        return printed;
    m_timer.stop();
    updateStatus();
    guarded([&] { printed = ReportPrinter::printWithDialog(*m_generator, this); });
    return printed;
}

void ReportViewer::firstPage()
{
    gotoPage(1);
}

void ReportViewer::priorPage()
{
    gotoPage(m_page - 1);
}

void ReportViewer::nextPage()
{
    gotoPage(m_page + 1);
}

void ReportViewer::lastPage()
{
    if (!m_generator)
        return;
    // Cancelled (or failed), the viewer stays on its page.
    if (!m_generator->isFinished() && !runLong([this] { m_generator->generateAll(); }))
        return;
    gotoPage(m_generator->pageCount());
}

void ReportViewer::gotoPage(int page)
{
    if (!m_generator || !m_generator->isStarted())
        return;
    if (page > m_generator->pageCount() && !m_generator->isFinished()
        && !runLong([&] { m_generator->generateUntil(page); }))
        return;
    const int count = m_generator->pageCount();
    if (count == 0)
        return;
    showPage(std::clamp(page, 1, count));
    updateStatus();
}

void ReportViewer::showPage(int page)
{
    const bool changed = page != m_page;
    m_page = page;
    updateScrollBars();
    viewport()->update();
    if (changed)
        Q_EMIT pageChanged(m_page);
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = std::max(1, percentage);
    setZoomMode(ZoomMode::Percentage);
}

QSizeF ReportViewer::paperSize() const
{
    if (m_generator && m_page > 0)
        return m_generator->page(m_page - 1).paperSize();
    return m_report ? m_report->paperSize() : QSizeF(210, 297);
}

double ReportViewer::pixelsPerMm() const
{
    const QSizeF paper = paperSize();
    const double width = std::max(1, viewport()->width() - 2 * PageSpacing);
    const double height = std::max(1, viewport()->height() - 2 * PageSpacing);
    switch (m_zoomMode) {
    case ZoomMode::PageWidth:
        return width / paper.width();
    case ZoomMode::WholePage:
        return std::min(width / paper.width(), height / paper.height());
    case ZoomMode::Percentage:
        break;
    }
    return logicalDpiX() / 25.4 * m_zoomPercentage / 100.0;
}

void ReportViewer::updateScrollBars()
{
    const QSizeF paper = paperSize() * pixelsPerMm();
    const int contentWidth = int(std::ceil(paper.width())) + 2 * PageSpacing;
    const int contentHeight = int(std::ceil(paper.height())) + 2 * PageSpacing;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ReportViewer::setStatusFormatter(StatusFormatter formatter)
{
    m_statusFormatter = formatter ? std::move(formatter) : StatusFormatter(defaultStatus);
    updateStatus();
}

void ReportViewer::updateStatus()
{
    Status status;
    if (m_generator) {
        status.page = m_page;
        status.pageCount = m_generator->pageCount();
        status.finished = m_generator->isFinished();
        status.failed = m_generator->hasFailed();
        status.rowsRead = m_generator->rowsRead();
        status.rowCount = m_generator->rowCount();
    }
    const QString text
            = m_generator && m_generator->isStarted() ? m_statusFormatter(status) : QString();
    if (text != m_statusText) {
        m_statusText = text;
        Q_EMIT statusChanged(m_statusText);
    }
}

void ReportViewer::paintEvent(QPaintEvent *)
{
    if (!m_generator || m_page < 1 || m_page > m_generator->pageCount())
        return;
    QPainter painter(viewport());
    const double scale = pixelsPerMm();
    const ReportPage &page = m_generator->page(m_page - 1);
    const QSizeF size = page.paperSize() * scale;
    double left = PageSpacing - horizontalScrollBar()->value();
    if (size.width() + 2 * PageSpacing < viewport()->width())
        left = (viewport()->width() - size.width()) / 2;
    const double top = PageSpacing - verticalScrollBar()->value();
    painter.fillRect(QRectF(QPointF(left, top), size), palette().color(QPalette::Base));
    page.paint(painter, QPointF(left, top), scale);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace talqo::report
