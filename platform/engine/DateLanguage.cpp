#include "DateLanguage.h"

#include <algorithm>

namespace talqo::engine {

namespace {
int longest(const QStringList &names)
{
    qsizetype width = 0;
    for (const QString &n : names)
        width = std::max(width, n.size());
    return int(width);
}
} // namespace

DateLanguage::DateLanguage(QString name, QStringList months, QStringList days)
    : m_name(std::move(name)),
      m_months(std::move(months)),
      m_days(std::move(days)),
      m_monthWidth(longest(m_months)),
      m_dayWidth(longest(m_days))
{
}

const DateLanguage &DateLanguage::american()
{
    static const DateLanguage language(
            QStringLiteral("AMERICAN"),
            {QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH"),
             QStringLiteral("APRIL"), QStringLiteral("MAY"), QStringLiteral("JUNE"),
             QStringLiteral("JULY"), QStringLiteral("AUGUST"), QStringLiteral("SEPTEMBER"),
             QStringLiteral("OCTOBER"), QStringLiteral("NOVEMBER"), QStringLiteral("DECEMBER")},
            {QStringLiteral("SUNDAY"), QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"),
             QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"),
             QStringLiteral("SATURDAY")});
    return language;
}

const DateLanguage &DateLanguage::brazilianPortuguese()
{
    static const DateLanguage language(
            QStringLiteral("BRAZILIAN PORTUGUESE"),
            {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
             QStringLiteral("ABRIL"), QStringLiteral("MAIO"), QStringLiteral("JUNHO"),
             QStringLiteral("JULHO"), QStringLiteral("AGOSTO"), QStringLiteral("SETEMBRO"),
             QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")},
            {QStringLiteral("DOMINGO"), QStringLiteral("SEGUNDA-FEIRA"),
             QStringLiteral("TERÇA-FEIRA"), QStringLiteral("QUARTA-FEIRA"),
             QStringLiteral("QUINTA-FEIRA"), QStringLiteral("SEXTA-FEIRA"),
             QStringLiteral("SÁBADO")});
    return language;
}

const DateLanguage *DateLanguage::byName(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == u"AMERICAN" || n == u"ENGLISH")
        return &american();
    if (n == u"BRAZILIAN PORTUGUESE")
        return &brazilianPortuguese();
    return nullptr;
}

int DateLanguage::weekdayNamed(const QString &text) const
{
    const QString upper = text.trimmed().toUpper();
    for (int i = 0; i < m_days.size(); ++i) {
        if (upper.startsWith(m_days[i].left(3)))
            return i + 1;
    }
    return 0;
}

} // namespace talqo::engine
