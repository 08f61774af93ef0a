/*
 * Writes a grid's rows to a CSV file or an Excel workbook. The constructor reads the grid into a
 * GridExportPlan, and both writers work from that plan, so columns and order are fixed before the
 * first byte goes out. Each writer fills a temporary file that takes the target's place only at
 * the end; a failure or a cancel thrown on the way leaves an older file untouched. CSV is
 * formatted here line by line, while the workbook's cells are left to XlsxSheetWriter. Failures to
 * write come out as GridExportError.
 */
#include "GridExporter.h"

#include "DateTime.h"
#include "GridExportPlan.h"
#include "LongWork.h"
#include "Query.h"
#include "XlsxSheetWriter.h"
#include "Variant.h"
#include "WorkProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace talqo::ui {

namespace {

// The file mode a new file gets under the process's umask.
void giveDefaultMode(const QString &fileName)
{
    // The umask can only be read by setting it, so the old value is put back at once. A umask of
    // 022 gives the file mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(fileName).constData(), 0666 & ~mask);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside: a"b is written as "a""b".
void appendCsvField(QString &line, const QString &text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\n')
                       || text.contains(u'\r');
    if (!quote) {
        line += text;
        return;
    }
    line += u'"';
    for (QChar c : text) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

QString csvNumber(double value, const data::FormatSettings &settings)
{
    // The fewest digits that read back as the same number, with no exponent and no thousands
    // separator: 0.1 stays 0.1 and becomes 0,1 under a decimal comma.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (settings.decimalSeparator != u'.')
        text.replace(u'.', settings.decimalSeparator);
    return text;
}

void appendDigits(QString &text, int value, int width)
{
    // Pads but never cuts: 7 in width 2 gives 07, and 123 stays 123.
    text += QString::number(value).rightJustified(width, u'0');
}

// The module's short date (dd/mm/yyyy), with hh:nn:ss when the time is not midnight, written
// from the day count: no time zone is consulted, which a month of dates would pay per cell.
QString csvDate(const data::DateTime &dateTime, const data::FormatSettings &settings)
{
    const QDate date = dateTime.date();
    QString text;
    text.reserve(19);
    appendDigits(text, date.day(), 2);
    text += settings.dateSeparator;
    appendDigits(text, date.month(), 2);
    text += settings.dateSeparator;
    appendDigits(text, date.year(), 4);
    const QTime time = dateTime.time();
    // The test is on milliseconds but the text stops at seconds, so half a second past midnight is
    // written as 00:00:00.
    if (time.msecsSinceStartOfDay() != 0) {
        text += u' ';
        appendDigits(text, time.hour(), 2);
        text += settings.timeSeparator;
        appendDigits(text, time.minute(), 2);
        text += settings.timeSeparator;
        appendDigits(text, time.second(), 2);
    }
    return text;
}

QString csvValue(const data::Variant &value, const data::FormatSettings &settings)
{
    if (value.isNull())
        return QString();
    // Text is sorted out before numbers, so a string of digits is written as it stands. A negative
    // number goes through csvNumber() and gets no apostrophe, while the text "-5" does.
    switch (value.type()) {
    case data::VariantType::String: return GridExporter::guardedText(value.toString());
    case data::VariantType::DateTime: return csvDate(value.toDateTime(), settings);
    case data::VariantType::Boolean: return value.toString();
    default:
        if (value.isNumeric())
            return csvNumber(value.toDouble(settings), settings);
        return GridExporter::guardedText(value.toString());
    }
}

QString csvCaption(const GridExportPlan &plan, const GridExportPlan::Column &column)
{
    if (column.band < 0)
        return column.caption;
    // CSV has no row for bands, so the band's caption goes before the column's to tell equal
    // captions apart: "May" over "Total" gives "May Total".
    const QString band = plan.bands().at(column.band).caption;
    return band.isEmpty() ? column.caption : band + u' ' + column.caption;
}

// Lines between two progress reports (a power of two).
constexpr qint64 ProgressLines = 512;

// Closes (writes and frees) a workbook. The library zips the sheet as it closes, a good part of
// the export, and says nothing meanwhile: under long work it closes on a thread of its own while
// this one keeps reporting `lines` (which keeps the window painted).
lxw_error closeWorkbook(lxw_workbook *workbook, data::WorkProgress *progress, qint64 lines)
{
    if (!progress)
        return workbook_close(workbook);
    // From here until the future is ready the workbook belongs to the other thread, and this one
    // must not touch it.
    auto closing = std::async(std::launch::async, [workbook] { return workbook_close(workbook); });
    while (closing.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        try {
            progress->report(lines);
        } catch (...) {
            // The exception may leave only when the workbook is closed, because the caller then
            // deletes the file that the other thread is still writing.
            closing.wait();
            throw;
        }
    }
    return closing.get();
}

} // namespace

GridExportError::GridExportError(Kind kind, const QString &path, const QString &reason, qint64 rows)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()),
      m_kind(kind),
      m_path(path),
      m_reason(reason),
      m_rows(rows)
{
}

// The exporter owns the plan and deletes it. Only the layout is read now; cell values come from
// the query during writing.
GridExporter::GridExporter(const DataGridView &grid, GridExportOptions options)
    : m_plan(new GridExportPlan(grid)), m_options(std::move(options))
{
}

GridExporter::~GridExporter()
{
    delete m_plan;
}

bool GridExporter::looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only the first character decides, so "=A1" counts and " =A1" does not.
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
           || first == u'\r';
}

