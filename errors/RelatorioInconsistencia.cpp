#include "RelatorioInconsistencia.h"

namespace talqo::errors {

using report::ReportBand;
using report::ReportFont;

RelatorioInconsistencia::RelatorioInconsistencia() : report::Report(QStringLiteral("Relatorio"))
{
    setPaperSize({210, 297});
    setMargins({6.35, 6.35, 6.35, 19.05});
    buildPageHeader();
    buildDetail();
    buildPageFooter();
}

void RelatorioInconsistencia::buildPageHeader()
{
    ReportBand &band = pageHeader();
    band.setHeight(38.1);
    band.addLabel(QStringLiteral("ppTitulo"),
                  QStringLiteral("Relação Inconsistências Contabilização"),
                  {99.7, 11.4, 196.9 - 99.7, 6}, ReportFont::arial(14, true), Qt::AlignRight);
    band.addLine(QStringLiteral("ppLinhaTitulo"), {0, 18.3, RuleLength, 0}, RuleWidth);

    const ReportFont italic = ReportFont::arial(9, false, true);
    const ReportFont plain = ReportFont::arial(9);
    band.addLabel(QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), {0, 20.6, 15, 4},
                  italic);
    m_empresa = &band.addLabel(QStringLiteral("pplbEmpresa"), QString(), {15.6, 20.6, 113.2, 4},
                               plain);
    band.addLabel(QStringLiteral("ppLabelPeriodo"), QStringLiteral("Período:"), {0, 25.4, 15, 4},
                  italic);
    m_periodo = &band.addLabel(QStringLiteral("pplbPeriodo"), QString(), {15.6, 25.4, 67.7, 4},
                               plain);
    band.addLine(QStringLiteral("ppLinhaEmpresa"), {0, 32.8, RuleLength, 0}, RuleWidth);

    const ReportFont heading = ReportFont::arial(8);
    const struct
    {
        const char *name;
        const char *text;
        double left;
        double width;
    } headings[] = {{"ppLabelCodigoEmpresa", "Empresa", 0.8, 12},
                    {"ppLabelData", "Data", 13.2, 17},
                    {"ppLabelChave", "Chave", 40.2, 9},
                    {"ppLabelEspecie", "Espécie", 49.5, 36},
                    {"ppLabelDocumento", "Documento", 86.5, 21},
                    {"ppLabelDescricao", "Descrição", 108.0, 85.5}};
    for (const auto &h : headings)
        band.addLabel(QLatin1String(h.name), QString::fromUtf8(h.text),
                      {h.left, 33.3, h.width, 3.6}, heading);
    band.addLine(QStringLiteral("ppLinhaColunas"), {0, 37.3, RuleLength, 0}, RuleWidth);
}

void RelatorioInconsistencia::buildDetail()
{
    ReportBand &band = detail();
    band.setHeight(3.7);
    const ReportFont font = ReportFont::arial(8);
    band.addDataText(QStringLiteral("ppDBCodigoEmpresa"), QStringLiteral("CODIGO_EMPRESA"),
                     {0.5, 0, 11.1, 3.5}, font, Qt::AlignRight);
    band.addDataText(QStringLiteral("ppDBData"), QStringLiteral("DATA"), {13.2, 0, 16.9, 3.5},
                     font);
    band.addDataText(QStringLiteral("ppDBChave"), QStringLiteral("CHAVE"), {31.0, 0, 17.5, 3.5},
                     font, Qt::AlignRight);
    band.addDataText(QStringLiteral("ppDBEspecie"), QStringLiteral("ESPECIE"), {49.2, 0, 36.0, 3.5},
                     font);
    band.addDataText(QStringLiteral("ppDBDocumento"), QStringLiteral("DOCUMENTO"),
                     {86.5, 0, 20.6, 3.5}, font);
    band.addMemo(QStringLiteral("ppDBDescricao"), QStringLiteral("DESCRICAO_ERRO"),
                 {108.0, 0, 85.5, 3.5}, font)
            .setStretches(true);
}

void RelatorioInconsistencia::buildPageFooter()
{
    ReportBand &band = pageFooter();
    band.setHeight(5.0);
    const ReportFont font = ReportFont::arial(9);
    band.addLine(QStringLiteral("ppLinhaRodape"), {0, 0, RuleLength, 0}, RuleWidth);
    band.addLabel(QStringLiteral("ppSistema"), QStringLiteral("Talqo - Sistemas Corporativos - RB"),
                  {0, 0.8, 60, 4}, font);
    band.addLabel(QStringLiteral("ppEmissao"), QStringLiteral("Emissão:"), {138.4, 0.8, 15, 4},
                  font);
    band.addSystemDate(QStringLiteral("ppData"), {153.7, 0.8, 22, 4}, font);
    band.addLabel(QStringLiteral("ppPag"), QStringLiteral("Pag.:"), {178.9, 0.8, 8, 4}, font);
    band.addPageNumber(QStringLiteral("ppPagina"), {185.0, 0.8, 10.0, 4}, font, Qt::AlignRight);
}

} // namespace talqo::errors
