#include "SqlText.h"

namespace talqo::engine {

QString SqlText::name(const QString &identifier)
{
    QString out = identifier;
    out.replace(u'"', QLatin1String("\"\""));
    return u'"' + out + u'"';
}

QString SqlText::literal(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QLatin1String("''"));
    return u'\'' + out + u'\'';
}

bool SqlText::isWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i >= t.size() || t.size() - i > 18)
        return false;
    for (; i < t.size(); ++i) {
        if (!t[i].isDigit() || t[i].unicode() > 127)
            return false;
    }
    return true;
}

} // namespace talqo::engine