QString GridExporter::guardedText(const QString &text)
{
    return looksLikeFormula(text) ? u'\'' + text : text;
}

int GridExporter::headingRows() const
{
    // A title and two heading lines make 4 rows with the blank one; with neither there are none,
    // not even the blank.
    int rows = m_options.title.isEmpty() ? 0 : 1;
    rows += int(m_options.heading.size());
    return rows > 0 ? rows + 1 : 0; // a blank row under the heading
}

qint64 GridExporter::lineCount() const
{
    return qint64(m_plan->lines().size());
}

QString GridExporter::progressText(qint64 done, qint64 total, qint64 elapsedMs)
{
    // All lines written means the closing phase has begun. A total of 0 shows this text from the
    // start.
    if (done >= total)
        return QStringLiteral("Exportando... compactando o arquivo, %1")
                .arg(LongWork::elapsedText(elapsedMs));
    return QStringLiteral("Exportando... %1 de %2 linhas, %3")
            .arg(LongWork::countText(done), LongWork::countText(total),
                 LongWork::elapsedText(elapsedMs));
}

qint64 GridExporter::sheetRows() const
{
    const bool bandRow = !m_plan->bands().isEmpty();
    // The lone 1 is the row of captions. With 4 heading rows, a band row, 100 lines and a footer,
    // the sheet needs 107.
    return headingRows() + (bandRow ? 1 : 0) + 1 + qint64(m_plan->lines().size())
           + (m_plan->hasFooter() ? 1 : 0);
}

void GridExporter::writeCsv(const QString &path, const data::FormatSettings &settings) const
{
    // Without commit() the destructor discards what was written, which is what happens when a
    // progress call throws. commit() also fails after an earlier write error, so the single writes
    // need no check.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw GridExportError(GridExportError::Kind::CannotWrite, path, file.errorString());
    writeCsv(file, settings);
    if (!file.commit())
        throw GridExportError(GridExportError::Kind::CannotWrite, path, file.errorString());
}

void GridExporter::writeCsv(QIODevice &out, const data::FormatSettings &settings) const
{
    // With a decimal comma, a comma separator would force quotes around each fraction, so the
    // semicolon takes over.
    const QChar separator = settings.decimalSeparator == u',' ? u';' : u',';
    // Group headers are not written to CSV, so the grouping columns come first and repeat their
    // values on every row.
    QList<GridExportPlan::Column> columns = m_plan->groupColumns();
    columns += m_plan->columns();

    QString line;
    auto endLine = [&] {
        line += QLatin1String("\r\n");
        out.write(line.toUtf8());
        line.clear();
    };
    out.write("\xEF\xBB\xBF"); // what tells a spreadsheet the file is UTF-8
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += separator;
        appendCsvField(line, csvCaption(*m_plan, columns.at(c)), separator);
    }
    endLine();
    data::WorkProgress *progress = m_options.progress;
    qint64 done = 0;
    for (const GridExportPlan::Line &entry : m_plan->lines()) {
        if (progress && (done++ & (ProgressLines - 1)) == 0)
            progress->step(done - 1);
        if (entry.kind != GridExportPlan::Line::Data)
            continue;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                line += separator;
            appendCsvField(line, csvValue(m_plan->value(entry.index, columns.at(c)), settings),
                           separator);
        }
        endLine();
    }
}

void GridExporter::writeXlsx(const QString &path) const
{
    // Checked before any file is created, so a grid that is too long costs nothing.
    const qint64 rows = sheetRows();
    if (rows > MaxSheetRows)
        throw GridExportError(GridExportError::Kind::TooManyRows, path, QString(), rows);

    // The temporary file stands in the target's own folder because a rename works only within one
    // file system.
    const QFileInfo target(path);
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part")
                                                              .arg(target.fileName())));
    if (!part.open())
        throw GridExportError(GridExportError::Kind::CannotWrite, path, part.errorString());
    part.close(); // the library writes the file by its name
    // Until setAutoRemove(false) below, an exception lets the destructor of part delete the
    // temporary file.
    writeWorkbook(part.fileName());
    // A temporary file is created for its owner alone, and the rename would carry that mode over
    // to the target.
    giveDefaultMode(part.fileName());
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw GridExportError(GridExportError::Kind::CannotWrite, path, systemError(errno));
    part.setAutoRemove(false); // renamed: nothing is left under the temporary name
}

void GridExporter::writeWorkbook(const QString &fileName) const
{
    lxw_workbook_options options {};
    // In this mode the library keeps only the current row in memory, so rows must be written from
    // top to bottom.
    options.constant_memory = m_options.constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!workbook)
        throw GridExportError(GridExportError::Kind::CannotWrite, fileName, systemError(errno));
    try {
        XlsxSheetWriter::write(workbook, *m_plan, m_options, headingRows(), fileName);
    } catch (...) {
        closeWorkbook(workbook, m_options.progress, 0); // frees it; the caller removes the file
        throw;
    }
    // Much of the file is written only now, so a full disk may first show here. A failed close is
    // reported as an error even when a cancel was asked for.
    const lxw_error closed = closeWorkbook(workbook, m_options.progress, lineCount());
    if (closed == LXW_NO_ERROR && m_options.progress && m_options.progress->isCancelRequested())
        data::WorkProgress::throwCancelled(); // asked while it closed: the caller removes the file
    if (closed != LXW_NO_ERROR)
        throw GridExportError(GridExportError::Kind::CannotWrite, fileName,
                              QString::fromUtf8(lxw_strerror(closed)));
}

} // namespace talqo::ui
