#pragma once

#include "ReportBand.h"
#include "ReportGroup.h"
#include "Variant.h"

#include <QDateTime>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace talqo::data {
class Query;
}

namespace talqo::report {

// A banded report layout: paper and margins in millimetres, page header and footer, one detail
// band per row of its data, groups, and a summary at the end. Its data pipeline is an open query
// walked from its first row; the cursor of the query is not moved (a grid showing the same
// result keeps its row). The report owns its bands and groups, not the query.
//
// While a ReportGenerator runs, the report holds the generation's state that handlers read: the
// current row, the sums and the variables.
class Report
{
public:
    explicit Report(const QString &name = QString());
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;
    // Virtual: the windows keep their layouts (classes derived from this one) through pointers to
    // a common base.
    virtual ~Report();

    const QString &name() const { return m_name; }

    // A4 portrait by default.
    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(QSizeF mm) { m_paperSize = mm; }
    QMarginsF margins() const { return m_margins; }
    void setMargins(QMarginsF mm) { m_margins = mm; }
    double printableWidth() const
    {
        return m_paperSize.width() - m_margins.left() - m_margins.right();
    }

    data::Query *query() const { return m_query; }
    void setQuery(data::Query *query) { m_query = query; }

    ReportBand &pageHeader() { return m_pageHeader; }
    ReportBand &pageFooter() { return m_pageFooter; }
    ReportBand &detail() { return m_detail; }
    ReportBand &summary() { return m_summary; }
    const ReportBand &pageHeader() const { return m_pageHeader; }
    const ReportBand &pageFooter() const { return m_pageFooter; }
    const ReportBand &detail() const { return m_detail; }
    const ReportBand &summary() const { return m_summary; }

    // Adds the innermost group so far.
    ReportGroup &addGroup(const QString &name, const QString &breakField);
    const std::vector<std::unique_ptr<ReportGroup>> &groups() const { return m_groups; }
    ReportGroup *findGroup(const QString &name) const;

    // Every band, page header first, in printing order of a page.
    std::vector<ReportBand *> bands();
    // An item of any band, by name without regard to case; nullptr when none.
    ReportItem *findItem(const QString &name);
    // As findItem, but a missing item is a programming error (std::logic_error).
    ReportItem &item(const QString &name);

    // Runs once as generation starts, before the first band: fills run-time texts, hides bands.
    using BeforePrint = std::function<void(Report &)>;
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    // The date the system date items show; the current date unless fixed (tests fix it).
    QDate printDate() const;
    void setFixedPrintDate(const QDate &date) { m_fixedPrintDate = date; }

    // Generation state for handlers: the row being printed (-1 before the first and on an empty
    // result) and a field's value there (Null when there is no row or no such field).
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row) { m_currentRow = row; }
    data::Variant fieldValue(const QString &fieldName) const;

private:
    QString m_name;
    QSizeF m_paperSize {210, 297};
    QMarginsF m_margins {10, 10, 10, 10};
    data::Query *m_query = nullptr;
    ReportBand m_pageHeader;
    ReportBand m_pageFooter;
    ReportBand m_detail;
    ReportBand m_summary;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    BeforePrint m_beforePrint;
    QDate m_fixedPrintDate;
    int m_currentRow = -1;
};

} // namespace talqo::report
