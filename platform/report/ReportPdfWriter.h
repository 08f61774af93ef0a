#pragma once

#include <QString>

namespace talqo::report {

class ReportGenerator;

// Writes a report to a PDF file, generating the pages it still lacks as it goes. The file is
// written beside its final name and renamed into place at the end, so a failed generation (an
// exception from the report's data or handlers, which propagates) or a file that cannot be written
// leaves whatever was there before, never half a report.
//
// Pages are written straight as PDF with the standard faces that stand for Arial (no font
// embedded, a small file written fast). A report that needs more than those faces give (another
// family, a character outside WinAnsiEncoding) is written whole through Qt's PDF engine instead,
// with its fonts embedded, so that nothing is lost or shown wrong.
class ReportPdfWriter
{
public:
    // Generates from the start when the generator has not started. Returns false with
    // errorString() when the file cannot be written.
    bool write(ReportGenerator &generator, const QString &fileName);
    const QString &errorString() const { return m_error; }

    // How the last write() went: straight, or through Qt's PDF engine.
    bool usedStandardFonts() const { return m_standardFonts; }

    // Resolution of the drawing through Qt's PDF engine, dots per inch.
    static constexpr int Resolution = 1200;

private:
    enum class Outcome { Written, Failed, NeedsQt };
    Outcome writeStandard(ReportGenerator &generator, const QString &fileName);
    bool writeWithQt(ReportGenerator &generator, const QString &fileName);

    QString m_error;
    bool m_standardFonts = false;
};

} // namespace talqo::report
