#pragma once

#include <QString>

namespace talqo::ui {

// Number and date formats of a spreadsheet file (the codes a workbook stores, which do not depend
// on the reader's locale) made from the grid's own display formats.
class SpreadsheetFormat
{
public:
    // A formatFloat mask as a workbook number format: "##,###,##0.000" gives "#,##0.000",
    // "Total:,0" gives "\"Total:\"#,##0"; sections stay sections, and an empty section takes the
    // first one's place as it does on screen. An empty mask gives an empty format (General).
    static QString numberFormat(const QString &mask);
    // The grid's short date, with the time of day when `withTime`.
    static QString dateFormat(bool withTime);
};

} // namespace talqo::ui
