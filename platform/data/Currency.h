#pragma once

#include <QtGlobal>
#include <cmath>

namespace talqo::data {

// A money amount with four decimal places, held as a scaled 64-bit integer so that sums are exact.
class Currency
{
public:
    Currency() = default;

    static Currency fromDouble(double value)
    {
        Currency c;
        c.m_scaled = std::llround(value * 10000.0);
        return c;
    }
    static Currency fromScaled(qint64 scaled)
    {
        Currency c;
        c.m_scaled = scaled;
        return c;
    }

    double toDouble() const { return double(m_scaled) / 10000.0; }
    qint64 scaled() const { return m_scaled; }

    auto operator<=>(const Currency &) const = default;

private:
    qint64 m_scaled = 0;
};

} // namespace talqo::data
