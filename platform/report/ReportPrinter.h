#pragma once

#include <QString>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace talqo::report {

class ReportGenerator;

// Prints a report: with Qt's print dialog (printer, page range, copies, collation, and printing to
// a PDF file), or straight to a printer set up by the caller. The whole report is generated first,
// so the dialog knows the page count.
class ReportPrinter
{
public:
    // How a print through the dialog ended. A failed print wrote nothing that may be taken for
    // the report: the caller must say so, never that it was printed.
    struct Outcome
    {
        enum Status { Printed, Cancelled, Failed };
        Status status = Cancelled;
        QString destination; // the output file, or the printer's name
        bool toFile = false; // the destination is a file
        QString reason; // why it failed, in the system's words when it gave any
        bool printed() const { return status == Printed; }
    };

    // Shows the print dialog over `parent` and prints to what the user chose. Laying out the
    // pages before the dialog and printing them after it are long work over the parent's window
    // (ReportWork): cancelled, nothing is printed and the outcome is Cancelled.
    static Outcome printWithDialog(ReportGenerator &generator, QWidget *parent = nullptr);
    // Prints to a printer whose page range and copies are already set; false when the printer
    // could not start or finish (for instance an output file that cannot be written), with the
    // reason in `reason` when one is known. A PDF file of the whole report, one copy in colour,
    // is written by ReportPdfWriter.
    static bool print(ReportGenerator &generator, QPrinter &printer, QString *reason = nullptr);

    // What the dialog starts from, on every print whatever was chosen the time before: the
    // report's paper, and printing to a file offered as the PDF defaultFileName(). Where the
    // machine has a printer it stays the chosen destination (the file is one choice away);
    // without one the dialog opens on "Print to File (PDF)".
    static void prepare(QPrinter &printer, const ReportGenerator &generator);
    // The dialog's options (printing to a file allowed, page range, copies, paper) and pages.
    static void setUpDialog(QPrintDialog &dialog, const ReportGenerator &generator);
    // "Report.pdf" in the user's documents folder, or in the home folder when there is no
    // documents folder to write into.
    static QString defaultFileName();
    // "ReportArchive.raf" in the same folder: where a report archive is offered to be saved.
    static QString defaultArchiveName();
};

} // namespace talqo::report
