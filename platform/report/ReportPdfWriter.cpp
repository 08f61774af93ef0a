#include "ReportPdfWriter.h"

#include "PdfDocument.h"
#include "PdfPageContent.h"
#include "ReportGenerator.h"
#include "WorkProgress.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace talqo::report {

namespace {

const QString Creator = QStringLiteral("talqo report");

QPageLayout layoutOf(const ReportPage &page)
{
    const QSizeF size = page.paperSize();
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       size.width() > size.height() ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

// Makes page `index` when the generator has not made it yet; false when the report has no such
// page. A page made before is reported to the long work as written (the generator reports the
// pages it makes), and a cancel stops the writing there.
bool nextPage(ReportGenerator &generator, int index)
{
    if (index >= generator.pageCount())
        return generator.generateNextPage();
    if (data::WorkProgress *progress = generator.workProgress())
        progress->step(index);
    return true;
}

} // namespace

bool ReportPdfWriter::write(ReportGenerator &generator, const QString &fileName)
{
    m_error.clear();
    m_standardFonts = false;
    if (!generator.isStarted())
        generator.start();
    switch (writeStandard(generator, fileName)) {
    case Outcome::Written:
        m_standardFonts = true;
        return true;
    case Outcome::Failed:
        return false;
    case Outcome::NeedsQt:
        break;
    }
    // The pages generated so far stay in the generator: Qt's engine starts again from page 1.
    return writeWithQt(generator, fileName);
}

ReportPdfWriter::Outcome ReportPdfWriter::writeStandard(ReportGenerator &generator,
                                                        const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return Outcome::Failed;
    }
    PdfDocument pdf(file);
    pdf.setCreator(Creator);
    PdfPageContent content;
    for (int index = 0;; ++index) {
        if (!nextPage(generator, index))
            break;
        const ReportPage &page = generator.page(index);
        if (!content.build(page))
            return Outcome::NeedsQt; // the file is dropped unwritten
        pdf.addPage(page.paperSize(), content.data());
    }
    if (pdf.pageCount() == 0) {
        m_error = QStringLiteral("the report has no pages");
        return Outcome::Failed;
    }
    if (!pdf.finish() || !file.commit()) {
        m_error = file.errorString();
        return Outcome::Failed;
    }
    return Outcome::Written;
}

bool ReportPdfWriter::writeWithQt(ReportGenerator &generator, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (generator.pageCount() == 0 && !generator.generateNextPage()) {
        m_error = QStringLiteral("the report has no pages");
        return false;
    }

    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setCreator(Creator);
    writer.setTitle(QString());
    writer.setPageLayout(layoutOf(generator.page(0)));
    {
        QPainter painter(&writer);
        const double pixelsPerMm = Resolution / 25.4;
        for (int index = 0;; ++index) {
            if (!nextPage(generator, index))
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
