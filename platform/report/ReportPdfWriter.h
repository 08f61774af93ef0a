#pragma once

#include <QString>

namespace talqo::report {

class ReportGenerator;

// Writes a report to a PDF file, generating the pages it still lacks as it goes. The file is
// written beside its final name and renamed into place at the end, so a failed generation (an
// exception from the report's data or handlers, which propagates) or a file that cannot be written
// leaves whatever was there before, never half a report.
class ReportPdfWriter
{
public:
    // Generates from the start when the generator has not started. Returns false with
    // errorString() when the file cannot be written.
    bool write(ReportGenerator &generator, const QString &fileName);
    const QString &errorString() const { return m_error; }

    // Resolution of the PDF's drawing, dots per inch.
    static constexpr int Resolution = 1200;

private:
    QString m_error;
};

} // namespace talqo::report
