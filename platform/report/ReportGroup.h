#pragma once

#include "ReportBand.h"

#include <QString>

namespace talqo::report {

// Rows that share the value of one field, with a header band printed where the value starts and a
// footer band where it ends. Groups nest in the order the report adds them (outermost first); a
// break of an outer group is a break of every group inside it. The rows must come ordered by the
// groups' fields: the group only compares each row with the one before.
class ReportGroup
{
public:
    ReportGroup(const QString &name, const QString &breakField);
    ReportGroup(const ReportGroup &) = delete;
    ReportGroup &operator=(const ReportGroup &) = delete;

    const QString &name() const { return m_name; }
    const QString &breakField() const { return m_breakField; }

    // Every group after the report's first starts at the top of a new page.
    bool newPage() const { return m_newPage; }
    void setNewPage(bool newPage) { m_newPage = newPage; }

    ReportBand &header() { return m_header; }
    ReportBand &footer() { return m_footer; }
    const ReportBand &header() const { return m_header; }
    const ReportBand &footer() const { return m_footer; }

private:
    QString m_name;
    QString m_breakField;
    bool m_newPage = false;
    ReportBand m_header;
    ReportBand m_footer;
};

} // namespace talqo::report
