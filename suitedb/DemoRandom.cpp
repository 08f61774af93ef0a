/*
 * Turns one 64-bit seed into a repeatable stream of numbers and shapes it into ranges, yes/no
 * choices and bell curves. Every draw goes through next(), which advances the shared state, so
 * adding, dropping or reordering a call shifts all later results. normal() and normalWithin() take
 * two draws per call, the others one.
 */
#include "DemoRandom.h"

#include <algorithm>
#include <cmath>

namespace talqo::suitedb {

namespace {
quint64 splitmix(quint64 &x)
{
    quint64 z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
quint64 rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace

DemoRandom::DemoRandom(quint64 seed)
{
    for (quint64 &s : m_state)
        s = splitmix(seed);
}

quint64 DemoRandom::next()
{
    const quint64 result = rotl(m_state[1] * 5, 7) * 9;
    const quint64 t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double DemoRandom::uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
    return double(next() >> 11) * 0x1.0p-53;
}

double DemoRandom::uniform(double low, double high)
{
    return low + (high - low) * uniform();
}

int DemoRandom::between(int low, int high)
{
    // Widened to 64 bits so the full int range does not overflow; between(3, 7) gives span 5 and
    // remainders 0 to 4.
    const quint64 span = quint64(qint64(high) - low + 1);
    return int(low + qint64(next() % span));
}

bool DemoRandom::chance(double probability)
{
    return uniform() < probability;
}

double DemoRandom::normal(double mean, double deviation)
{
    // Box-Muller; 1 - uniform() keeps the logarithm's argument above 0.
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

double DemoRandom::normalWithin(double mean, double deviation, double low, double high)
{
    return std::clamp(normal(mean, deviation), low, high);
}

} // namespace talqo::suitedb
