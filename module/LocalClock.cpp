#include "LocalClock.h"

#include "DateTime.h"

#include <QDateTime>

namespace talqo::module {

namespace {
std::function<double()> &source()
{
    static std::function<double()> current;
    return current;
}
} // namespace

double LocalClock::now()
{
    if (source())
        return source()();
    bool fixed = false;
    const double dayCount = qEnvironmentVariable(Variable).toDouble(&fixed);
    if (fixed)
        return dayCount;
    return data::DateTime::fromDateTime(QDateTime::currentDateTime()).dayCount();
}

void LocalClock::setSource(std::function<double()> newSource)
{
    source() = std::move(newSource);
}

} // namespace talqo::module
