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
#include "ReprocessoStatement.h"
#include "ResultSetRun.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QTest>

using namespace talqo;

namespace {

enum class Tab { Entrada, Producao, Reprocesso, Reimpressao };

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
    }
    return {};
}

const deboning::DetailSource &detailOf(Tab tab)
{
    return *deboning::DetailStatements::sourceOfTab(int(tab));
}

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

double sumAll(ResultSetRun &run, const char *column)
{
    return run.sum(column);
}

Lote lote(double peso, const char *producao = "03/03/2025 00:00:00")
{
    Lote l;
    l.peso = peso;
    l.producao = QLatin1String(producao);
    return l;
}

} // namespace

Q_DECLARE_METATYPE(Tab)
Q_DECLARE_METATYPE(SearchFilter)

class tst_DetailStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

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
        ResultSetRun run(productionPlant(), tabSql(Tab::Producao), SearchFilter(), {});
        run.query().close();
        run.query().setSql(detailOf(tab).sql({}));
        deboning::DetailStatements::bind(run.query(), filtroOf(SearchFilter()), {"9001", {}});
        run.query().open();
        QCOMPARE(run.columnNames(), deboning::DetailStatements::columnNames());
        QVERIFY(run.query().sql().first().startsWith(QLatin1String("SELECT /*PRG #6519*/ ")));
    }

    // The figures of one product (and day) of a tab against the rows its detail lists.
    void totalsEqualTheTabsFigures_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<SearchFilter>("filter");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<int>("detailRows");
        QTest::addColumn<double>("peso");

        const QStringList entrada = DesossaTestDatabase::weighings(); // with the plant
        SearchFilter twoDays;
        twoDays.final_ = QDate(2025, 3, 4);
        SearchFilter twoDaysA = twoDays;
        twoDaysA.formato = QStringLiteral("A");
        SearchFilter allCompanies = twoDays;
        allCompanies.empresa = 0;
        SearchFilter location1 = twoDays;
        location1.local = 1;
        SearchFilter family20 = twoDays;
        family20.familia = 20;
        SearchFilter line3 = allCompanies;
        line3.linha = 3;

        QTest::newRow("entry: weighings of two days, format S")
                << Tab::Entrada << entrada << twoDays << "1001" << QDate() << 2 << 121.5;
        QTest::newRow("entry: one order day, format A")
                << Tab::Entrada << entrada << twoDaysA << "1001" << QDate(2025, 3, 4) << 1 << 61.0;
        QTest::newRow("entry: another company's product, all companies")
                << Tab::Entrada << entrada << allCompanies << "2002" << QDate() << 1 << 40.0;
        QTest::newRow("entry: another company's product, company 1")
                << Tab::Entrada << entrada << twoDays << "2002" << QDate() << 0 << 0.0;
        QTest::newRow("entry: another location")
                << Tab::Entrada << entrada << location1 << "3003" << QDate() << 0 << 0.0;
        QTest::newRow("entry: line filter")
                << Tab::Entrada << entrada << line3 << "2002" << QDate() << 1 << 40.0;

        const QStringList plant = productionPlant();
        Lote cancelledSameDay = lote(30);
        cancelledSameDay.cancelamento = QStringLiteral("03/03/2025 15:00:00");
        Lote cancelledLater = lote(7);
        cancelledLater.cancelamento = QStringLiteral("05/03/2025 08:00:00");
        Lote notGranted = lote(50); // on line 4, of company 3
        notGranted.linha = QStringLiteral("4");
        Lote reversedLater = lote(9, "03/03/2025 09:00:00");
        reversedLater.estorno = QStringLiteral("04/03/2025 08:00:00");
        Lote reversedSameDay = lote(11, "03/03/2025 09:00:00");
        reversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        Lote secondDay = lote(13, "04/03/2025 00:00:00");
        Lote location2 = lote(17);
        location2.local = QStringLiteral("2");
        Lote family2 = lote(19);
        family2.tabela = 501;
        QTest::newRow("production: lots, cancellations and grants")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), cancelledSameDay.sql(), cancelledLater.sql(),
                                        notGranted.sql()}
                << twoDays << "9001" << QDate() << 2 << 27.0;
        QTest::newRow("production: reversed lots")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), reversedLater.sql(), reversedSameDay.sql()}
                << twoDays << "9001" << QDate() << 2 << 29.0;
        QTest::newRow("production: one day of two, format A")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), secondDay.sql(), reversedLater.sql()}
                << twoDaysA << "9001" << QDate(2025, 3, 3) << 2 << 29.0;
        QTest::newRow("production: one location, reversed lots without one")
                << Tab::Producao
                << plant + QStringList {lote(20).sql(), location2.sql(), reversedLater.sql()}
                << location1 << "9001" << QDate() << 2 << 29.0;
        QTest::newRow("production: family filter on the table's family")
                << Tab::Producao << plant + QStringList {lote(20).sql(), family2.sql()} << family20
                << "9001" << QDate() << 1 << 19.0;

        PesagemProduto weighing;
        PesagemProduto weighingReversedSameDay;
        weighingReversedSameDay.peso = 5;
        weighingReversedSameDay.estorno = QStringLiteral("03/03/2025 18:00:00");
        PesagemProduto weighingSecondDay;
        weighingSecondDay.peso = 6;
        weighingSecondDay.movimento = QStringLiteral("04/03/2025 23:59:58");
        PesagemProduto weighingOtherCompany; // company 3: not granted
        weighingOtherCompany.empresa = 3;
        weighingOtherCompany.peso = 70;
        const QStringList weighings {weighing.sql(), weighingReversedSameDay.sql(),
                                     weighingSecondDay.sql(), weighingOtherCompany.sql()};
        QTest::newRow("production: weighing program, format S")
                << Tab::Producao << plant + weighings << allCompanies << "9004" << QDate() << 2
                << 14.0;
        QTest::newRow("production: weighing program, last day to 23:59:58")
                << Tab::Producao << plant + weighings << twoDaysA << "9004" << QDate(2025, 3, 4)
                << 1 << 6.0;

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
        const auto byParameter = [](int parametro, double peso, const char *producao) {
            Lote l = lote(peso, producao);
            l.parametro = parametro;
            return l;
        };
        Lote reprocessedReversed = reprocessed(4, "03/03/2025 10:00:00");
        reprocessedReversed.estorno = QStringLiteral("04/03/2025 07:00:00");
        Lote rpReversed = byParameter(3, 6, "03/03/2025 00:00:00");
        rpReversed.estorno = QStringLiteral("05/03/2025 07:00:00");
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
        QTest::newRow("reprocessing: one day")
                << Tab::Reprocesso << plant + reprocessing << twoDaysA << "9001"
                << QDate(2025, 3, 4) << 1 << 8.0;

        Lote flagged = lote(12);
        flagged.reimpressao = 1;
        Lote both = byParameter(4, 5, "03/03/2025 00:00:00");
        both.reimpressao = 1;
        const QStringList reprints {flagged.sql(), byParameter(4, 3, "03/03/2025 12:00:00").sql(),
                                    both.sql()};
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

        try {
            compareTotals(tab, rows, filter, produto, dia, detailRows, peso);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

private:
    void compareTotals(Tab tab, const QStringList &rows, const SearchFilter &filter,
                       const QString &produto, const QDate &dia, int detailRows, double peso)
    {
        ResultSetRun run(rows, tabSql(tab), filter, {});
        const double tabBoxes = sumOf(run, "QUANTIDADE", produto, dia);
        const double tabWeight = sumOf(run, "PESO", produto, dia);
        const bool hasPieces = tab != Tab::Entrada;
        const double tabPieces = hasPieces ? sumOf(run, "QUANTIDADE_PECA", produto, dia) : 0;

        run.query().close();
        run.query().setSql(detailOf(tab).sql({}));
        deboning::DetailKey key {produto, {}};
        if (dia.isValid())
            key.dia = dia;
        deboning::DetailStatements::bind(run.query(), filtroOf(filter), key);
        run.query().open();

        QCOMPARE(run.rows(), detailRows);
        QCOMPARE(sumAll(run, "PESO"), peso);
        QCOMPARE(sumAll(run, "PESO"), tabWeight);
        QCOMPARE(sumAll(run, "QUANTIDADE"), tabBoxes);
        if (hasPieces)
            QCOMPARE(sumAll(run, "QUANTIDADE_PECA"), tabPieces);
        for (int r = 0; r < run.rows(); ++r)
            QCOMPARE(run.text(r, "CODIGO_PRODUTO"), produto);
    }

private Q_SLOTS:

    // The default order is by date and time; another column of the detail may order it, and
    // anything else is refused rather than written into the statement.
    void ordersByItsOwnColumnsOnly()
    {
        QVERIFY(deboning::DetailStatements::producaoSql({QStringLiteral("PESO"), true})
                        .last()
                        .contains(QLatin1String("ORDER BY PESO DESC")));
        QVERIFY_THROWS_EXCEPTION(
                std::invalid_argument,
                deboning::DetailStatements::producaoSql({QStringLiteral("PESO; DROP"), false}));
    }
};

QTEST_GUILESS_MAIN(tst_DetailStatements)
#include "tst_detailstatements.moc"
