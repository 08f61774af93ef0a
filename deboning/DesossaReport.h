#pragma once

#include "Report.h"

#include <QString>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// What the four deboning reports share: A4 portrait paper with their margins, Arial throughout,
// the page header (title, rule, company, period, line and family labels), the page footer
// (system name, user, issue date, page number), the date and location groups and the summary.
// Each report adds its columns, names its run-time labels and bands, and may add a family group.
//
// The run-time labels and band visibility are set by the query window's before-print handlers;
// the averages are computed by band scripts installed here.
class DesossaReport : public report::Report
{
public:
    // The names of the items and bands a report's handlers reach.
    struct Names
    {
        QString userLabel;
        QString lineLabel;
        QString familyLabel;
        QString dateHeader;
        QString dateFooter;
        QString localHeader;
    };
    // Where a report differs in the shared bands.
    struct Shape
    {
        double userLabelLeft; // in the page footer
        double ruleLength; // header, heading, summary and footer rules
        double pageHeaderHeight;
        double localFontSize;
        bool localValueBold;
    };

    // One column of a heading or of the detail: where it stands and how it shows.
    struct Column
    {
        QString heading;
        QString field;
        QString mask;
        Qt::Alignment alignment;
        double left;
        double width;
    };

    // Masks of weights, averages and tares; of counts; of money.
    static const QString WeightMask;
    static const QString CountMask;
    static const QString MoneyMask;

    // The average a script shows: weight total over box total; the weight total itself when
    // there are no boxes (0 or less).
    static double average(double weightTotal, double boxTotal);

    // The report handler's work: the user, line and family labels, and the date bands shown only
    // in the analytic format (the synthetic result has no dates).
    void fillRunTimeTexts(const QString &user, const QString &line, const QString &family,
                          bool analitico);
    // The location header's rule: it prints only when the result set was searched for one
    // production location, its ID_LOCAL_PRODUCAO parameter, read as an integer, not 0.
    static bool oneLocationChosen(data::Query &printQuery);

    report::ReportItem &userLabel() { return *m_userLabel; }
    report::ReportItem &lineLabel() { return *m_lineLabel; }
    report::ReportItem &familyLabel() { return *m_familyLabel; }
    report::ReportBand &dateHeader() { return m_dateGroup->header(); }
    report::ReportBand &dateFooter() { return m_dateGroup->footer(); }
    report::ReportBand &localHeader() { return m_localGroup->header(); }
    report::ReportGroup *familyGroup() const { return m_familyGroup; }

protected:
    DesossaReport(const QString &name, const QString &title, const Names &names,
                  const Shape &shape);

    // The family group (innermost) on CODIGO_FAMILIA with "Família:" and DESCRICAO_FAMILIA.
    report::ReportGroup &addFamilyGroup(const QString &name);
    // Headings of the columns in a band at `top`, between two rules at `top` and `bottom`.
    void addHeadings(report::ReportBand &band, const QList<Column> &columns, double top,
                     double bottom, double fontSize);
    void addDetail(const QList<Column> &columns, double height, double fontSize);
    // The sums of `fields` under their columns, and the average of PESO over QUANTIDADE under
    // `averageColumn` when given; a caption at the left. Prices per kilogram (`pricedByWeight`)
    // do not add up: under them stands their average weighted by PESO, blank without weight.
    void addTotals(report::ReportBand &band, const QString &prefix, const QString &caption,
                   const QList<Column> &columns, const QStringList &fields,
                   const QString &averageField, double top, const report::ReportFont &font,
                   const QStringList &pricedByWeight = {});

    const Shape m_shape;
    report::ReportGroup *m_dateGroup = nullptr;
    report::ReportGroup *m_localGroup = nullptr;
    report::ReportGroup *m_familyGroup = nullptr;

private:
    void buildPageHeader(const QString &title, const Names &names);
    void buildPageFooter(const Names &names);
    void buildDateAndLocalGroups(const Names &names);

    report::ReportItem *m_userLabel = nullptr;
    report::ReportItem *m_lineLabel = nullptr;
    report::ReportItem *m_familyLabel = nullptr;
};

} // namespace talqo::deboning
