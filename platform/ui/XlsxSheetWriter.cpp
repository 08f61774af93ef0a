/*
 * Writes a finished export plan into one new worksheet of a workbook that the caller owns and
 * closes. From the top the sheet holds the heading, an optional band row, the captions, the plan's
 * lines and an optional footer. The row positions are fixed in the constructor, and the freeze,
 * the filter and the summary formulas all rely on them. Summaries are written as live formulas
 * together with the value the plan computed. A library call that reports an error ends the export
 * with a GridExportError.
 */
#include "XlsxSheetWriter.h"

#include "DateTime.h"
#include "GridColumn.h"
#include "GridExportPlan.h"
#include "GridExporter.h"
#include "SpreadsheetFormat.h"
#include "Variant.h"
#include "WorkProgress.h"

#include <QColor>
#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace talqo::ui {

namespace {

// What a workbook cell holds at most.
constexpr qsizetype MaxCellText = 32767;

// Lines between two progress reports (a power of two).
constexpr qint64 ProgressLines = 512;

// Letters are base 26 without a zero, hence the c - 1 in each step. Column 27 starts with c = 28:
// 27 % 26 gives "B", then c = 1 gives "A", so the result is "AB".
QString columnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// "B7:B12" over sheet rows counted from 0.
QString range(int column, int firstRow, int lastRow)
{
    const QString letters = columnLetters(column);
    return letters + QString::number(firstRow + 1) + u':' + letters + QString::number(lastRow + 1);
}

// The function numbers SUBTOTAL takes: 1 averages, 3 counts non-empty cells, 4 and 5 give the
// largest and smallest, and 9 sums, which is also the answer for kinds not listed. Numbers in this
// range leave out rows hidden by a filter, so the footers follow the autofilter.
int subtotalFunction(FooterSummary::Kind kind)
{
    switch (kind) {
    case FooterSummary::Kind::Average: return 1;
    case FooterSummary::Kind::Count: return 3;
    case FooterSummary::Kind::Max: return 4;
    case FooterSummary::Kind::Min: return 5;
    default: return 9;
    }
}

// A footer's formula over the sheet rows first..last, of which `groupLines` are the header and
// footer lines of groups inside: counts are the rows less those lines (exact where a count of
// cells would miss the empty ones); the others SUBTOTAL, which skips the subtotals inside.
QString footerFormula(FooterSummary::Kind kind, int column, int first, int last, int groupLines)
{
    // A plan without lines puts the last row above the first, and a range built from that would
    // take in the caption row.
    if (last < first)
        return QStringLiteral("=0");
    // For sheet rows 6 to 11 of column 1 with two group lines inside, this gives
    // "=ROWS(B7:B12)-2", which is 4.
    if (kind == FooterSummary::Kind::Count)
        return groupLines > 0 ? QStringLiteral("=ROWS(%1)-%2").arg(range(column, first, last)).arg(groupLines)
                              : QStringLiteral("=ROWS(%1)").arg(range(column, first, last));
    return QStringLiteral("=SUBTOTAL(%1,%2)").arg(subtotalFunction(kind)).arg(range(column, first, last));
}

// Both ends are included and are positions in the plan's lines, not sheet rows. An empty span
// gives 0.
int groupLinesIn(const GridExportPlan &plan, int firstLine, int lastLine)
{
    int lines = 0;
    for (int i = firstLine; i <= lastLine; ++i)
        lines += plan.lines()[size_t(i)].kind == GridExportPlan::Line::Data ? 0 : 1;
    return lines;
}

// Drops the characters a sheet name may not contain and cuts the rest to the 31 characters
// allowed: "Sales 1/2" becomes "Sales 12". A name with nothing left gets a default.
QString sheetName(const QString &name)
{
    QString clean;
    for (QChar c : name) {
        if (!QStringLiteral("[]:*?/\\").contains(c))
            clean += c;
    }
    clean = clean.trimmed().left(31);
    return clean.isEmpty() ? QStringLiteral("Sheet1") : clean;
}

// The formats a workbook uses, made once each.
class Formats
{
public:
    // The workbook owns the formats and frees them when it is closed, so the pointers kept here
    // are good only until then.
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) { }

