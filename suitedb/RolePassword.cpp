/*
 * Makes, checks and quotes the password that goes into the suite role's DDL. quoted() escapes
 * nothing, so a password has to pass problem() first, which refuses the double quote that would
 * end the quoted form early.
 */
#include "RolePassword.h"

#include <QRandomGenerator>

namespace talqo::suitedb {

QString RolePassword::generate()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // sizeof counts the literal's closing zero byte, hence the - 1; bounded() excludes its limit,
    // so the index stays on the characters.
    constexpr int alphabetSize = sizeof(alphabet) - 1;
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(alphabetSize)]);
    return password;
}

QString RolePassword::problem(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("a senha do papel não pode ser vazia");
    if (password.size() > 128)
        return QStringLiteral("a senha do papel tem mais de 128 caracteres");
    for (const QChar c : password) {
        if (c == QLatin1Char('"'))
            return QStringLiteral("a senha do papel não pode conter aspas duplas");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a senha do papel não pode conter caracteres de controle");
    }
    return {};
}

QString RolePassword::quoted(const QString &password)
{
    return QLatin1Char('"') + password + QLatin1Char('"');
}

} // namespace talqo::suitedb
