/*
 * Lays out the bands that the deboning reports have in common and offers building blocks for the
 * rest. The constructor sets the page, then builds the page header, the page footer and the date
 * and location groups; a derived report then adds its family group, headings, detail and totals
 * from one list of columns. The labels and groups built here are kept as pointers, through which
 * fillRunTimeTexts and the accessors later change texts and visibility. Averages are not stored
 * anywhere: a band script works them out from the band's sums just before it prints.
 */
#include "DesossaReport.h"

#include "Currency.h"
#include "Query.h"

namespace talqo::deboning {

using report::ReportBand;
using report::ReportFont;
using report::ReportGroup;
using report::ReportItem;

// Each mask has two sections, the second being the first behind a minus sign. WeightMask also
// formats the average in addTotals, whatever mask its column has.
const QString DesossaReport::WeightMask = QStringLiteral("#,0.000;-#,0.000");
const QString DesossaReport::CountMask = QStringLiteral("#,0;-#,0");
const QString DesossaReport::MoneyMask = QStringLiteral("#,0.00;-#,0.00");

namespace {

// The fill of the bars behind the date group's heading and its total.
const QColor Silver(192, 192, 192);

} // namespace

double DesossaReport::average(double weightTotal, double boxTotal)
{
    // For example, 125 kg in 10 boxes gives 12.5, while 125 kg and 0 boxes gives 125, so a group
    // without boxes does not divide by zero.
    return boxTotal > 0 ? weightTotal / boxTotal : weightTotal;
}

void DesossaReport::fillRunTimeTexts(const QString &user, const QString &line,
                                     const QString &family, bool analitico)
{
    // setText replaces the whole label, so the caption is written again with its value and a
    // second call does not pile up texts. The captions repeat those given in the constructor;
    // change both together.
    m_userLabel->setText(QStringLiteral("Usuário: ") + user);
    m_lineLabel->setText(QStringLiteral("Linha de Produção: ") + line);
    m_familyLabel->setText(QStringLiteral("Família: ") + family);
    // Only the two bands are hidden: the date group itself stays in the report, and the location
    // group still lies inside it.
    dateHeader().setVisible(analitico);
    dateFooter().setVisible(analitico);
}

bool DesossaReport::oneLocationChosen(data::Query &printQuery)
{
    // The value comes from the query being printed, so the answer fits the rows on paper rather
    // than the window's present choice.
    const data::Variant &value
            = printQuery.paramByName(QStringLiteral("ID_LOCAL_PRODUCAO")).value();
    // Location 7 gives true; 0, the "all" row of the location list, and null both give false. The
    // null test stands first so that only a present value is read as a number.
    return !value.isNull() && value.toInteger() != 0;
}

DesossaReport::DesossaReport(const QString &name, const QString &title, const Names &names,
                             const Shape &shape)
    : report::Report(name), m_shape(shape)
{
    // Paper and margins are set before the bands because buildDateAndLocalGroups takes the length
    // of its bars and line from printableWidth().
    setPaperSize({210.079, 296.863});
    setMargins({6.35, 6.35, 6.35, 19.05});
    buildPageHeader(title, names);
    buildPageFooter(names);
    buildDateAndLocalGroups(names);
}

// Places the title, the rule and four italic lines below it, 4.2 or 4 apart. P_EMPRESA and
// P_PERIODO are read as fields, so the printed result must supply them, whereas line and family
// are labels filled at run time.
void DesossaReport::buildPageHeader(const QString &title, const Names &names)
{
    ReportBand &band = pageHeader();
    band.setHeight(m_shape.pageHeaderHeight);
    ReportItem &titleLabel = band.addLabel(QStringLiteral("ppTitulo"), title, {96.9, 11.4, 100, 6},
                                           ReportFont::arial(13, true), Qt::AlignRight);
    titleLabel.setAutoSize(true);
    band.addLine(QStringLiteral("ppLinhaTitulo"), {0, 18.3, m_shape.ruleLength, 0});
    const ReportFont italic = ReportFont::arial(8, false, true);
    band.addDataText(QStringLiteral("ppEmpresa"), QStringLiteral("P_EMPRESA"),
                     {0.5, 18.8, 120, 3.6}, italic)
            .setAutoSize(true);
    band.addDataText(QStringLiteral("ppPeriodo"), QStringLiteral("P_PERIODO"),
                     {0.5, 23.0, 120, 3.6}, italic)
            .setAutoSize(true);
    // The item is named by the derived report but reached here through its pointer, which
    // fillRunTimeTexts uses without a null test; the constructor must therefore always create it.
    m_lineLabel = &band.addLabel(names.lineLabel, QStringLiteral("Linha de Produção: "),
                                 {0.5, 27.0, 123.3, 3.6}, italic);
    m_familyLabel = &band.addLabel(names.familyLabel, QStringLiteral("Família: "),
                                   {0.5, 31.2, 123.3, 3.6}, italic);
}

void DesossaReport::buildPageFooter(const Names &names)
{
    ReportBand &band = pageFooter();
    band.setHeight(5);
    const ReportFont font = ReportFont::arial(8);
    band.addLine(QStringLiteral("ppLinhaRodape"), {0, 0, m_shape.ruleLength, 0});
    band.addLabel(QStringLiteral("ppSistema"), QStringLiteral("Talqo - Sistemas Corporativos - RB"),
                  {0, 1, 55, 3.6}, font);
    // Its left edge comes from the shape because user names share the row with fixed items; the
    // label grows with its text.
    m_userLabel = &band.addLabel(names.userLabel, QStringLiteral("Usuário: "),
                                 {m_shape.userLabelLeft, 1, 32, 3.6}, font);
    m_userLabel->setAutoSize(true);
    band.addLabel(QStringLiteral("ppEmissao"), QStringLiteral("Emissão:"), {138.4, 1, 15, 3.6},
                  font);
    band.addSystemDate(QStringLiteral("ppData"), {153.7, 1, 20, 3.6}, font);
    band.addLabel(QStringLiteral("ppPag"), QStringLiteral("Pag.:"), {178.9, 1, 8, 3.6}, font);
    band.addPageNumber(QStringLiteral("ppPagina"), {186.9, 1, 10, 3.6}, font, Qt::AlignRight);
}

// The groups nest in the order of the addGroup calls: date, then location, then the family group
// if a report adds one. The rows must arrive sorted the same way, or a group would break and print
// its header more than once.
void DesossaReport::buildDateAndLocalGroups(const Names &names)
{
    const double width = printableWidth();
    m_dateGroup = &addGroup(QStringLiteral("ppGroupData"), QStringLiteral("DATA"));
    ReportBand &header = m_dateGroup->header();
    header.setHeight(5.5);
    header.addBar(QStringLiteral("ppShapeData"), {0, 0.5, width, 4.6}, Silver);
    const ReportFont dateFont = ReportFont::arial(9, true);
    header.addLabel(QStringLiteral("ppLabelData"), QStringLiteral("Data:"), {1, 1, 12, 4},
                    dateFont);
    header.addDataText(QStringLiteral("ppDBData"), QStringLiteral("DATA"), {13, 1, 30, 4},
                       dateFont);
    ReportBand &footer = m_dateGroup->footer();
    footer.setHeight(5.6);
    footer.addLine(QStringLiteral("ppLinhaData"), {0, 0.3, width, 0});
    footer.addBar(QStringLiteral("ppShapeTotalData"), {0, 0.6, width, 4.6}, Silver);

    // The group breaks on the location's id but prints its text, so two locations with the same
    // description stay apart.
    m_localGroup = &addGroup(QStringLiteral("ppGroupLocal"), QStringLiteral("ID_LOCAL_PRODUCAO"));
    ReportBand &local = m_localGroup->header();
    local.setHeight(4.6);
    local.addLabel(QStringLiteral("ppLabelLocal"), QStringLiteral("Local Produção:"),
                   {0.5, 0.6, 25, 3.8}, ReportFont::arial(m_shape.localFontSize, true));
    local.addDataText(QStringLiteral("ppDBLocal"), QStringLiteral("LOCAL_PRODUCAO"),
                      {26.5, 0.6, 120, 3.8},
                      ReportFont::arial(m_shape.localFontSize, m_shape.localValueBold));
    // The location has no total of its own, so its footer takes no space.
    m_localGroup->footer().setHeight(0);
    Q_UNUSED(names);
}

// Breaks on the code and prints the description. The header's height is left to the caller, which
// may add headings to the same band. In a report that does not call this, familyGroup() returns
// null.
ReportGroup &DesossaReport::addFamilyGroup(const QString &name)
{
    m_familyGroup = &addGroup(name, QStringLiteral("CODIGO_FAMILIA"));
    ReportBand &header = m_familyGroup->header();
    const ReportFont font = ReportFont::arial(8, true);
    header.addLabel(QStringLiteral("ppLabelFamilia"), QStringLiteral("Família:"),
                    {0.5, 0.6, 14, 3.8}, font);
    header.addDataText(QStringLiteral("ppDBFamilia"), QStringLiteral("DESCRICAO_FAMILIA"),
                       {14.5, 0.6, 120, 3.8}, font);
    return *m_familyGroup;
}

// Item names are made from the field names, so a field should stand only once in the list.
void DesossaReport::addHeadings(ReportBand &band, const QList<Column> &columns, double top,
                                double bottom, double fontSize)
{
    const ReportFont font = ReportFont::arial(fontSize);
    band.addLine(QStringLiteral("ppLinhaTitulos1"), {0, top, m_shape.ruleLength, 0});
    for (const Column &column : columns) {
        // The text starts 0.4 below the upper rule and ends 0.2 above the lower one: with top 10
        // and bottom 15 it stands at 10.4 and is 4.4 high. The rules must therefore be more than
        // 0.6 apart.
        band.addLabel(QStringLiteral("ppTitulo") + column.field, column.heading,
                      {column.left, top + 0.4, column.width, bottom - top - 0.6}, font,
                      column.alignment);
    }
    band.addLine(QStringLiteral("ppLinhaTitulos2"), {0, bottom, m_shape.ruleLength, 0});
}

void DesossaReport::addDetail(const QList<Column> &columns, double height, double fontSize)
{
    ReportBand &band = detail();
    band.setHeight(height);
    const ReportFont font = ReportFont::arial(fontSize);
    for (const Column &column : columns) {
        // The field texts use the same left edge and width as the headings, so passing one column
        // list to both keeps them aligned.
        band.addDataText(QStringLiteral("ppDB") + column.field, column.field,
                         {column.left, 0.2, column.width, height - 0.2}, font, column.alignment,
                         column.mask);
    }
}

// Goes through the columns once and gives each at most one item: a sum if it is in `fields`, else
// a weighted average if it is priced by weight, else the box average. A column in none of these
// stays blank.
void DesossaReport::addTotals(ReportBand &band, const QString &prefix, const QString &caption,
                              const QList<Column> &columns, const QStringList &fields,
                              const QString &averageField, double top, const ReportFont &font,
                              const QStringList &pricedByWeight)
{
    // The caption starts at the second column. With fewer than two columns, value(1) yields an
    // empty column and the caption starts at 0.
    if (!caption.isEmpty()) {
        band.addLabel(prefix + QStringLiteral("Titulo"), caption,
                      {columns.value(1).left, top, 40, 3.8}, font);
    }
    // These remember the items the script needs; each stays null when its column is not among
    // those totalled.
    ReportItem *weight = nullptr;
    ReportItem *boxes = nullptr;
    ReportItem *average = nullptr;
    for (const Column &column : columns) {
        const QRectF place(column.left, top, column.width, 3.8);
        if (fields.contains(column.field)) {
            ReportItem &sum = band.addSum(prefix + column.field, column.field, place, font,
                                          column.alignment, column.mask);
            if (column.field == QLatin1String("PESO"))
                weight = &sum;
            else if (column.field == QLatin1String("QUANTIDADE"))
                boxes = &sum;
        } else if (pricedByWeight.contains(column.field)) {
            // For example, 10 kg at 20.00 and 30 kg at 40.00 show 35.00, that is 1400 / 40, not
            // the sum 60.00 nor the plain mean 30.00.
            band.addWeightedAverage(prefix + column.field, column.field, QStringLiteral("PESO"),
                                    place, font, column.alignment, column.mask);
        } else if (column.field == averageField) {
            average = &band.addVariable(prefix + QStringLiteral("Media"), place, font,
                                        column.alignment, WeightMask);
        }
    }
    // The average needs both PESO and QUANTIDADE among `fields`; without either, no script is
    // installed and the item gets no value from here. The script keeps plain pointers, so the
    // three items must live as long as the band prints.
    if (average && weight && boxes) {
        // The band's script: the group's weight per box, computed as the band prints.
        band.setBeforePrint([weight, boxes, average](ReportBand &) {
            // The class name is required: the local pointer `average` hides the function of that
            // name.
            average->setValue(data::Variant::fromCurrency(data::Currency::fromDouble(
                    DesossaReport::average(weight->sum(), boxes->sum()))));
        });
    }
}

} // namespace talqo::deboning
