#pragma once

#include <QStringList>

// A small plant for the "Produção", "Reprocesso" and "Reimpressão" statements, and the rows those
// statements read, each a struct with named fields that writes its own INSERT.
//
// User TESTE may see companies 1 'BOI DOURADO' and 2 'FRIGOSUL' (not 3 'ARAGUAIA') and lines 1
// (company 1), 3 (company 2) and 4 (company 3); line 5 (company 1) is OUTRO's only. Locations 1
// 'SALA A' and 2 'SALA B'. Families 10 'DESOSSA TRASEIRO' (id 1) and 20 'DESOSSA DIANTEIRO' (id 2).
// Groups: 1 of family 1 and 2 of family 2, measured by production; 3 'SEBO' of family 1 and 4
// 'OSSO' of family 2, measured by material with movement type 30. Products: 9001 'PICANHA' and
// 9002 'MAMINHA' (group 1), 9003 'ACEM' (group 2), 9004 'RETALHO' (no group), 9100 and 9101
// (tallow, group 3, both of material 'SEBO'), 9200 (bone, group 4, material 'OSSO'), 9300 (group 1,
// material 'SEBO' too). Warehouses 1 (company 1), 2 (company 2), 3 (company 3). Lot parameters:
// 1 production 'PR', 2 leftover, 3 reprocessing 'RP', 4 reprint 'RE', 5 weighing program 'PS',
// 6 purchase, 7 not counted in yield. Production tables: 500 (company 1, family 1, line 1), 501
// (company 1, family 2, line 1), 502 (company 2, family 1, line 3), 503 (company 1, family 1,
// line 5), 504 (company 1, no family, line 1).
QStringList productionPlant();

// "DD/MM/YYYY HH24:MI:SS" as a date literal; an empty text is NULL.
QString dateLiteral(const QString &when);

// A labelled lot (TALQO_PCP.LOTE_ENTRADA), or a reversed one (LOTE_ENTRADA_ESTORNO) when
// `estorno` is set.
struct Lote
{
    int id = 0; // 0: the table's sequence
    int produto = 9001;
    int almoxarifado = 1;
    int parametro = 1;
    int tabela = 500;
    QString linha = QStringLiteral("1"); // SQL literal
    QString local = QStringLiteral("1"); // SQL literal
    QString producao = QStringLiteral("03/03/2025 00:00:00");
    QString cancelamento; // empty: not cancelled
    int cancelado = 0;
    int flagProducao = 1;
    int reprocessamento = 0;
    int reimpressao = 0;
    QString anterior = QStringLiteral("NULL"); // SQL literal
    double peso = 20;
    double tara = 0.5;
    int pecas = 4;
    QString estorno; // set: a row of the reversed lots, reversed then

    QString sql() const;
};

// A weighing of the product weighing program (TALQO_PCP.PESAGEM_PRODUTO).
struct PesagemProduto
{
    int produto = 9004;
    int parametro = 5;
    int empresa = 1;
    QString movimento = QStringLiteral("03/03/2025 10:00:00");
    QString estorno;
    double peso = 8;
    double tara = 0.25;
    int pecas = 2;

    QString sql() const;
};

// A stock movement (TALQO_MAT.MOVIMENTO_ESTOQUE), read through the stock ledger view.
struct MovimentoEstoque
{
    QString material = QStringLiteral("SEBO");
    int sequencialMaterial = 1;
    int almoxarifado = 1;
    int tipo = 30;
    QString saldo = QStringLiteral("03/03/2025 00:00:00");
    double quantidade = 100;
    double quantidade2 = 0;

    QString sql() const;
};

// A product cost on a day.
QString custo(int produto, const char *day, double valor);
// A deboning weighing that names a lot (it went back into deboning).
QString pesagemDesossaDoLote(int lote);
// A lot cancelled by a stock inventory.
QString inventarioCancelada(int lote);
