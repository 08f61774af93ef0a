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

} // namespace talqo::engine
