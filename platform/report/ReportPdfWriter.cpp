#include "ReportPdfWriter.h"

#include "ReportGenerator.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace talqo::report {

namespace {

QPageLayout layoutOf(const ReportPage &page)
{
    const QSizeF size = page.paperSize();
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       size.width() > size.height() ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

bool ReportPdfWriter::write(ReportGenerator &generator, const QString &fileName)
{
    m_error.clear();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (!generator.isStarted())
        generator.start();
    if (generator.pageCount() == 0 && !generator.generateNextPage()) {
        m_error = QStringLiteral("the report has no pages");
        return false;
    }

    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setCreator(QStringLiteral("talqo report"));
    writer.setTitle(QString());
    writer.setPageLayout(layoutOf(generator.page(0)));
    {
        QPainter painter(&writer);
        const double pixelsPerMm = Resolution / 25.4;
        for (int index = 0;; ++index) {
            if (index >= generator.pageCount() && !generator.generateNextPage())
                break;
            if (index > 0) {
                writer.setPageLayout(layoutOf(generator.page(index)));
                writer.newPage();
            }
            generator.page(index).paint(painter, QPointF(0, 0), pixelsPerMm);
        }
        painter.end();
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

} // namespace talqo::report
