#include "ItensProduzidosStatement.h"

#include "Field.h"
#include "Query.h"

#include <initializer_list>

namespace talqo::deboning {

namespace {

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList result;
    result.reserve(qsizetype(texts.size()));
    for (const char *text : texts)
        result << QString::fromUtf8(text);
    return result;
}

} // namespace

// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
QStringList itensProduzidosSql()
{
    return lines({
            "SELECT /*PRG #6519*/ * FROM(",
            // Level 3: the balances and the box count shown beside the produced quantity.
            "SELECT N2.*,",
            "       (N2.QUANTIDADE_PRODUZIR - N2.QUANTIDADE_PRODUZIDA) \"Diferença\",",
            "       DECODE(N2.UNIDADE_MEDIDA, 'KG', '( '||N2.QUANTIDADE_CAIXAS||' Cx) ',",
            "                                 'CX', '( '||N2.QUANTIDADE_PRODUZIDA||' Cx)') QUANTIDADE_PRODUZIDA_GERAL,",
            "       (NVL(N2.QUANTIDADE_PRODUZIDA,0) - NVL(N2.QUANTIDADE_EXPEDIDA,0)) SALDO_EXPEDICAO,",
            "       (NVL(N2.QUANTIDADE_PRODUZIR,0) - NVL(N2.QUANTIDADE_PRODUZIDA,0)) SALDO_PRODUCAO",
            "  FROM (",
            // Level 2: produced and shipped in the item's own unit, boxes or kilograms.
            "        SELECT N1.*,",
            "               (NVL(N1.QUANTIDADE_PRODUZIDA_U,0) + NVL(N1.QUANTIDADE_PRODUZIDA_P,0)) QUANTIDADE_PRODUZIDA,",
            "               (NVL(N1.Qtde_Expedida_U,0) + NVL(N1.Qtde_Expedida_P,0)) QUANTIDADE_EXPEDIDA",
            "          FROM (",
            // Level 1: one row per item of the order, its boxes counted and weighed.
            "                SELECT pr.codigo_produto CODIGO_PRODUTO,",
            "                       pr.descricao DESCRICAO_PRODUTO,",
            "                       i.id_item_tabela_pcp ID_ITEM_TABELA_PCP,",
            "                       i.quantidade_produzir QUANTIDADE_PRODUZIR,",
            "                       i.data_producao DATA_PRODUCAO,",
            "                       i.data_etiqueta DATA_ETIQUETA,",
            "                       TRIM(i.situacao) SITUACAO,",
            "                       DECODE(TRIM(i.situacao),'A','Ativo','C','Concluído','P','Pausa') DESCRICAO_SITUACAO,",
            "                       TRUNC(NVL(i.data_producao,i.data_etiqueta)) DATA_PRODUCAO_ETIQUETA,",
            "                       DECODE(i.tipo_unidade,'U','CX','P','KG') UNIDADE_MEDIDA,",
            "                       DECODE(i.tipo_unidade,'U',",
            "                              (SELECT COUNT(1)",
            "                                 FROM talqo_pcp.lote_entrada le",
            "                                WHERE le.producao = 1",
            "                                  AND le.id_item_tabela_pcp = i.id_item_tabela_pcp",
            "                                  AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)),",
            "                              0) QUANTIDADE_PRODUZIDA_U,",
            "                       DECODE(i.tipo_unidade,'P',",
            "                              (SELECT NVL(SUM(le.peso),0)",
            "                                 FROM talqo_pcp.lote_entrada le",
            "                                WHERE le.producao = 1",
            "                                  AND le.id_item_tabela_pcp = i.id_item_tabela_pcp",
            "                                  AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)),",
            "                              0) QUANTIDADE_PRODUZIDA_P,",
            "                       (SELECT COUNT(1)",
            "                          FROM talqo_pcp.lote_entrada le",
            "                         WHERE le.producao = 1",
            "                           AND le.id_item_tabela_pcp = i.id_item_tabela_pcp",
            "                           AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)) QUANTIDADE_CAIXAS,",
            "                       DECODE(i.tipo_unidade,'P',",
            "                              (SELECT NVL(SUM(le.peso),0)",
            "                                 FROM talqo_pcp.lote_entrada le",
            "                                WHERE le.producao = 1",
            "                                  AND le.expedido = 1",
            "                                  AND le.id_item_tabela_pcp = i.id_item_tabela_pcp",
            "                                  AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)),",
            "                              0) Qtde_Expedida_P,",
            "                       DECODE(i.tipo_unidade,'U',",
            "                              (SELECT COUNT(1)",
            "                                 FROM talqo_pcp.lote_entrada le",
            "                                WHERE le.producao = 1",
            "                                  AND le.expedido = 1",
            "                                  AND le.sequencial_produto = i.sequencial_produto",
            "                                  AND le.id_tabela_pcp = i.id_tabela_pcp",
            "                                  AND le.id_item_tabela_pcp = i.id_item_tabela_pcp",
            "                                  AND nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)),",
            "                              0) Qtde_Expedida_U",
            "                  FROM talqo_pcp.item_tabela_pcp i,",
            "                       talqo_ven.produto pr,",
            "                       talqo_pcp.tabela_pcp t,",
            "                       talqo_pcp.familia f,",
            "                       talqo_pcp.usuario_linha_producao ul",
            "                 WHERE i.sequencial_produto = pr.sequencial_produto",
            "                   AND i.id_tabela_pcp = t.id_tabela_pcp",
            "                   AND t.id_familia = f.id_familia (+)",
            "                   AND t.id_linha_producao = ul.id_linha_producao",
            "                   AND ul.usuario = USER",
            "                   AND i.id_tabela_pcp = :sequencial",
            "                   AND nvl(t.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(t.id_linha_producao,0),:id_linha_producao)",
            "                   AND nvl(f.codigo_familia,0) = decode(:codigo_familia,0,nvl(f.codigo_familia,0),:codigo_familia)",
            "               ) N1",
            "       ) N2",
            ")",
    });
}
// clang-format on

