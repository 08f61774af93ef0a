#include "ExportHeading.h"

namespace talqo::deboning {

namespace {

QString shown(const QDate &date, const QString &pattern)
{
    return date.isValid() ? date.toString(pattern) : QString();
}

} // namespace

QStringList ExportHeading::lines() const
{
    const QString dd = QStringLiteral("dd/MM/yyyy");
    QStringList lines {QStringLiteral("Empresa : ") + empresa.trimmed(),
                       QStringLiteral("Período : %1 à %2").arg(shown(inicio, dd), shown(fim, dd)),
                       QStringLiteral("Linha de Produção: ") + linha,
                       QStringLiteral("Família: ") + familia};
    if (!local.isEmpty())
        lines << QStringLiteral("Local Produção: ") + local;
    if (!ordem.isEmpty())
        lines << QStringLiteral("Ordem de Produção: ") + ordem;
    return lines;
}

QString ExportHeading::baseName(const QString &tab, const QDate &inicio, const QDate &fim)
{
    const QString dd = QStringLiteral("dd-MM-yyyy");
    if (inicio == fim)
        return tab + u' ' + shown(inicio, dd);
    return QStringLiteral("%1 %2 a %3").arg(tab, shown(inicio, dd), shown(fim, dd));
}

} // namespace talqo::deboning
