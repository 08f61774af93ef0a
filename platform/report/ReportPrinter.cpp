#include "ReportPrinter.h"

#include "ReportGenerator.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace talqo::report {

namespace {

void setPaper(QPrinter &printer, const ReportPage &page)
{
    const QSizeF size = page.paperSize();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
            QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
            size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(), QPageLayout::Millimeter));
}

} // namespace

bool ReportPrinter::printWithDialog(ReportGenerator &generator, QWidget *parent)
{
    generator.generateAll();
    QPrinter printer(QPrinter::HighResolution);
    if (generator.pageCount() > 0)
        setPaper(printer, generator.page(0));
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, generator.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(generator, printer);
}

bool ReportPrinter::print(ReportGenerator &generator, QPrinter &printer)
{
    generator.generateAll();
    const int count = generator.pageCount();
    if (count == 0)
        return true;
    int from = 1;
    int to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    }
    setPaper(printer, generator.page(from - 1));

    // A printer that cannot make copies itself (a PDF file) gets the pages repeated.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double pixelsPerMm = printer.resolution() / 25.4;
    bool first = true;
    auto printPage = [&](int number) {
        if (!first)
            printer.newPage();
        first = false;
        generator.page(number - 1).paint(painter, QPointF(0, 0), pixelsPerMm);
    };
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int number = from; number <= to; ++number)
                printPage(number);
    } else {
        for (int number = from; number <= to; ++number)
            for (int copy = 0; copy < copies; ++copy)
                printPage(number);
    }
    return painter.end();
}

} // namespace talqo::report