QStringList itensProduzidosColumnNames()
{
    return {QStringLiteral("CODIGO_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ID_ITEM_TABELA_PCP"),
            QStringLiteral("QUANTIDADE_PRODUZIR"),
            QStringLiteral("DATA_PRODUCAO"),
            QStringLiteral("DATA_ETIQUETA"),
            QStringLiteral("SITUACAO"),
            QStringLiteral("DESCRICAO_SITUACAO"),
            QStringLiteral("DATA_PRODUCAO_ETIQUETA"),
            QStringLiteral("UNIDADE_MEDIDA"),
            QStringLiteral("QUANTIDADE_PRODUZIDA_U"),
            QStringLiteral("QUANTIDADE_PRODUZIDA_P"),
            QStringLiteral("QUANTIDADE_CAIXAS"),
            QStringLiteral("QTDE_EXPEDIDA_P"),
            QStringLiteral("QTDE_EXPEDIDA_U"),
            QStringLiteral("QUANTIDADE_PRODUZIDA"),
            QStringLiteral("QUANTIDADE_EXPEDIDA"),
            QStringLiteral("Diferença"),
            QStringLiteral("QUANTIDADE_PRODUZIDA_GERAL"),
            QStringLiteral("SALDO_EXPEDICAO"),
            QStringLiteral("SALDO_PRODUCAO")};
}

void formatItensProduzidosFields(data::Query &query)
{
    for (const char *name : {"QUANTIDADE_PRODUZIR", "QUANTIDADE_PRODUZIDA", "SALDO_PRODUCAO",
                             "QUANTIDADE_EXPEDIDA", "SALDO_EXPEDICAO"}) {
        if (data::Field *field = query.findField(QLatin1String(name)))
            field->setDisplayFormat(QStringLiteral("#,0.000"));
    }
}

} // namespace talqo::deboning
