// The details of the result tabs on small suite databases: for every source of every tab, the
// rows a detail lists add up to the boxes, pieces and weight the tab shows for that product (and
// day), under the same filters and grants.
#include "DetailStatements.h"

#include "DesossaTestDatabase.h"
#include "EntradaStatements.h"
#include "FormatSettings.h"
#include "ProducaoStatement.h"
#include "ProductionTestData.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "ResultSetRun.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"
#include "YieldTestData.h"

#include <QTest>

using namespace talqo;

namespace {

// The numbers matter: they are passed as int to sourceOfTab and keyOfRow. Counting runs 0 to 3,
// then the yield jumps to 5, so reordering the names would pair a tab with another tab's detail.
enum class Tab { Entrada, Producao, Reprocesso, Reimpressao, Rendimento = 5 };

// For the entry this is the statement with the tares apart; the one with the tares summed is
// handed over by the cases that need it, in everyRowsDetailAddsUpToTheRow_data.
QStringList tabSql(Tab tab)
{
    switch (tab) {
    case Tab::Entrada:
        return deboning::entradaAgrupadoSql();
    case Tab::Producao:
        return deboning::producaoSql();
    case Tab::Reprocesso:
        return deboning::reprocessoSql();
    case Tab::Reimpressao:
        return deboning::reimpressaoSql();
    case Tab::Rendimento:
        return deboning::rendimentoSql();
    }
    // The switch has no default, so a compiler that checks enum switches can point at a tab added
    // without its statement.
    return {};
}

// Precondition: the tab's number has a detail source, since the result is dereferenced directly.
const deboning::DetailSource &detailOf(Tab tab)
{
    return *deboning::DetailStatements::sourceOfTab(int(tab));
}

// The tab runs under a SearchFilter and its detail is bound from a TFiltroDesossa, so both see the
// same filters only through this copy. A filter field added to the tests has to be copied here
// too, or the two sides are compared under different conditions.
deboning::TFiltroDesossa filtroOf(const SearchFilter &filter)
{
    deboning::TFiltroDesossa filtro;
    filtro.CODIGO_EMPRESA = filter.empresa;
    filtro.DATA_INICIAL = filter.inicial;
    filtro.DATA_FINAL = filter.final_;
    filtro.ID_LOCAL_PRODUCAO = filter.local;
    filtro.ID_LINHA_PRODUCAO = filter.linha;
    filtro.CODIGO_FAMILIA = filter.familia;
    filtro.FORMATO = filter.formato;
    return filtro;
}

// A column summed over the rows of `run` whose product is `produto` and, with a day, whose DATA
// falls on it.
double sumOf(ResultSetRun &run, const char *column, const QString &produto, const QDate &dia)
{
    // An invalid `dia` means the whole period, and DATA is then not read at all. With a day only
    // the date part counts, so rows at different times of the same day are added together. No
    // matching row gives 0.
    double total = 0;
    for (int r = 0; r < run.rows(); ++r) {
        if (run.text(r, "CODIGO_PRODUTO") != produto)
            continue;
        if (dia.isValid() && run.value(r, "DATA").toDateTime().date() != dia)
            continue;
        total += run.number(r, column);
    }
    return total;
}

// Needs no product or day, unlike sumOf: it is used on a detail, which its key has already
// narrowed.
double sumAll(ResultSetRun &run, const char *column)
{
    return run.sum(column);
}

// Fields not set here keep the defaults of Lote; the cases change just the one or two that matter
// to them. Dates are day first, so the default is midnight of 3 March 2025.
Lote lote(double peso, const char *producao = "03/03/2025 00:00:00")
{
    Lote l;
    l.peso = peso;
    l.producao = QLatin1String(producao);
    return l;
}

// The yield's plant with two lines, and rows that split the tabs' rows: a second operator and a
// weighing with tares on order 800; the same product on a table of another family; a lot of
// another company reprocessed; a reprinted lot in each company.
QStringList splitPlant()
{
    QStringList rows = yieldPlantTwoLines();
    // `tara` is text because it goes into the statement as written, which lets a caller pass NULL
    // as well as a number.
    const auto weighing = [](const char *usuario, double peso, const char *tara) {
        return QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, "
                              "SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, "
                              "PESO, TARA_GANCHEIRA) VALUES (800, 9001, TO_DATE('03/03/2025 "
                              "12:00:00','DD/MM/YYYY HH24:MI:SS'), 1, '%1', %2, %3)")
                .arg(QLatin1String(usuario))
                .arg(peso)
                .arg(QLatin1String(tara));
    };
    // Same order, product and day for both: only the operator (OUTRO) and the tare (2.5) tell them
    // apart, so a key that forgot one of these would list too many rows.
    rows << weighing("OUTRO", 25, "NULL") << weighing("OPERADOR", 33, "2.5");
    Lote otherFamily = lote(12);
    otherFamily.tabela = 501;
    // Differs from the plain lots in table, warehouse and line together, and carries the
    // reprocessing marks with the production flag off.
    Lote reprocessedSul = lote(14);
    reprocessedSul.tabela = 502;
    reprocessedSul.almoxarifado = 2;
    reprocessedSul.linha = QStringLiteral("3");
    reprocessedSul.reprocessamento = 1;
    reprocessedSul.anterior = QStringLiteral("1");
    reprocessedSul.flagProducao = 0;
    Lote reprinted = lote(16);
    reprinted.reimpressao = 1;
    // Copied once the table, warehouse and line are set, so that it stays in the same company; the
    // reprocessing marks are then undone and the reprint mark set. Moving the copy up would lose
    // those settings.
    Lote reprintedSul = reprocessedSul;
    reprintedSul.reprocessamento = 0;
    reprintedSul.anterior = QStringLiteral("NULL");
    reprintedSul.flagProducao = 1;
    reprintedSul.reimpressao = 1;
    reprintedSul.peso = 18;
    rows << otherFamily.sql() << reprocessedSul.sql() << reprinted.sql() << reprintedSul.sql();
    return rows;
}

} // namespace

