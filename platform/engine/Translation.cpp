#include "Translation.h"

namespace talqo::engine {

QString Translation::sqlText() const
{
    QStringList parts;
    for (const Step &s : steps) {
        if (s.kind == Step::Kind::Sql)
            parts << s.sql;
    }
    return parts.join(QLatin1String(";\n"));
}

} // namespace talqo::engine
