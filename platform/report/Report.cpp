#include "Report.h"

#include "Field.h"
#include "Query.h"

#include <stdexcept>

namespace talqo::report {

Report::Report(const QString &name)
    : m_name(name),
      m_pageHeader(ReportBand::Kind::PageHeader, QStringLiteral("PageHeader")),
      m_pageFooter(ReportBand::Kind::PageFooter, QStringLiteral("PageFooter")),
      m_detail(ReportBand::Kind::Detail, QStringLiteral("Detail")),
      m_summary(ReportBand::Kind::Summary, QStringLiteral("Summary"))
{
}

Report::~Report() = default;

ReportGroup &Report::addGroup(const QString &name, const QString &breakField)
{
    m_groups.push_back(std::make_unique<ReportGroup>(name, breakField));
    return *m_groups.back();
}

ReportGroup *Report::findGroup(const QString &name) const
{
    for (const auto &group : m_groups) {
        if (group->name().compare(name, Qt::CaseInsensitive) == 0)
            return group.get();
    }
    return nullptr;
}

std::vector<ReportBand *> Report::bands()
{
    std::vector<ReportBand *> result {&m_pageHeader};
    for (const auto &group : m_groups)
        result.push_back(&group->header());
    result.push_back(&m_detail);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        result.push_back(&(*it)->footer());
    result.push_back(&m_summary);
    result.push_back(&m_pageFooter);
    return result;
}

ReportItem *Report::findItem(const QString &name)
{
    for (ReportBand *band : bands()) {
        if (ReportItem *found = band->findItem(name))
            return found;
    }
    return nullptr;
}

ReportItem &Report::item(const QString &name)
{
    if (ReportItem *found = findItem(name))
        return *found;
    throw std::logic_error("report " + m_name.toStdString() + " has no item " + name.toStdString());
}

QDate Report::printDate() const
{
    return m_fixedPrintDate.isValid() ? m_fixedPrintDate : QDate::currentDate();
}

data::Variant Report::fieldValue(const QString &fieldName) const
{
    if (!m_query || !m_query->isActive() || m_currentRow < 0
        || m_currentRow >= m_query->recordCount())
        return {};
    const data::Field *field = m_query->findField(fieldName);
    return field ? m_query->value(m_currentRow, field->index()) : data::Variant();
}

} // namespace talqo::report