// Needed for the two types to be test data columns. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace, and before the class whose functions use the types.
Q_DECLARE_METATYPE(Tab)
Q_DECLARE_METATYPE(SearchFilter)

class tst_DetailStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so all the statements below run with the
    // server objects registered and the Brazilian formats current.
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    // The yield is left out: its detail is checked by theYieldsDetailListsBothSides, through the
    // side and the weight columns of that tab.
    void everyDetailHasTheSameColumns_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::newRow("entry") << Tab::Entrada;
        QTest::newRow("production") << Tab::Producao;
        QTest::newRow("reprocessing") << Tab::Reprocesso;
        QTest::newRow("reprint") << Tab::Reimpressao;
    }
    void everyDetailHasTheSameColumns()
    {
        QFETCH(Tab, tab);
        // The production tab is opened only to get a query on a prepared database. The same query
        // is then closed, given the detail's statement, bound and opened again, the sequence the
        // other tests follow too.
        ResultSetRun run(productionPlant(), tabSql(Tab::Producao), SearchFilter(), {});
        run.query().close();
        deboning::DetailKey key;
        key.produto = QStringLiteral("9001");
        run.query().setSql(detailOf(tab).sql({}, key));
        deboning::DetailStatements::bind(run.query(), filtroOf(SearchFilter()), key);
        run.query().open();
        // Compares whole lists, so the order of the columns counts as well as their names. No rows
        // are needed for it.
        QCOMPARE(run.columnNames(), deboning::DetailStatements::columnNames());
        // The marker must open the first line of the statement exactly as written, including the
        // space after it.
        QVERIFY(run.query().sql().first().startsWith(QLatin1String("SELECT /*PRG #6519*/ ")));
    }

    // The figures of one product (and day) of a tab against the rows its detail lists.
    void totalsEqualTheTabsFigures_data()
    {
        // The values of each case are streamed in the order of these columns and with these types;
        // a column added here needs a value in all the cases below.
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<SearchFilter>("filter");
        QTest::addColumn<QString>("produto");
        // An invalid date stands for the whole period; the cases then leave the key without a day.
        QTest::addColumn<QDate>("dia");
        // Counts the rows listed, including those that add nothing to the weight, so it can be
        // higher than the number of rows behind `peso`.
        QTest::addColumn<int>("detailRows");
        QTest::addColumn<double>("peso");

        const QStringList entrada = DesossaTestDatabase::weighings(); // with the plant
        SearchFilter twoDays;
        twoDays.final_ = QDate(2025, 3, 4);
        // The cases that give a day use this filter, since they pick the tab's rows by their DATA.
        SearchFilter twoDaysA = twoDays;
        twoDaysA.formato = QStringLiteral("A");
        // Company 0 lifts the company filter but not the grants: the rows of company 3 below stay
        // out even under it.
        SearchFilter allCompanies = twoDays;
        allCompanies.empresa = 0;
        SearchFilter location1 = twoDays;
        location1.local = 1;
        SearchFilter family20 = twoDays;
        family20.familia = 20;
        // Built on all companies because product 2002 does not show under `twoDays`; there the
        // line filter would be tested on an empty result.
        SearchFilter line3 = allCompanies;
        line3.linha = 3;

        // The next case finds 61.0 on 4 March, so the other weighing, of 3 March, accounts for the
        // remaining 60.5 of the 121.5.
        QTest::newRow("entry: weighings of two days, format S")
                << Tab::Entrada << entrada << twoDays << "1001" << QDate() << 2 << 121.5;
        QTest::newRow("entry: one order day, format A")
                << Tab::Entrada << entrada << twoDaysA << "1001" << QDate(2025, 3, 4) << 1 << 61.0;
        QTest::newRow("entry: another company's product, all companies")
                << Tab::Entrada << entrada << allCompanies << "2002" << QDate() << 1 << 40.0;
        // The same data as the case before with the company filter on: tab and detail must both
        // come to nothing, not just agree on a figure.
        QTest::newRow("entry: another company's product, company 1")
                << Tab::Entrada << entrada << twoDays << "2002" << QDate() << 0 << 0.0;
        QTest::newRow("entry: another location")
                << Tab::Entrada << entrada << location1 << "3003" << QDate() << 0 << 0.0;
        QTest::newRow("entry: line filter")
                << Tab::Entrada << entrada << line3 << "2002" << QDate() << 1 << 40.0;

        const QStringList plant = productionPlant();
        // A cancellation on the day of production takes the lot out of the figures; a later one
        // leaves it in. The two lots here, of 30 and 7, stand on either side of that rule.
        Lote cancelledSameDay = lote(30);
        cancelledSameDay.cancelamento = QStringLiteral("03/03/2025 15:00:00");
        Lote cancelledLater = lote(7);
        cancelledLater.cancelamento = QStringLiteral("05/03/2025 08:00:00");
        Lote notGranted = lote(50); // on line 4, of company 3
        notGranted.linha = QStringLiteral("4");
        // The same rule for reversals, again with one lot on each side: 9 reversed the next day
        // still counts, 11 reversed the same day does not.
        Lote reversedLater = lote(9, "03/03/2025 09:00:00");
        reversedLater.estorno = QStringLiteral("04/03/2025 08:00:00");
        Lote reversedSameDay = lote(11, "03/03/2025 09:00:00");
        reversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        Lote secondDay = lote(13, "04/03/2025 00:00:00");
        Lote location2 = lote(17);
        location2.local = QStringLiteral("2");
        Lote family2 = lote(19);
        family2.tabela = 501;
        // Three rows are listed, of 20, 30 and 7, but only 20 + 7 = 27 count. The lot of 50 is not
        // even listed, for want of a grant.
        QTest::newRow("production: lots, cancellations and grants")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), cancelledSameDay.sql(), cancelledLater.sql(),
                                        notGranted.sql()}
                << twoDays << "9001" << QDate() << 3 << 27.0; // the lot cancelled on its day listed too
        // 20 + 9 = 29, with the lot of 11 listed and not counted. The lot of 9 is reversed on 4
        // March, inside the period, and still counts: what decides is the day of production, not
        // the period.
        QTest::newRow("production: reversed lots")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), reversedLater.sql(), reversedSameDay.sql()}
                << twoDays << "9001" << QDate() << 3 << 29.0; // and the one reversed on its day
        // The 13 of 4 March falls out through the key's day, leaving 20 + 9. The reversal made on
        // the 4th takes nothing off the 3rd.
        QTest::newRow("production: one day of two, format A")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), secondDay.sql(), reversedLater.sql()}
                << twoDaysA << "9001" << QDate(2025, 3, 3) << 2 << 29.0;
        // The 17 of location 2 is filtered out, while the reversed lot passes although location 1
        // is asked for, because its source has no location to compare: 20 + 9 = 29.
        QTest::newRow("production: one location, reversed lots without one")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), location2.sql(), reversedLater.sql()}
                << location1 << "9001" << QDate() << 2 << 29.0;
        // Both lots are of product 9001, so the family has to come from the production table: only
        // the 19 on table 501 is left.
        QTest::newRow("production: family filter on the table's family")
                << Tab::Producao << plant + QStringList {lote(20).sql(), family2.sql()} << family20
                << "9001" << QDate() << 1 << 19.0;

        PesagemProduto weighing;
        PesagemProduto weighingReversedSameDay;
        weighingReversedSameDay.peso = 5;
        weighingReversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        PesagemProduto weighingSecondDay;
        weighingSecondDay.peso = 6;
        // Two seconds before the end of the last day: a period cut at midnight of 4 March would
        // lose this weighing.
        weighingSecondDay.movimento = QStringLiteral("04/03/2025 23:59:58");
        PesagemProduto weighingOtherCompany; // company 3: not granted
        weighingOtherCompany.empresa = 3;
        weighingOtherCompany.peso = 70;
        const QStringList weighings {weighing.sql(), weighingReversedSameDay.sql(),
                                     weighingSecondDay.sql(), weighingOtherCompany.sql()};
        // The default weighing of 8 and the 6 of the second day make 14. The 5 reversed on its day
        // is listed without counting, and the 70 of company 3 is left out although all companies
        // are asked for.
        QTest::newRow("production: weighing program, format S")
                << Tab::Producao << plant + weighings << allCompanies << "9004" << QDate() << 3
                << 14.0; // the weighing reversed on its day listed too
        QTest::newRow("production: weighing program, last day to 23:59:58")
                << Tab::Producao << plant + weighings << twoDaysA << "9004" << QDate(2025, 3, 4)
                << 1 << 6.0;

        // Keeps its default quantity of 100. With the 150 of the second movement that makes the
        // 250 expected below; the movement of type 31 and the one in warehouse 3 must not be
        // added.
        MovimentoEstoque first;
        first.quantidade2 = 3;
        MovimentoEstoque second;
        second.saldo = QStringLiteral("04/03/2025 00:00:00");
        second.quantidade = 150;
        second.quantidade2 = 5;
        MovimentoEstoque sold;
        sold.tipo = 31;
        sold.quantidade = 999;
        MovimentoEstoque otherCompany;
        otherCompany.almoxarifado = 3;
        otherCompany.quantidade = 40;
        const QStringList ledger {first.sql(), second.sql(), sold.sql(), otherCompany.sql()};
        // Products 9100 and 9101 share the material. The movements go to the first alone, and the
        // next case checks that the second gets none, so that nothing is counted twice.
        QTest::newRow("production: stock ledger, one product of a shared material")
                << Tab::Producao << plant + ledger << allCompanies << "9100" << QDate() << 2
                << 250.0;
        QTest::newRow("production: stock ledger, the other product of the material")
                << Tab::Producao << plant + ledger << allCompanies << "9101" << QDate() << 0 << 0.0;
        QTest::newRow("production: stock ledger, one day")
                << Tab::Producao << plant + ledger << twoDaysA << "9100" << QDate(2025, 3, 4) << 1
                << 150.0;

        const auto reprocessed = [](double peso, const char *producao) {
            Lote l = lote(peso, producao);
            l.reprocessamento = 1;
            l.anterior = QStringLiteral("1");
            return l;
        };
        // Marks a lot by its parameter instead of by a flag. The cases below use 3 for
        // reprocessing and 4 for reprint.
        const auto byParameter = [](int parametro, double peso, const char *producao) {
            Lote l = lote(peso, producao);
            l.parametro = parametro;
            return l;
        };
        Lote reprocessedReversed = reprocessed(4, "03/03/2025 10:00:00");
        reprocessedReversed.estorno = QStringLiteral("04/03/2025 07:00:00");
        Lote rpReversed = byParameter(3, 6, "03/03/2025 00:00:00");
        rpReversed.estorno = QStringLiteral("05/03/2025 07:00:00");
        // Counted are 15 + 8 + 4 + 6 = 33, one lot for each source: flagged, by parameter, and the
        // reversed lots of both kinds. The 99 and 98 lie beyond the period, the second by a single
        // second.
        const QStringList reprocessing {
                reprocessed(15, "03/03/2025 10:00:00").sql(),
                reprocessed(99, "05/03/2025 10:00:00").sql(), // after the period
                byParameter(3, 8, "04/03/2025 00:00:00").sql(),
                byParameter(3, 98, "04/03/2025 00:00:01").sql(), // after midnight of the last day
                reprocessedReversed.sql(),
                rpReversed.sql()};
        QTest::newRow("reprocessing: the four sources")
                << Tab::Reprocesso << plant + reprocessing << twoDays << "9001" << QDate() << 4
                << 33.0;
        // Only the 8 is of 4 March. The lot of 4 was reversed that day but produced on the 3rd,
        // and stays with the day it was produced.
        QTest::newRow("reprocessing: one day")
                << Tab::Reprocesso << plant + reprocessing << twoDaysA << "9001"
                << QDate(2025, 3, 4) << 1 << 8.0;

        Lote flagged = lote(12);
        flagged.reimpressao = 1;
        // Carries both the flag and the parameter, so each of the two sources finds it.
        Lote both = byParameter(4, 5, "03/03/2025 00:00:00");
        both.reimpressao = 1;
        const QStringList reprints {flagged.sql(), byParameter(4, 3, "03/03/2025 12:00:00").sql(),
                                    both.sql()};
        // Three lots give four rows: 12 + 5 by the flag and 3 + 5 by the parameter, 25 in all.
        // Removing duplicates in the detail would break its match with the tab.
        QTest::newRow("reprint: both sources, a lot of both counted twice")
                << Tab::Reimpressao << plant + reprints << twoDays << "9001" << QDate() << 4
                << 25.0;
        QTest::newRow("reprint: format A")
                << Tab::Reimpressao << plant + reprints << twoDaysA << "9001" << QDate(2025, 3, 3)
                << 4 << 25.0;
    }
    void totalsEqualTheTabsFigures()
    {
        QFETCH(Tab, tab);
        QFETCH(QStringList, rows);
        QFETCH(SearchFilter, filter);
        QFETCH(QString, produto);
        QFETCH(QDate, dia);
        QFETCH(int, detailRows);
        QFETCH(double, peso);

        // An exception thrown while running a statement becomes a failure of this case, with its
        // message, and the remaining cases still run. The comparison is the last step because a
        // failed QCOMPARE returns only from the helper it is in.
        try {
            compareTotals(tab, rows, filter, produto, dia, detailRows, peso);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

private:
    // Reads the keys and figures of all the tab's rows first, then runs one detail per key on the
    // same query. `statement` and `tarasSomadas` have to match, since the key is built from the
    // row according to that flag.
    void compareEveryRow(Tab tab, const QStringList &statement, bool tarasSomadas,
                         const SearchFilter &filter)
    {
        const bool yield = tab == Tab::Rendimento;
        // The yield has a weight for each side instead of boxes and pieces, and the entry has no
        // pieces. The names are read from tab and detail alike, so both must have these columns.
        const QStringList figures = yield
                ? QStringList {"KG_ENTRADA", "KG_PRODUZIDO", "KG_REPROCESSO"}
                : tab == Tab::Entrada ? QStringList {"QUANTIDADE", "PESO"}
                                      : QStringList {"QUANTIDADE", "QUANTIDADE_PECA", "PESO"};
        const deboning::TFiltroDesossa filtro = filtroOf(filter);
        ResultSetRun run(splitPlant(), statement, filter, {});
        QList<deboning::DetailKey> keys;
        QList<QList<double>> wanted;
        for (int r = 0; r < run.rows(); ++r) {
            // Has to be done while the tab's result is open: the query is closed and reused in the
            // loop below.
            keys << deboning::DetailStatements::keyOfRow(int(tab), run.query(), r, filtro,
                                                         tarasSomadas);
            QList<double> row;
            for (const QString &column : figures)
                row << run.number(r, qPrintable(column));
            wanted << row;
        }
        // With a single row, a key that narrowed nothing would pass unnoticed.
        QVERIFY(run.rows() > 1);
        for (qsizetype r = 0; r < keys.size(); ++r) {
            run.query().close();
            run.query().setSql(detailOf(tab).sql({}, keys[r]));
            deboning::DetailStatements::bind(run.query(), filtro, keys[r]);
            run.query().open();
            // Without this, an empty detail would pass for a tab row whose figures are all zero.
            QVERIFY2(run.rows() > 0, qPrintable(QStringLiteral("row %1 lists nothing").arg(r)));
            for (qsizetype c = 0; c < figures.size(); ++c) {
                const double got = run.sum(qPrintable(figures[c]));
                // qFuzzyCompare is relative and of little use against zero; adding 1 to both sides
                // lets a tiny rounding difference pass when a figure is 0.
                if (!qFuzzyCompare(1 + got, 1 + wanted[r][c]))
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: %3 against %4")
                                             .arg(r)
                                             .arg(figures[c])
                                             .arg(got)
                                             .arg(wanted[r][c])));
            }
        }
    }

    // The tab may split a product over several rows, so sumOf adds them up, while the key holds
    // just the product and perhaps the day. The tab's figures are taken before the query is closed
    // and reused for the detail.
    void compareTotals(Tab tab, const QStringList &rows, const SearchFilter &filter,
                       const QString &produto, const QDate &dia, int detailRows, double peso)
    {
        ResultSetRun run(rows, tabSql(tab), filter, {});
        const double tabBoxes = sumOf(run, "QUANTIDADE", produto, dia);
        const double tabWeight = sumOf(run, "PESO", produto, dia);
        const bool hasPieces = tab != Tab::Entrada;
        const double tabPieces = hasPieces ? sumOf(run, "QUANTIDADE_PECA", produto, dia) : 0;

        run.query().close();
        deboning::DetailKey key;
        key.produto = produto;
        // Left unset without a day, so that the detail covers the whole period of the filter.
        if (dia.isValid())
            key.dia = dia;
        run.query().setSql(detailOf(tab).sql({}, key));
        deboning::DetailStatements::bind(run.query(), filtroOf(filter), key);
        run.query().open();

        QCOMPARE(run.rows(), detailRows);
        // Checked against the figure worked out by hand as well as against the tab: a mistake made
        // alike in both statements would otherwise go through.
        QCOMPARE(sumAll(run, "PESO"), peso);
        QCOMPARE(sumAll(run, "PESO"), tabWeight);
        QCOMPARE(sumAll(run, "QUANTIDADE"), tabBoxes);
        if (hasPieces)
            QCOMPARE(sumAll(run, "QUANTIDADE_PECA"), tabPieces);
        for (int r = 0; r < run.rows(); ++r)
            QCOMPARE(run.text(r, "CODIGO_PRODUTO"), produto);
    }

