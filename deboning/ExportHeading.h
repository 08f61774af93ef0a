#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace talqo::deboning {

// What an export of the query window says above its rows, and the file name it proposes: the
// search's filters as the reports' heading names them.
struct ExportHeading
{
    QString empresa; // as the company list shows it: "01 - Frigorífico Campo Grande", "< Todas >"
    QString linha; // the line's description, "<Todas>"
    QString familia; // as the reports name it (FamilyLabel::reportText)
    QDate inicio;
    QDate fim;
    QString local; // the production location searched; empty when all were
    QString ordem; // the order tab's order, "1234 - description"; empty elsewhere

    // "Empresa : …", "Período : 01/03/2026 à 31/03/2026", "Linha de Produção: …", "Família: …",
    // then "Local Produção: …" and "Ordem de Produção: …" when there are.
    QStringList lines() const;
    // The tab and the period, in characters every file system takes: "Entrada 01-03-2026 a
    // 31-03-2026", or one date for a one-day period.
    static QString baseName(const QString &tab, const QDate &inicio, const QDate &fim);
};

} // namespace talqo::deboning
