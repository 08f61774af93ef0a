#pragma once

#include <QString>

struct lxw_workbook;

namespace talqo::ui {

class GridExportPlan;
struct GridExportOptions;

// Writes a grid's export plan into a new sheet of a workbook, top to bottom (what libxlsxwriter's
// constant memory mode requires): heading, bands, captions, lines with their outline levels,
// footer. Throws GridExportError when the library refuses a cell.
class XlsxSheetWriter
{
public:
    static void write(lxw_workbook *workbook, const GridExportPlan &plan,
                      const GridExportOptions &options, int headingRows, const QString &fileName);
};

} // namespace talqo::ui
