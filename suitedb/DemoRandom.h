#pragma once

#include <QtGlobal>
#include <cstdint>

namespace talqo::suitedb {

// Deterministic pseudo-random numbers for demo data: the same seed gives the same sequence on every
// machine and compiler (xoshiro256**, seeded by splitmix64; no standard-library distributions,
// whose results differ between implementations).
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed);

    quint64 next();
    double uniform(); // [0, 1)
    double uniform(double low, double high); // [low, high)
    int between(int low, int high); // [low, high], both included
    bool chance(double probability);
    double normal(double mean, double deviation);
    // A value of a normal distribution kept within [low, high].
    double normalWithin(double mean, double deviation, double low, double high);

private:
    quint64 m_state[4];
};

} // namespace talqo::suitedb
