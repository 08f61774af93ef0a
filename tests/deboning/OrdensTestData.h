#pragma once

// Production orders of the small plant of DesossaTestDatabase, with items and boxes, for the tests
// of the "Ordens de Produção" tab.
//
// Orders (TALQO_PCP.TABELA_PCP), programmed in March 2025:
//   50  company 1, line 1, family 10, 03/03  "TRASEIRO 03/03"
//   51  company 2, line 3, family 20, 04/03  "DIANTEIRO SUL"
//   52  company 1, line 1, no family, 05/03  "SEM FAMILIA"
//   53  company 1, line 6 (nobody is assigned to it), family 10, 03/03  "LINHA NOVA"
//   54  company 3 (not granted to TESTE), line 4, family 10, 03/03  "ARAGUAIA"
//   55  company 1, no line, family 10, 03/03  "SEM LINHA"
//   56  company 1, line 1, family 10, 31/03, no description
//   57  company 1, line 1, family 10, 06/03  "TRASEIRO 06/03"
// Items of order 50:
//   500  '1001' PICANHA, 40 boxes ('U'), produced 03/03 10:00, label 04/03, active
//   501  '2002' ACEM, 100.5 kg ('P'), no production date, label 05/03 14:30, concluded
//   502  '3003' MAMINHA, 1250 boxes ('U'), no box yet, situation 'X'
// Boxes (TALQO_PCP.LOTE_ENTRADA) of item 500, location, shipped:
//   1 (loc 1, shipped), 2 (loc 2), 3 (no location, shipped), 4 (not produced: loc 1, shipped),
//   5 (loc 1, shipped, but of product '2002'), 6 (loc 2, shipped, but of order 51)
// Boxes of item 501: 7 (12.25 kg, loc 1, shipped), 8 (13.5 kg, loc 2), 9 (11 kg, no location,
// shipped), 10 (99 kg, not produced).
// Other items: 510 ('2002', order 51, 'P', paused), 520 ('1001', order 52), 530 ('1001', order 53),
// 540 ('1001', order 54), 550 ('1001', order 55), 560 ('3003', order 56), 570 ('3003') and 571
// ('2002') of order 57, each without boxes.

#include <QString>
#include <QStringList>

namespace ordenstest {

inline QString order(int id, int company, const char *line, const char *family, const char *day,
                     const char *description)
{
    return QStringLiteral("INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                          "ID_LINHA_PRODUCAO, ID_FAMILIA, DATA_PROGRAMACAO, DESCRICAO) VALUES (%1, "
                          "%2, %3, %4, TO_DATE('%5','DD/MM/YYYY'), %6)")
            .arg(id)
            .arg(company)
            .arg(QLatin1String(line), QLatin1String(family), QLatin1String(day),
                 QString::fromUtf8(description));
}

inline QString item(int id, int order, int product, double quantity, const char *unit,
                    const QString &production, const QString &label, const char *situation)
{
    return QStringLiteral("INSERT INTO TALQO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                          "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE_PRODUZIR, TIPO_UNIDADE, "
                          "DATA_PRODUCAO, DATA_ETIQUETA, SITUACAO) VALUES (%1, %2, %3, %4, '%5', "
                          "%6, %7, '%8')")
            .arg(id)
            .arg(order)
            .arg(product)
            .arg(quantity)
            .arg(QLatin1String(unit), production, label, QLatin1String(situation));
}

inline QString box(int id, int product, int order, int item, int produced, const char *location,
                   int shipped, double weight)
{
    return QStringLiteral("INSERT INTO TALQO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                          "SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, PRODUCAO, "
                          "ID_LOCAL_PRODUCAO, EXPEDIDO, PESO, DATA_PRODUCAO) VALUES (%1, %2, %3, "
                          "%4, %5, %6, %7, %8, TO_DATE('03/03/2025','DD/MM/YYYY'))")
            .arg(id)
            .arg(product)
            .arg(order)
            .arg(item)
            .arg(produced)
            .arg(QLatin1String(location))
            .arg(shipped)
            .arg(weight);
}

inline QStringList ordens()
{
    const auto at = [](const char *when) {
        return QStringLiteral("TO_DATE('%1','DD/MM/YYYY HH24:MI')").arg(QLatin1String(when));
    };
    const QString at0303 = at("03/03/2025 10:00");
    const QString at0403 = at("04/03/2025 00:00");
    const QString at0503 = at("05/03/2025 14:30");
    QStringList rows = {
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
            "(1, '1001', 'PICANHA')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
            "(2, '2002', 'ACEM')",
            "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
            "(3, '3003', 'MAMINHA')",
    };
    rows << order(50, 1, "1", "1", "03/03/2025", "'TRASEIRO 03/03'")
         << order(51, 2, "3", "2", "04/03/2025", "'DIANTEIRO SUL'")
         << order(52, 1, "1", "NULL", "05/03/2025", "'SEM FAMILIA'")
         << order(53, 1, "6", "1", "03/03/2025", "'LINHA NOVA'")
         << order(54, 3, "4", "1", "03/03/2025", "'ARAGUAIA'")
         << order(55, 1, "NULL", "1", "03/03/2025", "'SEM LINHA'")
         << order(56, 1, "1", "1", "31/03/2025", "NULL")
         << order(57, 1, "1", "1", "06/03/2025", "'TRASEIRO 06/03'");
    const QString null = QStringLiteral("NULL");
    rows << item(500, 50, 1, 40, "U", at0303, at0403, "A")
         << item(501, 50, 2, 100.5, "P", null, at0503, "C")
         << item(502, 50, 3, 1250, "U", null, null, "X")
         << item(510, 51, 2, 80, "P", at0403, null, "P")
         << item(520, 52, 1, 5, "U", at0303, null, "A")
         << item(530, 53, 1, 5, "U", at0303, null, "A")
         << item(540, 54, 1, 5, "U", at0303, null, "A")
         << item(550, 55, 1, 5, "U", at0303, null, "A")
         << item(560, 56, 3, 5, "U", at0303, null, "A")
         << item(570, 57, 3, 8, "U", at0303, null, "A")
         << item(571, 57, 2, 9, "P", at0303, null, "A");
    rows << box(1, 1, 50, 500, 1, "1", 1, 20) << box(2, 1, 50, 500, 1, "2", 0, 21)
         << box(3, 1, 50, 500, 1, "NULL", 1, 19) << box(4, 1, 50, 500, 0, "1", 1, 22)
         << box(5, 2, 50, 500, 1, "1", 1, 18) << box(6, 1, 51, 500, 1, "2", 1, 17)
         << box(7, 2, 50, 501, 1, "1", 1, 12.25) << box(8, 2, 50, 501, 1, "2", 0, 13.5)
         << box(9, 2, 50, 501, 1, "NULL", 1, 11) << box(10, 2, 50, 501, 0, "1", 1, 99);
    return rows;
}

} // namespace ordenstest