    enum Style { Plain, Title, Heading, Band, Caption, GroupHeader, Subtotal, Total };

    // Returns the format made earlier for the same arguments, or makes and remembers a new one.
    // Without the lookup each cell would add another format to the workbook. A returned format is
    // shared by its cells, so callers must not change it.
    lxw_format *get(Style style, const QString &numberFormat = QString(),
                    Qt::Alignment alignment = Qt::Alignment(), const QColor &fill = QColor(),
                    const QColor &text = QColor())
    {
        const QString key = QString::number(style) + u'|' + numberFormat + u'|'
                            + QString::number(int(alignment)) + u'|' + fill.name() + u'|'
                            + text.name();
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format *format = workbook_add_format(m_workbook);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        switch (style) {
        case Title:
            format_set_bold(format);
            format_set_font_size(format, 12);
            break;
        case Heading: format_set_italic(format); break;
        case Band:
        case Caption:
            format_set_bold(format);
            format_set_border(format, LXW_BORDER_THIN);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case GroupHeader:
            format_set_bold(format);
            format_set_bg_color(format, 0xD9D9D9);
            break;
        case Subtotal: format_set_bold(format); break;
        case Total:
            format_set_bold(format);
            format_set_top(format, LXW_BORDER_THIN);
            break;
        case Plain: break;
        }
        // Set after the style, so that a given fill replaces the style's own background. The mask
        // drops the alpha byte, as the library takes plain RGB.
        if (fill.isValid())
            format_set_bg_color(format, lxw_color_t(fill.rgb() & 0xFFFFFF));
        if (text.isValid())
            format_set_font_color(format, lxw_color_t(text.rgb() & 0xFFFFFF));
        // Only the horizontal flags count. With none set, the workbook's default stays: text to
        // the left, numbers to the right.
        if (alignment & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (alignment & Qt::AlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (alignment & Qt::AlignLeft)
            format_set_align(format, LXW_ALIGN_LEFT);
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    std::map<QString, lxw_format *> m_formats;
};

// Fails the export with the library's reason when a call did not succeed.
void check(lxw_error error, const QString &path)
{
    if (error != LXW_NO_ERROR)
        throw GridExportError(GridExportError::Kind::CannotWrite, path,
                              QString::fromUtf8(lxw_strerror(error)));
}

// Writes the plan's rows into one sheet, top to bottom (what constant memory mode requires).
class SheetWriter
{
public:
    // headingRows must equal the rows writeHeading() fills, as all later positions are counted
    // from it. With 2 heading rows, bands and 10 lines, the bands are in row 2, the captions in
    // row 3 and the lines in rows 4 to 13. The three row members are initialised in their declared
    // order, each from the one before.
    SheetWriter(lxw_workbook *workbook, const GridExportPlan &plan,
                const GridExportOptions &options, int headingRows, const QString &fileName)
        : m_plan(plan),
          m_options(options),
          m_fileName(fileName),
          m_formats(workbook),
          m_sheet(workbook_add_worksheet(workbook, sheetName(options.sheetName).toUtf8().constData())),
          m_captionRow(headingRows + (plan.bands().isEmpty() ? 0 : 1)),
          m_firstLineRow(m_captionRow + 1),
          m_lastLineRow(m_firstLineRow + int(plan.lines().size()) - 1)
    {
        // One entry per plan column, in the same order, because writeDataRow() looks them up by
        // column position. A null entry leaves the cell in the General format.
        for (const GridExportPlan::Column &column : plan.columns())
            m_numberFormats.push_back(
                    column.mask.isEmpty()
                            ? nullptr
                            : m_formats.get(Formats::Plain, SpreadsheetFormat::numberFormat(column.mask)));
        m_date = m_formats.get(Formats::Plain, SpreadsheetFormat::dateFormat(false));
        m_dateTime = m_formats.get(Formats::Plain, SpreadsheetFormat::dateFormat(true));
    }

    void write()
    {
        // The library answers a sheet it cannot add, for instance for a name already taken, with a
        // null pointer and no error code, so there is no reason to pass on.
        if (!m_sheet)
            throw GridExportError(GridExportError::Kind::CannotWrite, m_fileName, QString());
        layOut();
        writeHeading();
        if (!m_plan.bands().isEmpty())
            writeBands(m_captionRow - 1);
        writeCaptions();
        int row = m_firstLineRow;
        data::WorkProgress *progress = m_options.progress;
        qint64 done = 0;
        for (const GridExportPlan::Line &line : m_plan.lines()) {
            // True at 0, 512, 1024 and so on; the bit test works only while ProgressLines is a
            // power of two. The report comes before the line is written, so it counts finished
            // lines.
            if (progress && (done & (ProgressLines - 1)) == 0)
                progress->step(done);
            ++done;
            writeLine(lxw_row_t(row++), line);
        }
        // The loop has left row just below the last line, which is where the footer belongs.
        if (m_plan.hasFooter())
            writeFooter(lxw_row_t(row));
    }

private:
    int columnCount() const { return int(m_plan.columns().size()); }
    void ok(lxw_error error) const { check(error, m_fileName); }

    // Widths, the frozen captions and the autofilter: set before the rows they span, as constant
    // memory mode requires.
    void layOut()
    {
        for (int c = 0; c < columnCount(); ++c)
            worksheet_set_column_pixels(m_sheet, lxw_col_t(c), lxw_col_t(c),
                                        uint32_t(m_plan.columns().at(c).width), nullptr);
        // The split is at the first line, so the heading and bands stay in view along with the
        // captions; no column is frozen.
        worksheet_freeze_panes(m_sheet, lxw_row_t(m_firstLineRow), 0);
        // Without columns the last column would be -1. The filter ends at the last line, which
        // keeps the footer out of filtering and sorting; with no lines it covers the caption row
        // alone.
        if (columnCount() > 0)
            ok(worksheet_autofilter(m_sheet, lxw_row_t(m_captionRow), 0,
                                    lxw_row_t(qMax(m_captionRow, m_lastLineRow)),
                                    lxw_col_t(columnCount() - 1)));
    }

    void writeText(lxw_row_t row, lxw_col_t column, const QString &text, lxw_format *format)
    {
        // The library refuses longer text with an error, which would end the whole export, so the
        // text is cut instead.
        ok(worksheet_write_string(m_sheet, row, column, text.left(MaxCellText).toUtf8().constData(),
                                  format));
    }

    void writeHeading()
    {
        // The title and heading lines fill rows from 0 without gaps; their number has to match the
        // headingRows given to the constructor.
        int row = 0;
        if (!m_options.title.isEmpty())
            writeText(lxw_row_t(row++), 0, m_options.title, m_formats.get(Formats::Title));
        for (const QString &heading : m_options.heading)
            writeText(lxw_row_t(row++), 0, heading, m_formats.get(Formats::Heading));
    }

    // The band captions merged over their columns; columns outside any band get the band row's
    // look too, so that the row reads as one.
    void writeBands(int row)
    {
        const lxw_row_t r = lxw_row_t(row);
        for (int c = 0; c < columnCount(); ++c) {
            // A negative band marks a column that belongs to none.
            if (m_plan.columns().at(c).band < 0)
                ok(worksheet_write_blank(m_sheet, r, lxw_col_t(c), m_formats.get(Formats::Band)));
        }
        for (const GridExportPlan::Band &band : m_plan.bands()) {
            lxw_format *format = m_formats.get(Formats::Band, QString(), Qt::AlignHCenter,
                                               band.background, band.text);
            // The library refuses to merge a single cell, so a band over one column is written as
            // ordinary text.
            if (band.firstColumn == band.lastColumn)
                writeText(r, lxw_col_t(band.firstColumn), band.caption, format);
            else
                ok(worksheet_merge_range(m_sheet, r, lxw_col_t(band.firstColumn), r,
                                         lxw_col_t(band.lastColumn),
                                         band.caption.toUtf8().constData(), format));
        }
    }

    void writeCaptions()
    {
        for (int c = 0; c < columnCount(); ++c) {
            const GridExportPlan::Column &column = m_plan.columns().at(c);
            writeText(lxw_row_t(m_captionRow), lxw_col_t(c), column.caption,
                      m_formats.get(Formats::Caption, QString(), column.headerAlignment));
        }
    }

    void writeLine(lxw_row_t row, const GridExportPlan::Line &line)
    {
        if (line.level > 0) {
            lxw_row_col_options outline {};
            // A workbook has at most seven outline levels, so deeper groups share the last one:
            // level 9 is written as 7.
            outline.level = uint8_t(qMin(int(line.level), 7));
            ok(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        }
        switch (line.kind) {
        case GridExportPlan::Line::GroupHeader: writeGroupHeader(row, line.index); break;
        case GridExportPlan::Line::GroupFooter: writeGroupFooter(row, line.index); break;
        case GridExportPlan::Line::Data: writeDataRow(row, line.index); break;
        }
    }

    void writeGroupHeader(lxw_row_t row, int group)
    {
        lxw_format *format = m_formats.get(Formats::GroupHeader);
        writeText(row, 0, m_plan.groups()[size_t(group)].text, format);
        // The text stands in the first column only; the blanks carry the grey background across
        // the other columns.
        for (int c = 1; c < columnCount(); ++c)
            ok(worksheet_write_blank(m_sheet, row, lxw_col_t(c), format));
    }

    void writeGroupFooter(lxw_row_t row, int index)
    {
        const GridExportPlan::Group &group = m_plan.groups()[size_t(index)];
        // Headers and footers of groups inside the span are rows too, and a count has to subtract
        // them.
        const int nested = groupLinesIn(m_plan, group.firstLine, group.lastLine);
        for (int c = 0; c < columnCount(); ++c) {
            const GridExportPlan::Column &column = m_plan.columns().at(c);
            if (column.footer.isNone()) {
                // The label needs a free first column: when that column has a summary of its own,
                // the summary takes the cell and the label is left out.
                if (c == 0 && !m_options.subtotalLabel.isEmpty())
                    writeText(row, 0, m_options.subtotalLabel + u' ' + group.text,
                              m_formats.get(Formats::Subtotal));
                continue;
            }
            const QString formula = summaryFormula(column, c, m_firstLineRow + group.firstLine,
                                                   m_firstLineRow + group.lastLine, nested);
            writeSummary(row, c, formula,
                         m_formats.get(Formats::Subtotal, SpreadsheetFormat::numberFormat(column.footer.format())),
                         m_plan.summary(column, group.firstLine, group.lastLine));
        }
    }

    // Numbers and dates as numbers in their formats; anything else as text, never as a formula.
    void writeDataRow(lxw_row_t row, int queryRow)
    {
        for (int c = 0; c < columnCount(); ++c) {
            const data::Variant value = m_plan.value(queryRow, m_plan.columns().at(c));
            // A null leaves its cell truly empty, so it is not mistaken for a zero or an empty
            // text.
            if (value.isNull())
                continue;
            if (value.type() == data::VariantType::DateTime) {
                // The day count is written as it is, so it has to count from the same day as the
                // workbook's dates. Only the format decides whether the time of day shows.
                const data::DateTime date = value.toDateTime();
                ok(worksheet_write_number(m_sheet, row, lxw_col_t(c), date.dayCount(),
                                          date.hasTime() ? m_dateTime : m_date));
            } else if (value.isNumeric() && std::isfinite(value.toDouble())) {
                ok(worksheet_write_number(m_sheet, row, lxw_col_t(c), value.toDouble(),
                                          m_numberFormats[size_t(c)]));
            } else {
                writeText(row, lxw_col_t(c), value.toString(), nullptr);
            }
        }
    }

    // The grid's footer: formulas over every line, with the grid's values cached.
    void writeFooter(lxw_row_t row)
    {
        const int lines = int(m_plan.lines().size());
        for (int c = 0; c < columnCount(); ++c) {
            const GridExportPlan::Column &column = m_plan.columns().at(c);
            // Made before the test for a summary, so that columns without one still get the line
            // above the totals.
            lxw_format *format = m_formats.get(Formats::Total,
                                               SpreadsheetFormat::numberFormat(column.footer.format()));
            if (column.footer.isNone()) {
                ok(worksheet_write_blank(m_sheet, row, lxw_col_t(c), format));
                continue;
            }
            // Takes two lines per group, its header and its footer, without scanning the plan: 3
            // groups make 6 lines to subtract from a count. This holds only while the plan gives
            // each group both lines.
            const QString formula = summaryFormula(column, c, m_firstLineRow, m_lastLineRow,
                                                   int(m_plan.groups().size()) * 2);
            writeSummary(row, c, formula, format, m_plan.summary(column, 0, lines - 1));
        }
    }

    // A footer's formula; a ratio divides the subtotals of its two columns, or is written as its
    // value (empty formula) when one of them is not exported.
    QString summaryFormula(const GridExportPlan::Column &column, int c, int first, int last,
                           int groupLines) const
    {
        // Only a ratio needs other columns; the remaining kinds summarise column c itself.
        if (column.footer.kind() != FooterSummary::Kind::Ratio)
            return footerFormula(column.footer.kind(), c, first, last, groupLines);
        const int numerator = columnReading(column.footer.numerator());
        const int denominator = columnReading(column.footer.denominator());
        // An empty result tells writeSummary() to write the plan's value without a formula.
        if (numerator < 0 || denominator < 0 || last < first)
            return QString();
        const QString sumN = QStringLiteral("SUBTOTAL(9,%1)").arg(range(numerator, first, last));
        const QString sumD = QStringLiteral("SUBTOTAL(9,%1)").arg(range(denominator, first, last));
        // With the numerator in column 1, the denominator in column 2, rows 4 to 8 and a factor of
        // 100, this gives =IF(SUBTOTAL(9,C5:C9)=0,"",SUBTOTAL(9,B5:B9)/SUBTOTAL(9,C5:C9)*100). The
        // test for zero shows an empty text instead of a division error. Seventeen digits keep the
        // factor exact, and QString::number writes a decimal point in any locale, as a stored
        // formula requires.
        return QStringLiteral("=IF(%1=0,\"\",%2/%1*%3)")
                .arg(sumD, sumN, QString::number(column.footer.factor(), 'g', 17));
    }

    // The plan's column that shows a field; -1 when none does.
    int columnReading(const QString &fieldName) const
    {
        for (int c = 0; c < columnCount(); ++c) {
            const GridExportPlan::Column &column = m_plan.columns().at(c);
            // A plan column may have no grid column behind it and is then passed over. Case is
            // ignored, and the first match wins.
            if (column.column && column.column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    }

    // A summary cell: its formula with the grid's value cached, or the value alone without a
    // formula; a ratio over nothing (NaN) caches an empty text.
    void writeSummary(lxw_row_t row, int c, const QString &formula, lxw_format *format, double value)
    {
        // The cached value is what a reader shows when it does not recalculate formulas. NaN
        // cannot be stored as a number, so it becomes a blank cell here and an empty text result
        // in the formula case.
        if (formula.isEmpty()) {
            if (std::isnan(value))
                ok(worksheet_write_blank(m_sheet, row, lxw_col_t(c), format));
            else
                ok(worksheet_write_number(m_sheet, row, lxw_col_t(c), value, format));
        } else if (std::isnan(value)) {
            ok(worksheet_write_formula_str(m_sheet, row, lxw_col_t(c), formula.toUtf8().constData(),
                                           format, ""));
        } else {
            ok(worksheet_write_formula_num(m_sheet, row, lxw_col_t(c), formula.toUtf8().constData(),
                                           format, value));
        }
    }

    // The plan and options are held by reference and must outlive the writer, which they do
    // because write() below uses it as a temporary within one call.
    const GridExportPlan &m_plan;
    const GridExportOptions &m_options;
    const QString m_fileName;
    Formats m_formats;
    lxw_worksheet *m_sheet;
    const int m_captionRow;
    const int m_firstLineRow;
    const int m_lastLineRow;
    std::vector<lxw_format *> m_numberFormats;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
};

} // namespace

// Runs the whole export of the sheet in one call. An exception can leave the sheet partly written,
// and the workbook is still the caller's to close.
void XlsxSheetWriter::write(lxw_workbook *workbook, const GridExportPlan &plan,
                            const GridExportOptions &options, int headingRows,
                            const QString &fileName)
{
    SheetWriter(workbook, plan, options, headingRows, fileName).write();
}

} // namespace talqo::ui
