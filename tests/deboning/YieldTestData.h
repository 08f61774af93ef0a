#pragma once

#include <QStringList>

// A small plant for the "Rendimento" tab: the production plant (ProductionTestData.h) with what
// entered the deboning room beside what it produced, on 03/03/2025 and 04/03/2025.
//
// Families 10 (expected yield 80 %) and 20 (70 %) as there, and 30 'DESOSSA PALETA' (75 %, id 3,
// production table 505 of company 1, line 1). Orders 800 (table 500: family 10, line 1, 03/03),
// 801 (table 500, 04/03), 802 (table 505, family 30, 03/03), 803 (table 502: company 2, family
// 10, line 3, 03/03) and 804 (table 503: family 10, line 5 that TESTE does not see, 03/03).
//
// Entry: family 10 100 kg on 03/03 and 120 kg on 04/03 (plus 50 kg weighed at 23:59:55 on 03/03,
// which a one-day search of 03/03 leaves out), family 30 40 kg on 03/03 and nothing produced,
// company 2 60 kg, line 5 30 kg.
// Production of company 1: family 10 20 + 30 kg on 03/03 (plus a leftover of 5 kg, a lot
// cancelled on its day of 7 kg, and a reversed lot of 11 kg that counts), 90 kg on 04/03;
// family 20 25 kg on 03/03 with nothing entered; the product weighing program 8 kg of a product
// without family on 03/03. Reprocessing: 15 kg of family 10 on 03/03. Company 2: 40 kg of
// family 10 on 03/03.
QStringList yieldPlant();

// The yield plant with a second line of company 1 that TESTE sees: line 6 'DESOSSA 03', table
// 506 (family 10), order 805 on 03/03/2025 with 70 kg entered; on 03/03 a lot of 50 kg on line 6,
// a lot of 6 kg of table 506 reversed on 04/03 (a reversed lot stands on its table's line) and 9 kg
// reprocessed on line 6.
QStringList yieldPlantTwoLines();
