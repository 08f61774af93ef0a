#include "GridExporter.h"

#include "DateTime.h"
#include "GridExportPlan.h"
#include "Query.h"
#include "SpreadsheetFormat.h"
#include "Variant.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace talqo::ui {

namespace {

// What a workbook cell holds at most.
constexpr qsizetype MaxCellText = 32767;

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
    if (last < first)
        return QStringLiteral("=0");
    if (kind == FooterSummary::Kind::Count)
        return groupLines > 0 ? QStringLiteral("=ROWS(%1)-%2").arg(range(column, first, last)).arg(groupLines)
                              : QStringLiteral("=ROWS(%1)").arg(range(column, first, last));
    return QStringLiteral("=SUBTOTAL(%1,%2)").arg(subtotalFunction(kind)).arg(range(column, first, last));
}

int groupLinesIn(const GridExportPlan &plan, int firstLine, int lastLine)
{
    int lines = 0;
    for (int i = firstLine; i <= lastLine; ++i)
        lines += plan.lines()[size_t(i)].kind == GridExportPlan::Line::Data ? 0 : 1;
    return lines;
}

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

// The file mode a new file gets under the process's umask.
void giveDefaultMode(const QString &fileName)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(fileName).constData(), 0666 & ~mask);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The formats a workbook uses, made once each.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) { }

    enum Style { Plain, Title, Heading, Band, Caption, GroupHeader, Subtotal, Total };

    lxw_format *get(Style style, const QString &numberFormat = QString(),
                    Qt::Alignment alignment = Qt::Alignment(), quint32 fill = 0)
    {
        const QString key = QString::number(style) + u'|' + numberFormat + u'|'
                            + QString::number(int(alignment)) + u'|' + QString::number(fill);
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
        if (fill != 0)
            format_set_bg_color(format, fill & 0xFFFFFF);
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
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (settings.decimalSeparator != u'.')
        text.replace(u'.', settings.decimalSeparator);
    return text;
}

QString csvValue(const data::Variant &value, const data::FormatSettings &settings)
{
    if (value.isNull())
        return QString();
    switch (value.type()) {
    case data::VariantType::String: return GridExporter::guardedText(value.toString());
    case data::VariantType::DateTime: return value.toDateTime().toString(settings);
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
    const QString band = plan.bands().at(column.band).caption;
    return band.isEmpty() ? column.caption : band + u' ' + column.caption;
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
    int rows = m_options.title.isEmpty() ? 0 : 1;
    rows += int(m_options.heading.size());
    return rows > 0 ? rows + 1 : 0; // a blank row under the heading
}

qint64 GridExporter::sheetRows() const
{
    const bool bandRow = !m_plan->bands().isEmpty();
    return headingRows() + (bandRow ? 1 : 0) + 1 + qint64(m_plan->lines().size())
           + (m_plan->hasFooter() ? 1 : 0);
}

void GridExporter::writeCsv(const QString &path, const data::FormatSettings &settings) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw GridExportError(GridExportError::Kind::CannotWrite, path, file.errorString());
    writeCsv(file, settings);
    if (!file.commit())
        throw GridExportError(GridExportError::Kind::CannotWrite, path, file.errorString());
}

void GridExporter::writeCsv(QIODevice &out, const data::FormatSettings &settings) const
{
    const QChar separator = settings.decimalSeparator == u',' ? u';' : u',';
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
    for (const GridExportPlan::Line &entry : m_plan->lines()) {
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
    const qint64 rows = sheetRows();
    if (rows > MaxSheetRows)
        throw GridExportError(GridExportError::Kind::TooManyRows, path, QString(), rows);

    const QFileInfo target(path);
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part")
                                                              .arg(target.fileName())));
    if (!part.open())
        throw GridExportError(GridExportError::Kind::CannotWrite, path, part.errorString());
    part.close(); // the library writes the file by its name
    writeWorkbook(part.fileName());
    giveDefaultMode(part.fileName());
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw GridExportError(GridExportError::Kind::CannotWrite, path, systemError(errno));
    part.setAutoRemove(false); // renamed: nothing is left under the temporary name
}

