#include "ReportGroup.h"

namespace talqo::report {

ReportGroup::ReportGroup(const QString &name, const QString &breakField)
    : m_name(name),
      m_breakField(breakField),
      m_header(ReportBand::Kind::GroupHeader, name + QLatin1String("Header"), this),
      m_footer(ReportBand::Kind::GroupFooter, name + QLatin1String("Footer"), this)
{
    m_header.setKeepWithNext(true);
}

} // namespace talqo::report
