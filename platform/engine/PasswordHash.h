#pragma once

#include <QByteArray>
#include <QString>

namespace talqo::engine {

// Role passwords are never stored: only a salted PBKDF2-HMAC-SHA256 digest of them.
class PasswordHash
{
public:
    static constexpr int defaultIterations = 20000;

    static QByteArray newSalt(); // 16 random bytes
    static QByteArray digest(const QString &password, const QByteArray &salt, int iterations);
    // Compares in time independent of where the digests differ.
    static bool matches(const QString &password, const QByteArray &salt, int iterations,
                        const QByteArray &expected);
};

} // namespace talqo::engine
