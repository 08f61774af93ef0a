/*
 * Derives a digest from a password and checks a password against a digest made earlier. A caller
 * takes a salt from newSalt, passes it to digest, and must keep salt and iteration count, because
 * matches repeats the same derivation with them before comparing.
 */
#include "PasswordHash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace talqo::engine {

QByteArray PasswordHash::newSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator *rng = QRandomGenerator::system();
    for (char &c : salt)
        c = char(rng->bounded(256));
    return salt;
}

// PBKDF2 (RFC 8018) with HMAC-SHA256, one block of 32 bytes.
QByteArray PasswordHash::digest(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray key = password.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(salt);
    // The block number 1, as four big-endian bytes, follows the salt in the first HMAC.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    // The HMAC above is round one, so 20000 iterations run this loop 19999 times.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < t.size(); ++j)
            t[j] = char(t[j] ^ u[j]);
    }
    return t;
}

bool PasswordHash::matches(const QString &password, const QByteArray &salt, int iterations,
                           const QByteArray &expected)
{
    const QByteArray actual = digest(password, salt, iterations);
    if (actual.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace talqo::engine
