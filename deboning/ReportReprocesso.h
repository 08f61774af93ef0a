#pragma once

#include "DesossaReport.h"

namespace talqo::deboning {

// "Reprocesso da Desossa" and, with the other title and names, "Reimpressão da Desossa": lots by
// date and location, the column headings in the page header, date and overall totals of boxes,
// weight and pieces. The rules run 202.1 mm, past the printable width, as the layout always had.
class ReportReprocesso : public DesossaReport
{
public:
    ReportReprocesso();

protected:
    // The reprint report: the same columns under its own title, names and heading place.
    ReportReprocesso(const QString &name, const QString &title, const Names &names,
                     double headingTop, double headingBottom);
};

} // namespace talqo::deboning
