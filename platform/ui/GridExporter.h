#pragma once

#include "FormatSettings.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

class QIODevice;

namespace talqo::data {
class WorkProgress;
}

namespace talqo::ui {

class DataGridView;
class GridExportPlan;

// Why an export wrote nothing. The texts a user reads are the caller's: the error carries the
// facts (the file, the system's reason, the rows asked for).
class GridExportError : public std::runtime_error
{
public:
    enum class Kind { CannotWrite, TooManyRows };

    GridExportError(Kind kind, const QString &path, const QString &reason, qint64 rows = 0);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    // The sheet rows the export needed (TooManyRows).
    qint64 rows() const { return m_rows; }

private:
    Kind m_kind;
    QString m_path;
    QString m_reason;
    qint64 m_rows;
};

// What the caller adds to a grid's rows: the names and headings (the grid knows none).
struct GridExportOptions
{
    QString title; // the sheet's first line, bold
    QStringList heading; // lines under the title: the search's filters
    QString sheetName; // cut to the 31 characters a sheet name holds; empty: "Sheet1"
    QString subtotalLabel; // first column of a group's footer, before the group's text
    // Workbooks: rows go to disk as they are written instead of staying in memory (texts are then
    // stored in their cells rather than in the shared table).
    bool constantMemory = true;
    // Long work (not owned; null for none): the lines written so far are reported every few
    // hundred lines, and a cancel asked through it stops the export there (ORA-01013) with
    // nothing written. The workbook's closing (the zip) runs on a thread of its own meanwhile,
    // reporting all lines written; a cancel asked during it is honoured once it is done.
    data::WorkProgress *progress = nullptr;
};

// Writes a grid's rows, all of them, in the grid's order, as a workbook or as CSV. A file is
// written under a temporary name in the target's folder and renamed over the target only when
// complete, so a failure leaves nothing behind (and an older file of that name as it was).
//
// Workbook: the title and heading lines, the band captions merged over their columns, the
// column captions (frozen, with an autofilter), the rows with numbers as numbers in the grid's
// display format, dates as dates (with the time where a value has one), texts as texts (never
// formulas); each group a header line, its rows one outline level down and a footer line of
// subtotals; the grid's footer summaries as formulas over the rows (SUBTOTAL, which skips the
// groups' own subtotals), widths as the grid shows them.
//
// CSV (RFC 4180, UTF-8 with a byte-order mark, CR LF): the grouping columns first, then the
// shown columns; a caption line, then the data rows only. With a decimal comma the separator is
// ';'. Numbers in full, without thousands separators; dates in the short date pattern. A text
// starting with = + - @, a tab or a CR is written after an apostrophe, so that no spreadsheet
// reads it as a formula.
class GridExporter
{
public:
    // What a worksheet holds.
    static constexpr qint64 MaxSheetRows = 1048576;

    explicit GridExporter(const DataGridView &grid, GridExportOptions options = {});
    ~GridExporter();

    const GridExportPlan &plan() const { return *m_plan; }
    // The sheet rows the workbook takes: heading, captions, lines and footer.
    qint64 sheetRows() const;

    // Throw GridExportError.
    void writeXlsx(const QString &path) const;
    void writeCsv(const QString &path,
                  const data::FormatSettings &settings = data::FormatSettings::current()) const;
    void writeCsv(QIODevice &out,
                  const data::FormatSettings &settings = data::FormatSettings::current()) const;

    // The lines an export writes: what the long work's figures count up to.
    qint64 lineCount() const;
    // "Exportando... 12.345 de 369.221 linhas, 00:03", then "Exportando... compactando o
    // arquivo, 00:05" while a workbook closes.
    static QString progressText(qint64 done, qint64 total, qint64 elapsedMs);

    // A text as a spreadsheet must read it: behind an apostrophe when it starts as a formula.
    static QString guardedText(const QString &text);
    static bool looksLikeFormula(const QString &text);

private:
    int headingRows() const;
    void writeWorkbook(const QString &fileName) const;

    const GridExportPlan *m_plan;
    GridExportOptions m_options;
};

} // namespace talqo::ui