private Q_SLOTS:

    // Every row of every tab against the rows its own detail lists: the row's key (product,
    // day, family, company, location, line, operator, tares: whatever splits the tab's rows under
    // the filters) keeps exactly the rows behind it, so their sums are the row's figures.
    void everyRowsDetailAddsUpToTheRow_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QStringList>("statement");
        // True only together with the statement that sums the tares; it tells keyOfRow which kind
        // of entry row it is reading.
        QTest::addColumn<bool>("tarasSomadas");
        QTest::addColumn<SearchFilter>("filter");

        SearchFilter twoDays;
        twoDays.final_ = QDate(2025, 3, 4);
        SearchFilter twoDaysA = twoDays;
        twoDaysA.formato = QStringLiteral("A");
        // In format A here, unlike the filter of the same name in totalsEqualTheTabsFigures_data;
        // `allCompaniesS` below is the one in format S.
        SearchFilter allCompanies = twoDaysA;
        allCompanies.empresa = 0;
        SearchFilter location1 = twoDays;
        location1.local = 1;
        SearchFilter line6 = twoDaysA;
        line6.linha = 6;
        SearchFilter allCompaniesS = twoDays;
        allCompaniesS.empresa = 0;

        const QStringList agrupado = deboning::entradaAgrupadoSql();
        const QStringList somadas = deboning::entradaAgrupadoTaraSql();
        // Meets the weighings that splitPlant adds for a second operator and for other tares,
        // which have to come out in separate rows with separate details.
        QTest::newRow("entry: per operator and tares")
                << Tab::Entrada << agrupado << false << twoDays;
        QTest::newRow("entry: tares summed, format A")
                << Tab::Entrada << somadas << true << twoDaysA;
        QTest::newRow("entry: every company") << Tab::Entrada << agrupado << false << allCompanies;
        const QStringList producao = deboning::producaoSql();
        QTest::newRow("production: families, format S") << Tab::Producao << producao << false << twoDays;
        QTest::newRow("production: every company, format A")
                << Tab::Producao << producao << false << allCompanies;
        // Combines rows that have a location with rows from sources that have none; the key must
        // not mix the two.
        QTest::newRow("production: one location, the sources without one apart")
                << Tab::Producao << producao << false << location1;
        const QStringList reprocesso = deboning::reprocessoSql();
        QTest::newRow("reprocessing: every company")
                << Tab::Reprocesso << reprocesso << false << allCompaniesS;
        QTest::newRow("reprocessing: every company, format A")
                << Tab::Reprocesso << reprocesso << false << allCompanies;
        const QStringList reimpressao = deboning::reimpressaoSql();
        QTest::newRow("reprint: every company")
                << Tab::Reimpressao << reimpressao << false << allCompanies;
        const QStringList rendimento = deboning::rendimentoSql();
        QTest::newRow("yield: per line, format S") << Tab::Rendimento << rendimento << false << twoDays;
        QTest::newRow("yield: per line and day, every company")
                << Tab::Rendimento << rendimento << false << allCompanies;
        QTest::newRow("yield: one line") << Tab::Rendimento << rendimento << false << line6;
    }
    void everyRowsDetailAddsUpToTheRow()
    {
        QFETCH(Tab, tab);
        QFETCH(QStringList, statement);
        QFETCH(bool, tarasSomadas);
        QFETCH(SearchFilter, filter);
        try {
            compareEveryRow(tab, statement, tarasSomadas, filter);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    // What a source's rules leave out of its tab is listed, saying it does not count, without
    // boxes, pieces, weight and tare (the footer leaves it out), with its lot's own weight.
    void rowsThatDoNotCountAreListedApart_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("produto");
        // One text per listed row, as situation, whether it counts, and the lot's own weight. They
        // must be written in sorted order, because the test sorts what it reads before comparing.
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<double>("peso");
        const QStringList plant = productionPlant();
        Lote cancelledSameDay = lote(30);
        cancelledSameDay.cancelamento = QStringLiteral("03/03/2025 15:00:00");
        Lote reversedSameDay = lote(11, "03/03/2025 09:00:00");
        reversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        // Both lots are listed, but the total stays at 20: the 30 shows only as the lot's own
        // weight.
        QTest::newRow("production: a lot cancelled on its day")
                << Tab::Producao << plant + QStringList {lote(20).sql(), cancelledSameDay.sql()}
                << "9001" << QStringList {"Cancelada|Não|30", "Normal|Sim|20"} << 20.0;
        QTest::newRow("production: a lot reversed on its day")
                << Tab::Producao << plant + QStringList {lote(20).sql(), reversedSameDay.sql()}
                << "9001" << QStringList {"Estornada|Não|11", "Normal|Sim|20"} << 20.0;
        PesagemProduto weighing;
        PesagemProduto weighingReversedSameDay;
        weighingReversedSameDay.peso = 5;
        weighingReversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        QTest::newRow("production: a product weighing reversed on its day")
                << Tab::Producao << plant + QStringList {weighing.sql(), weighingReversedSameDay.sql()}
                << "9004" << QStringList {"Estornada|Não|5", "Normal|Sim|8"} << 8.0;
        const auto reprocessed = [](double peso) {
            Lote l = lote(peso, "03/03/2025 10:00:00");
            l.reprocessamento = 1;
            l.anterior = QStringLiteral("1");
            return l;
        };
        Lote reprocessedCancelled = reprocessed(6);
        reprocessedCancelled.cancelamento = QStringLiteral("03/03/2025 15:00:00");
        Lote reprocessedReversed = reprocessed(4);
        reprocessedReversed.estorno = QStringLiteral("03/03/2025 17:00:00");
        // Two different reasons for not counting in one case: of 15, 6 and 4 only the 15 is added,
        // and each of the others must carry its own situation.
        QTest::newRow("reprocessing: cancelled and reversed on their day")
                << Tab::Reprocesso
                << plant + QStringList {reprocessed(15).sql(), reprocessedCancelled.sql(),
                                        reprocessedReversed.sql()}
                << "9001"
                << QStringList {"Cancelada|Não|6", "Estornada|Não|4", "Normal|Sim|15"} << 15.0;
    }
    void rowsThatDoNotCountAreListedApart()
    {
        QFETCH(Tab, tab);
        QFETCH(QStringList, rows);
        QFETCH(QString, produto);
        QFETCH(QStringList, listed);
        QFETCH(double, peso);
        ResultSetRun run(rows, tabSql(tab), SearchFilter(), {});
        // Sums the whole tab, not just `produto`, so the lots of a case have to be of one product.
        QCOMPARE(run.sum("PESO"), peso);
        run.query().close();
        deboning::DetailKey key;
        key.produto = produto;
        run.query().setSql(detailOf(tab).sql({}, key));
        deboning::DetailStatements::bind(run.query(), filtroOf(SearchFilter()), key);
        run.query().open();
        QStringList got;
        for (int r = 0; r < run.rows(); ++r) {
            const bool counts = run.text(r, "CONTA") == QLatin1String("Sim");
            // Works both ways: a row that does not count must have nulls here, not zeros, and one
            // that counts must have a value in all three.
            for (const char *figure : {"QUANTIDADE", "PESO", "TARA"})
                QCOMPARE(run.isNull(r, figure), !counts);
            got << QStringLiteral("%1|%2|%3").arg(run.text(r, "SITUACAO"), run.text(r, "CONTA"),
                                                  QString::number(run.number(r, "PESO_LOTE")));
        }
        got.sort();
        QCOMPARE(got, listed);
        // The detail's total has to equal the tab's, checked above, even with the extra rows in
        // the list.
        QCOMPARE(run.sum("PESO"), peso);
    }

    // A row of the yield lists both sides: the weighings that entered and the lots produced and
    // reprocessed, each under its side.
    void theYieldsDetailListsBothSides()
    {
        ResultSetRun run(splitPlant(), deboning::rendimentoSql(), SearchFilter(), {});
        // A family and a line without product or day: the key of a yield row per line, which
        // therefore takes in the entry, the production and the reprocessing of that line.
        deboning::DetailKey key;
        key.familia = 10;
        key.linha = 6;
        run.query().close();
        run.query().setSql(deboning::DetailStatements::rendimentoSql({}, key));
        deboning::DetailStatements::bind(run.query(), filtroOf(SearchFilter()), key);
        run.query().open();
        QStringList rows;
        for (int r = 0; r < run.rows(); ++r)
            rows << QStringLiteral("%1 %2 %3").arg(run.text(r, "LADO"), run.text(r, "ORIGEM"),
                                                     QString::number(run.number(r, "PESO")));
        rows.sort();
        // The full list, so an extra row fails as much as a missing one. The reversed lot of 6
        // stands on the production side, under an origin of its own.
        QCOMPARE(rows, (QStringList {"Entrada Pesagem 70", "Produção Etiqueta 50",
                                     "Produção Etiqueta estornada 6", "Reprocesso Etiqueta 9"}));
        // Each weight column holds only its own side: 70 entered, 50 + 6 = 56 produced and 9
        // reprocessed, with no row added to two of them.
        QCOMPARE(run.sum("KG_ENTRADA"), 70.0);
        QCOMPARE(run.sum("KG_PRODUZIDO"), 56.0);
        QCOMPARE(run.sum("KG_REPROCESSO"), 9.0);
    }

    // The default order is by date and time; another column of the detail may order it, and
    // anything else is refused rather than written into the statement.
    void ordersByItsOwnColumnsOnly()
    {
        // The second value of the order asks for descending. The order has to be in the last line
        // of the statement, where this looks for it.
        QVERIFY(deboning::DetailStatements::producaoSql({QStringLiteral("PESO"), true})
                        .last()
                        .contains(QLatin1String("ORDER BY PESO DESC")));
        // The text starts with a valid column name, so it is refused only if the whole name is
        // compared with the detail's columns.
        QVERIFY_THROWS_EXCEPTION(
                std::invalid_argument,
                deboning::DetailStatements::producaoSql({QStringLiteral("PESO; DROP"), false}));
    }
};

// Runs the tests under a QCoreApplication, without a display. The moc file included after it is
// needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_DetailStatements)
#include "tst_detailstatements.moc"
