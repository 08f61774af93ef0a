#include "ReportPrinter.h"

#include "ReportGenerator.h"
#include "ReportPdfWriter.h"
#include "ReportWork.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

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

// Whether a file can be created or replaced at `fileName`, tried without touching an existing one.
bool canWrite(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.exists())
        return info.isFile() && info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

namespace {
// The user's documents folder, or the home folder when there is no documents folder to write into.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
} // namespace

QString ReportPrinter::defaultFileName()
{
    return QDir(documentsFolder()).filePath(QStringLiteral("Report.pdf"));
}

QString ReportPrinter::defaultArchiveName()
{
    return QDir(documentsFolder()).filePath(QStringLiteral("ReportArchive.raf"));
}

void ReportPrinter::prepare(QPrinter &printer, const ReportGenerator &generator)
{
    if (generator.pageCount() > 0)
        setPaper(printer, generator.page(0));
    printer.setFromTo(0, 0);
    // Qt's dialog shows the printer's output file in its file field; naming it makes the
    // printer a PDF writer, which the dialog takes for the chosen destination.
    printer.setOutputFileName(defaultFileName());
    if (!QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
}

void ReportPrinter::setUpDialog(QPrintDialog &dialog, const ReportGenerator &generator)
{
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, generator.pageCount()));
}

ReportPrinter::Outcome ReportPrinter::printWithDialog(ReportGenerator &generator, QWidget *parent)
{
    Outcome outcome;
    // Laying out the pages and printing them are long work over the window: a cancel of either
    // prints nothing (a file is written beside its name and dropped).
    QWidget *window = parent ? parent->window() : nullptr;
    if (!generator.isFinished()
        && ReportWork::run(window, generator, [&] { generator.generateAll(); })
                   == ui::LongWork::Outcome::Cancelled)
        return outcome;
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, generator);
    QPrintDialog dialog(&printer, parent);
    setUpDialog(dialog, generator);
    if (dialog.exec() != QDialog::Accepted)
        return outcome;
    outcome.toFile = !printer.outputFileName().isEmpty();
    outcome.destination = outcome.toFile ? printer.outputFileName() : printer.printerName();
    bool printed = false;
    if (ReportWork::run(window, generator, [&] { printed = print(generator, printer, &outcome.reason); })
        == ui::LongWork::Outcome::Cancelled)
        return outcome;
    outcome.status = printed ? Outcome::Printed : Outcome::Failed;
    return outcome;
}

bool ReportPrinter::print(ReportGenerator &generator, QPrinter &printer, QString *reason)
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
    // A PDF file of the whole report, once and in colour, is written as ReportPdfWriter writes
    // it: with the standard faces, many times faster than through the painter.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
        && from == 1 && to == count && copies == 1 && printer.colorMode() == QPrinter::Color
        && printer.pageOrder() == QPrinter::FirstPageFirst)
    {
        ReportPdfWriter writer;
        const bool written = writer.write(generator, printer.outputFileName());
        if (!written && reason)
            *reason = writer.errorString();
        return written;
    }

    const bool collate = printer.collateCopies();
    // Before the painter opens it, so that a file that cannot be written is told apart from a
    // printer that refused.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
        && !canWrite(printer.outputFileName())) {
        if (reason)
            *reason = QStringLiteral("the file cannot be written");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (reason)
            *reason = QStringLiteral("the printer did not start");
        return false;
    }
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
    if (!painter.end()) {
        if (reason)
            *reason = QStringLiteral("the printer did not finish the job");
        return false;
    }
    return true;
}

} // namespace talqo::report
