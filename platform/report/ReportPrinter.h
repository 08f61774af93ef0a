#pragma once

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
    // Shows the print dialog over `parent`; false when the user cancelled it.
    static bool printWithDialog(ReportGenerator &generator, QWidget *parent = nullptr);
    // Prints to a printer whose page range and copies are already set; false when the printer
    // could not start (for instance an output file that cannot be written).
    static bool print(ReportGenerator &generator, QPrinter &printer);
};

} // namespace talqo::report