void GridExporter::writeWorkbook(const QString &fileName) const
{
    const GridExportPlan &plan = *m_plan;
    lxw_workbook_options options {};
    options.constant_memory = m_options.constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray name = QFile::encodeName(fileName);
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    if (!workbook)
        throw GridExportError(GridExportError::Kind::CannotWrite, fileName, systemError(errno));
    bool closed = false;
    try {
        Formats formats(workbook);
        lxw_worksheet *sheet
                = workbook_add_worksheet(workbook, sheetName(m_options.sheetName).toUtf8().constData());
        const QList<GridExportPlan::Column> &columns = plan.columns();
        const int columnCount = int(columns.size());
        const QString dateFormat = SpreadsheetFormat::dateFormat(false);
        const QString dateTimeFormat = SpreadsheetFormat::dateFormat(true);

        // Where the captions and lines go, known before the first row is written: in constant
        // memory mode the autofilter must be set before the rows it spans.
        const int captionRow = headingRows() + (plan.bands().isEmpty() ? 0 : 1);
        const int firstLineRow = captionRow + 1;
        const int lastLineRow = firstLineRow + int(plan.lines().size()) - 1;
        worksheet_freeze_panes(sheet, lxw_row_t(firstLineRow), 0);
        if (columnCount > 0)
            check(worksheet_autofilter(sheet, lxw_row_t(captionRow), 0,
                                       lxw_row_t(qMax(captionRow, lastLineRow)),
                                       lxw_col_t(columnCount - 1)),
                  fileName);

        for (int c = 0; c < columnCount; ++c)
            worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c),
                                        uint32_t(columns.at(c).width), nullptr);

        int row = 0;
        if (!m_options.title.isEmpty())
            check(worksheet_write_string(sheet, lxw_row_t(row++), 0,
                                         m_options.title.toUtf8().constData(),
                                         formats.get(Formats::Title)),
                  fileName);
        for (const QString &heading : m_options.heading)
            check(worksheet_write_string(sheet, lxw_row_t(row++), 0, heading.toUtf8().constData(),
                                         formats.get(Formats::Heading)),
                  fileName);
        row = headingRows();

        if (!plan.bands().isEmpty()) {
            // Every column of the row gets the band format, so that the bands read as one row.
            for (int c = 0; c < columnCount; ++c) {
                if (columns.at(c).band < 0)
                    check(worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(c),
                                                formats.get(Formats::Band)),
                          fileName);
            }
            for (const GridExportPlan::Band &band : plan.bands()) {
                lxw_format *format = formats.get(Formats::Band, QString(), Qt::AlignHCenter);
                const QByteArray caption = band.caption.toUtf8();
                if (band.firstColumn == band.lastColumn)
                    check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(band.firstColumn),
                                                 caption.constData(), format),
                          fileName);
                else
                    check(worksheet_merge_range(sheet, lxw_row_t(row), lxw_col_t(band.firstColumn),
                                                lxw_row_t(row), lxw_col_t(band.lastColumn),
                                                caption.constData(), format),
                          fileName);
            }
            ++row;
        }

        for (int c = 0; c < columnCount; ++c) {
            const GridExportPlan::Column &column = columns.at(c);
            check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c),
                                         column.caption.toUtf8().constData(),
                                         formats.get(Formats::Caption, QString(),
                                                     column.headerAlignment)),
                  fileName);
        }
        ++row;

        std::vector<lxw_format *> numberFormats;
        for (const GridExportPlan::Column &column : columns)
            numberFormats.push_back(column.mask.isEmpty()
                                            ? nullptr
                                            : formats.get(Formats::Plain,
                                                          SpreadsheetFormat::numberFormat(column.mask)));
        lxw_format *dateOnly = formats.get(Formats::Plain, dateFormat);
        lxw_format *dateTime = formats.get(Formats::Plain, dateTimeFormat);

        for (const GridExportPlan::Line &line : plan.lines()) {
            const lxw_row_t r = lxw_row_t(row++);
            const int level = line.level;
            if (level > 0) {
                lxw_row_col_options outline {};
                outline.level = uint8_t(qMin(level, 7));
                check(worksheet_set_row_opt(sheet, r, LXW_DEF_ROW_HEIGHT, nullptr, &outline),
                      fileName);
            }
            if (line.kind == GridExportPlan::Line::GroupHeader) {
                const QString text = plan.groups()[size_t(line.index)].text;
                check(worksheet_write_string(sheet, r, 0, text.left(MaxCellText).toUtf8().constData(),
                                             formats.get(Formats::GroupHeader)),
                      fileName);
                for (int c = 1; c < columnCount; ++c)
                    check(worksheet_write_blank(sheet, r, lxw_col_t(c),
                                                formats.get(Formats::GroupHeader)),
                          fileName);
                continue;
            }
            if (line.kind == GridExportPlan::Line::GroupFooter) {
                const GridExportPlan::Group &group = plan.groups()[size_t(line.index)];
                const int first = firstLineRow + group.firstLine;
                const int last = firstLineRow + group.lastLine;
                for (int c = 0; c < columnCount; ++c) {
                    const GridExportPlan::Column &column = columns.at(c);
                    if (column.footer.isNone()) {
                        if (c == 0 && !m_options.subtotalLabel.isEmpty())
                            check(worksheet_write_string(
                                          sheet, r, 0,
                                          (m_options.subtotalLabel + u' ' + group.text)
                                                  .left(MaxCellText)
                                                  .toUtf8()
                                                  .constData(),
                                          formats.get(Formats::Subtotal)),
                                  fileName);
                        continue;
                    }
                    const QString formula
                            = footerFormula(column.footer.kind(), c, first, last,
                                            groupLinesIn(plan, group.firstLine, group.lastLine));
                    check(worksheet_write_formula_num(
                                  sheet, r, lxw_col_t(c), formula.toUtf8().constData(),
                                  formats.get(Formats::Subtotal,
                                              SpreadsheetFormat::numberFormat(column.footer.format())),
                                  plan.summary(column, group.firstLine, group.lastLine)),
                          fileName);
                }
                continue;
            }
            for (int c = 0; c < columnCount; ++c) {
                const GridExportPlan::Column &column = columns.at(c);
                const data::Variant value = plan.value(line.index, column);
                if (value.isNull())
                    continue;
                lxw_error error = LXW_NO_ERROR;
                if (value.type() == data::VariantType::DateTime) {
                    const data::DateTime date = value.toDateTime();
                    error = worksheet_write_number(sheet, r, lxw_col_t(c), date.dayCount(),
                                                   date.hasTime() ? dateTime : dateOnly);
                } else if (value.isNumeric() && std::isfinite(value.toDouble())) {
                    error = worksheet_write_number(sheet, r, lxw_col_t(c), value.toDouble(),
                                                   numberFormats[size_t(c)]);
                } else {
                    // Texts are written as texts: a cell never holds a formula made of data.
                    error = worksheet_write_string(sheet, r, lxw_col_t(c),
                                                   value.toString().left(MaxCellText).toUtf8().constData(),
                                                   nullptr);
                }
                check(error, fileName);
            }
        }
        if (plan.hasFooter()) {
            const lxw_row_t r = lxw_row_t(row++);
            for (int c = 0; c < columnCount; ++c) {
                const GridExportPlan::Column &column = columns.at(c);
                lxw_format *format
                        = formats.get(Formats::Total, SpreadsheetFormat::numberFormat(column.footer.format()));
                if (column.footer.isNone()) {
                    check(worksheet_write_blank(sheet, r, lxw_col_t(c), format), fileName);
                    continue;
                }
                const double value = lastLineRow >= firstLineRow
                                             ? plan.summary(column, 0, int(plan.lines().size()) - 1)
                                             : 0.0;
                const QString formula
                        = footerFormula(column.footer.kind(), c, firstLineRow, lastLineRow,
                                        int(plan.groups().size()) * 2);
                check(worksheet_write_formula_num(sheet, r, lxw_col_t(c), formula.toUtf8().constData(),
                                                  format, value),
                      fileName);
            }
        }

        closed = true;
        check(workbook_close(workbook), fileName);
    } catch (...) {
        if (!closed)
            workbook_close(workbook);
        throw;
    }
}

} // namespace talqo::ui
