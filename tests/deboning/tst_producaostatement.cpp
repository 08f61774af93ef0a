// The "Produção" statement on small suite databases: which lots, weighings and ledger movements
// count, how the rows are grouped, the location, company and value columns, and the display
// formats.
#include "ProducaoStatement.h"

#include "Field.h"
#include "FormatSettings.h"
#include "ParameterNames.h"
#include "ProductionTestData.h"
#include "ResultSetRun.h"
#include "SuiteDatabase.h"

#include <QTest>

using namespace talqo;

namespace {

class ProducaoRun : public ResultSetRun
{
public:
    explicit ProducaoRun(const QStringList &rows, const SearchFilter &filter = {})
        : ResultSetRun(productionPlant() + rows, deboning::producaoSql(), filter,
                       deboning::formatProducaoFields)
    {
    }
};

Lote reversed(const QString &producao, const QString &estorno)
{
    Lote l;
    l.producao = producao;
    l.estorno = estorno;
    return l;
}

} // namespace

class tst_ProducaoStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void hasTheTabsColumnsAndParameters()
    {
        QVERIFY(deboning::producaoSql().first().startsWith(QLatin1String("SELECT /*PRG #6519*/ ")));
        ProducaoRun run({Lote().sql()});
        QCOMPARE(run.columnNames(), deboning::producaoColumnNames());
        QCOMPARE(parameterNames(run.query()),
                 QStringList({"CODIGO_EMPRESA", "CODIGO_FAMILIA", "DATA_FINAL", "DATA_INICIAL",
                              "FORMATO", "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO"}));
        QCOMPARE(run.rows(), 1);
    }

    // Fragments that the suite's other programs and its DBAs recognise, kept character for
    // character.
    void keepsTheSuitesFragments_data()
    {
        QTest::addColumn<QString>("fragment");
        // clang-format off
        const char *fragments[] = {
                "(SUM(PESO) / SUM(QUANTIDADE))",
                "SUM(TARA_TOTAL) / SUM(QUANTIDADE)",
                "(ID_LOCAL_PRODUCAO ||' - '|| DESCRICAO_LOCAL)",
                "'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY')",
                "'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',EMPRESA)",
                "nvl(PESO * VALOR_UNITARIO,0)",
                "TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL",
                "-- produção que não é sobra",
                "-- produção que foi estornada",
                "-- Prog de Pesagem Produto que não é sobra",
                "-- conta corrente produto",
                "NVL(G.APURACAO_RENDIMENTO,'P') = 'P'",
                "T.DATA_PRODUCAO            BETWEEN :DATA_INICIAL AND :DATA_FINAL",
                "T.ID_LINHA_PRODUCAO        = DECODE(:ID_LINHA_PRODUCAO,0, T.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)",
                "DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM'))",
                "DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM')",
                "T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL)+0.99999)",
                "LP.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO,0, LP.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)",
                "TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO",
                "p.data_movimento        BETWEEN trunc(:DATA_INICIAL) AND (trunc(:DATA_FINAL)+0.99999)",
                "((p.data_estorno IS NULL) OR (trunc(p.data_estorno) > p.data_movimento))",
                "CC.DATA_SALDO               BETWEEN :DATA_INICIAL AND :DATA_FINAL",
                "SUM(SUM(QUANTIDADE)) OVER()",
                "'NÃO POSSUI'",
                "ORDER BY DATA, ORDENA_LOCAL, CODIGO_FAMILIA, CODIGO_PRODUTO",
        };
        // clang-format on
        for (const char *f : fragments)
            QTest::newRow(qPrintable(QString::fromUtf8(f).left(60))) << QString::fromUtf8(f);
    }
    void keepsTheSuitesFragments()
    {
        QFETCH(QString, fragment);
        QVERIFY2(deboning::producaoSql().join(QLatin1Char('\n')).contains(fragment),
                 qPrintable(fragment));
    }

    // A lot cancelled on its production day is left out, unless it is flagged cancelled and a
    // deboning weighing or the cancelled-inventory table names it.
    void cancellationRule_data()
    {
        QTest::addColumn<QString>("cancelamento");
        QTest::addColumn<int>("cancelado");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("counted");
        const QString sameDay = QStringLiteral("03/03/2025 15:00:00");
        QTest::newRow("not cancelled") << QString() << 0 << QStringList() << true;
        QTest::newRow("cancelled the same day") << sameDay << 1 << QStringList() << false;
        QTest::newRow("cancelled a later day")
                << QStringLiteral("04/03/2025 08:00:00") << 1 << QStringList() << true;
        QTest::newRow("flagged, named by a deboning weighing")
                << sameDay << 1 << QStringList {pesagemDesossaDoLote(77)} << true;
        QTest::newRow("flagged, named by the cancelled inventory")
                << sameDay << 1 << QStringList {inventarioCancelada(77)} << true;
        QTest::newRow("not flagged, named by a deboning weighing")
                << sameDay << 0 << QStringList {pesagemDesossaDoLote(77)} << false;
        QTest::newRow("not flagged, named by the cancelled inventory")
                << sameDay << 0 << QStringList {inventarioCancelada(77)} << false;
        QTest::newRow("flagged, another lot named")
                << sameDay << 1 << QStringList {pesagemDesossaDoLote(78)} << false;
    }
    void cancellationRule()
    {
        QFETCH(QString, cancelamento);
        QFETCH(int, cancelado);
        QFETCH(QStringList, extra);
        QFETCH(bool, counted);
        Lote lote;
        lote.id = 77;
        lote.cancelamento = cancelamento;
        lote.cancelado = cancelado;
        ProducaoRun run(QStringList {lote.sql()} + extra);
        QCOMPARE(run.rows(), counted ? 1 : 0);
    }

    // Which lots of the production table count at all: labelled production that is not leftover,
    // under a production lot parameter counted in yield, of a product measured by production.
    void labelledProductionOnly_data()
    {
        QTest::addColumn<int>("parametro");
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("flagProducao");
        QTest::addColumn<bool>("counted");
        QTest::newRow("production") << 1 << 9001 << 1 << true;
        QTest::newRow("product without a group") << 1 << 9004 << 1 << true;
        QTest::newRow("leftover") << 2 << 9001 << 1 << false;
        QTest::newRow("reprocessing parameter") << 3 << 9001 << 1 << false;
        QTest::newRow("purchase origin") << 6 << 9001 << 1 << false;
        QTest::newRow("not counted in yield") << 7 << 9001 << 1 << false;
        QTest::newRow("not flagged as production") << 1 << 9001 << 0 << false;
        QTest::newRow("product measured by material") << 1 << 9100 << 1 << false;
    }
    void labelledProductionOnly()
    {
        QFETCH(int, parametro);
        QFETCH(int, produto);
        QFETCH(int, flagProducao);
        QFETCH(bool, counted);
        Lote lote;
        lote.parametro = parametro;
        lote.produto = produto;
        lote.flagProducao = flagProducao;
        ProducaoRun run({lote.sql()});
        QCOMPARE(run.rows(), counted ? 1 : 0);
    }

    // A lot reversed on a later day than its production still counts as production of its
    // production day; one reversed on that day does not.
    void reversedLots_data()
    {
        QTest::addColumn<QString>("producao");
        QTest::addColumn<QString>("estorno");
        QTest::addColumn<QString>("cancelamento");
        QTest::addColumn<bool>("counted");
        QTest::newRow("reversed a later day") << "03/03/2025 09:00:00"
                                              << "05/03/2025 10:00:00" << QString() << true;
        QTest::newRow("reversed the same day") << "03/03/2025 09:00:00"
                                               << "03/03/2025 17:00:00" << QString() << false;
        QTest::newRow("reversed later, cancelled the same day") << "03/03/2025 09:00:00"
                                                                << "05/03/2025 10:00:00"
                                                                << "03/03/2025 12:00:00" << false;
        QTest::newRow("reversed later, cancelled a later day") << "03/03/2025 09:00:00"
                                                               << "05/03/2025 10:00:00"
                                                               << "04/03/2025 12:00:00" << true;
    }
    void reversedLots()
    {
        QFETCH(QString, producao);
        QFETCH(QString, estorno);
        QFETCH(QString, cancelamento);
        QFETCH(bool, counted);
        Lote lote = reversed(producao, estorno);
        lote.cancelamento = cancelamento;
        SearchFilter filter;
        filter.formato = QStringLiteral("A");
        ProducaoRun run({lote.sql()}, filter);
        QCOMPARE(run.rows(), counted ? 1 : 0);
        if (counted) // the day of its production, the time cut off
            QCOMPARE(run.value(0, "DATA").toDateTime().toDateTime(),
                     QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    }

    // Each source's period: the labelled lots' plain dates end at midnight of the last day, the
    // reversed lots and the weighing program run to 0.99999 of a day after it (23:59:59).
    void periodOfEachSource_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("counted");
        const auto lote = [](const char *when) {
            Lote l;
            l.producao = QLatin1String(when);
            return l.sql();
        };
        const auto estornado = [](const char *when) {
            return reversed(QLatin1String(when), QStringLiteral("06/03/2025 10:00:00")).sql();
        };
        const auto pesagem = [](const char *when) {
            PesagemProduto p;
            p.movimento = QLatin1String(when);
            return p.sql();
        };
        const auto movimento = [](const char *when) {
            MovimentoEstoque m;
            m.saldo = QLatin1String(when);
            return m.sql();
        };
        QTest::newRow("lot: midnight of the day") << lote("03/03/2025 00:00:00") << true;
        QTest::newRow("lot: stamped after midnight") << lote("03/03/2025 00:00:01") << false;
        QTest::newRow("lot: the day before") << lote("02/03/2025 00:00:00") << false;
        QTest::newRow("reversed lot: 23:59:58") << estornado("03/03/2025 23:59:58") << true;
        QTest::newRow("reversed lot: next midnight") << estornado("04/03/2025 00:00:00") << false;
        QTest::newRow("weighing: 23:59:58") << pesagem("03/03/2025 23:59:58") << true;
        QTest::newRow("weighing: next midnight") << pesagem("04/03/2025 00:00:00") << false;
        QTest::newRow("weighing: the day before") << pesagem("02/03/2025 23:59:59") << false;
        QTest::newRow("ledger: the day") << movimento("03/03/2025 00:00:00") << true;
        QTest::newRow("ledger: the next day") << movimento("04/03/2025 00:00:00") << false;
    }
    void periodOfEachSource()
    {
        QFETCH(QString, row);
        QFETCH(bool, counted);
        ProducaoRun run({row});
        QCOMPARE(run.rows(), counted ? 1 : 0);
    }

    // The weighing program counts weighings not reversed, or reversed on a later day; only its
    // lot parameter's yield and leftover flags matter.
    void weighingProgram_data()
    {
        QTest::addColumn<QString>("estorno");
        QTest::addColumn<int>("parametro");
        QTest::addColumn<bool>("counted");
        QTest::newRow("not reversed") << QString() << 5 << true;
        QTest::newRow("reversed a later day") << "04/03/2025 08:00:00" << 5 << true;
        QTest::newRow("reversed the same day") << "03/03/2025 18:00:00" << 5 << false;
        QTest::newRow("production parameter: no operation test") << QString() << 1 << true;
        QTest::newRow("purchase origin: no origin test") << QString() << 6 << true;
        QTest::newRow("leftover") << QString() << 2 << false;
        QTest::newRow("not counted in yield") << QString() << 7 << false;
    }
    void weighingProgram()
    {
        QFETCH(QString, estorno);
        QFETCH(int, parametro);
        QFETCH(bool, counted);
        PesagemProduto p;
        p.estorno = estorno;
        p.parametro = parametro;
        ProducaoRun run({p.sql()});
        QCOMPARE(run.rows(), counted ? 1 : 0);
        if (counted) {
            QCOMPARE(run.number(0, "QUANTIDADE"), 1.0);
            QCOMPARE(run.number(0, "QUANTIDADE_PECA"), 2.0);
            QCOMPARE(run.number(0, "PESO"), 8.0);
            QCOMPARE(run.number(0, "TARA_MEDIA"), 0.25);
        }
    }

    // Every ledger movement of the period counts once, under the lowest-numbered product of its
    // material (the tallow products 9100, 9101 and 9300 share the material 'SEBO'; 9300 is
    // measured by production, so it never takes a movement).
    void ledgerMovementsCountOnceEach_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("peso");
        QTest::newRow("two days fall together in format S") << "S" << 1 << 250.0;
        QTest::newRow("one row per day in format A") << "A" << 2 << 250.0;
    }
    void ledgerMovementsCountOnceEach()
    {
        QFETCH(QString, formato);
        QFETCH(int, rows);
        QFETCH(double, peso);
        MovimentoEstoque first;
        first.quantidade = 100;
        first.quantidade2 = 3;
        MovimentoEstoque second;
        second.saldo = QStringLiteral("04/03/2025 00:00:00");
        second.quantidade = 150;
        second.quantidade2 = 5;
        MovimentoEstoque sold; // another movement type: not production
        sold.tipo = 31;
        sold.quantidade = 999;
        SearchFilter filter;
        filter.final_ = QDate(2025, 3, 4);
        filter.formato = formato;
        ProducaoRun run({first.sql(), second.sql(), sold.sql()}, filter);
        QCOMPARE(run.rows(), rows);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.text(r, "CODIGO_PRODUTO"), QStringLiteral("9100"));
            QCOMPARE(run.number(r, "TARA_MEDIA"), 0.0);
        }
        QCOMPARE(run.sum("PESO"), peso);
        QCOMPARE(run.sum("QUANTIDADE"), 2.0);
        QCOMPARE(run.sum("QUANTIDADE_PECA"), 8.0);
        QCOMPARE(run.number(0, "PESO_TOTAL"), peso);
    }

    // The filters never move a movement to another product: with the family of the product that
    // takes it, it shows; with another family, it does not show at all.
    void ledgerMovementKeepsItsProductUnderFilters_data()
    {
        QTest::addColumn<double>("familia");
        QTest::addColumn<int>("rows");
        QTest::newRow("all families") << 0.0 << 1;
        QTest::newRow("the taking product's family") << 10.0 << 1;
        QTest::newRow("another family") << 20.0 << 0;
    }
    void ledgerMovementKeepsItsProductUnderFilters()
    {
        QFETCH(double, familia);
        QFETCH(int, rows);
        SearchFilter filter;
        filter.familia = familia;
        ProducaoRun run({MovimentoEstoque().sql()}, filter);
        QCOMPARE(run.rows(), rows);
        if (rows)
            QCOMPARE(run.text(0, "CODIGO_PRODUTO"), QStringLiteral("9100"));
    }

    // The ledger belongs to the warehouse's company: company filter and permitted companies.
    void ledgerFollowsTheWarehousesCompany_data()
    {
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<int>("rows");
        QTest::newRow("company 1, filter 1") << 1 << 1.0 << 1;
        QTest::newRow("company 2, filter 1") << 2 << 1.0 << 0;
        QTest::newRow("company 2, all companies") << 2 << 0.0 << 1;
        QTest::newRow("company 3 not granted") << 3 << 0.0 << 0;
    }
    void ledgerFollowsTheWarehousesCompany()
    {
        QFETCH(int, almoxarifado);
        QFETCH(double, empresa);
        QFETCH(int, rows);
        MovimentoEstoque m;
        m.almoxarifado = almoxarifado;
        SearchFilter filter;
        filter.empresa = empresa;
        ProducaoRun run({m.sql()}, filter);
        QCOMPARE(run.rows(), rows);
    }

    // The line filter and the user's lines restrict the labelled and reversed lots only.
    void lineFilterLeavesWeighingsAndLedger_data()
    {
        QTest::addColumn<double>("linha");
        QTest::addColumn<QStringList>("produtos");
        // By family (none first), then product.
        QTest::newRow("all lines") << 0.0 << QStringList {"9004", "9001", "9100", "9003"};
        QTest::newRow("line 1") << 1.0 << QStringList {"9004", "9001", "9100", "9003"};
        QTest::newRow("line 3") << 3.0 << QStringList {"9004", "9100"};
    }
    void lineFilterLeavesWeighingsAndLedger()
    {
        QFETCH(double, linha);
        QFETCH(QStringList, produtos);
        Lote onLine1;
        Lote reversedOnLine1 = reversed(QStringLiteral("03/03/2025 08:00:00"),
                                        QStringLiteral("04/03/2025 08:00:00"));
        reversedOnLine1.produto = 9003;
        reversedOnLine1.tabela = 501;
        Lote ofOther; // line 5: TESTE is not assigned to it
        ofOther.produto = 9002;
        ofOther.tabela = 503;
        ofOther.linha = QStringLiteral("5");
        SearchFilter filter;
        filter.linha = linha;
        filter.empresa = 0;
        ProducaoRun run({onLine1.sql(), reversedOnLine1.sql(), ofOther.sql(),
                         PesagemProduto().sql(), MovimentoEstoque().sql()},
                        filter);
        QStringList shown;
        for (int r = 0; r < run.rows(); ++r)
            shown << run.text(r, "CODIGO_PRODUTO");
        QCOMPARE(shown, produtos);
    }

    // With a location chosen, the labelled lots of that location show with its id and
    // description ("NENHUM" without a register); the other sources show with a null id and
    // "NENHUM". With all locations every location column is null and LOCAL_PRODUCAO is " - ".
    void locationColumns_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<QString>("loteDescricao");
        QTest::addColumn<QString>("loteLocal");
        QTest::addColumn<int>("rows");
        QTest::newRow("all locations") << 0 << QString() << " - " << 3;
        QTest::newRow("location 1") << 1 << "SALA A"
                                    << "1 - SALA A" << 3;
        QTest::newRow("location 2: no lot of it") << 2 << QString() << QString() << 2;
        QTest::newRow("location 9 without a register") << 9 << "NENHUM"
                                                       << "9 - NENHUM" << 3;
    }
    void locationColumns()
    {
        QFETCH(int, local);
        QFETCH(QString, loteDescricao);
        QFETCH(QString, loteLocal);
        QFETCH(int, rows);
        Lote lote;
        lote.local = local == 9 ? QStringLiteral("9") : QStringLiteral("1");
        SearchFilter filter;
        filter.local = local;
        ProducaoRun run({lote.sql(), PesagemProduto().sql(), MovimentoEstoque().sql()}, filter);
        QCOMPARE(run.rows(), rows);
        for (int r = 0; r < run.rows(); ++r) {
            const bool isLot = run.text(r, "CODIGO_PRODUTO") == QLatin1String("9001");
            if (local == 0) {
                QVERIFY(run.isNull(r, "ID_LOCAL_PRODUCAO"));
                QVERIFY(run.isNull(r, "ORDENA_LOCAL"));
                QVERIFY(run.isNull(r, "DESCRICAO_LOCAL"));
                QCOMPARE(run.text(r, "LOCAL_PRODUCAO"), QStringLiteral(" - "));
            } else if (isLot) {
                QCOMPARE(run.number(r, "ID_LOCAL_PRODUCAO"), double(local));
                QCOMPARE(run.number(r, "ORDENA_LOCAL"), double(local));
                QCOMPARE(run.text(r, "DESCRICAO_LOCAL"), loteDescricao);
                QCOMPARE(run.text(r, "LOCAL_PRODUCAO"), loteLocal);
            } else {
                QVERIFY(run.isNull(r, "ID_LOCAL_PRODUCAO"));
                QCOMPARE(run.text(r, "DESCRICAO_LOCAL"), QStringLiteral("NENHUM"));
                QCOMPARE(run.text(r, "LOCAL_PRODUCAO"), QStringLiteral(" - NENHUM"));
            }
        }
        if (local != 0 && rows == 3) // the lot's row comes last: the null location sorts first
            QCOMPARE(run.text(0, "CODIGO_PRODUTO"), QStringLiteral("9001"));
    }

    // The family of a labelled lot is its production table's; of a weighing or a movement, its
    // product group's. No family reads 0 and "NÃO POSSUI".
    void familyColumns_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("codigo");
        QTest::addColumn<QString>("descricao");
        Lote ofTable501;
        ofTable501.tabela = 501; // family 20, though the product's group is of family 10
        Lote ofTableWithout;
        ofTableWithout.tabela = 504;
        PesagemProduto ofGroup2;
        ofGroup2.produto = 9003;
        QTest::newRow("lot: the table's family") << ofTable501.sql() << 20.0 << "DESOSSA DIANTEIRO";
        QTest::newRow("lot: table without family") << ofTableWithout.sql() << 0.0 << "NÃO POSSUI";
        QTest::newRow("weighing: the group's family")
                << ofGroup2.sql() << 20.0 << "DESOSSA DIANTEIRO";
        QTest::newRow("weighing: product without group")
                << PesagemProduto().sql() << 0.0 << "NÃO POSSUI";
        QTest::newRow("ledger: the group's family")
                << MovimentoEstoque().sql() << 10.0 << "DESOSSA TRASEIRO";
    }
    void familyColumns()
    {
        QFETCH(QString, row);
        QFETCH(double, codigo);
        QFETCH(QString, descricao);
        ProducaoRun run({row});
        QCOMPARE(run.rows(), 1);
        QCOMPARE(run.number(0, "CODIGO_FAMILIA"), codigo);
        QCOMPARE(run.text(0, "DESCRICAO_FAMILIA"), descricao);
    }

    // Company 0 keeps the companies' rows apart while every P_EMPRESA reads "< Todas >".
    void companyTexts_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pEmpresa");
        QTest::newRow("all companies") << 0.0 << 2 << "Empresa: < Todas >";
        QTest::newRow("company 1") << 1.0 << 1 << "Empresa:  01 - BOI DOURADO";
    }
    void companyTexts()
    {
        QFETCH(double, empresa);
        QFETCH(int, rows);
        QFETCH(QString, pEmpresa);
        PesagemProduto ofCompany2;
        ofCompany2.empresa = 2;
        SearchFilter filter;
        filter.empresa = empresa;
        ProducaoRun run({PesagemProduto().sql(), ofCompany2.sql()}, filter);
        QCOMPARE(run.rows(), rows);
        QCOMPARE(run.text(0, "EMPRESA"), QStringLiteral(" 01 - BOI DOURADO"));
        if (rows == 2)
            QCOMPARE(run.text(1, "EMPRESA"), QStringLiteral(" 02 - FRIGOSUL"));
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.text(r, "P_EMPRESA"), pEmpresa);
            QCOMPARE(run.text(r, "P_PERIODO"), QStringLiteral("Período: 03/03/2025 à 03/03/2025"));
        }
    }

    // Format S: all days fall together per product, family, location and company; format A: a
    // row per day, in day order.
    void formatDecidesTheDays_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("rows");
        QTest::newRow("S: one row") << "S" << 1;
        QTest::newRow("A: one row per day") << "A" << 2;
    }
    void formatDecidesTheDays()
    {
        QFETCH(QString, formato);
        QFETCH(int, rows);
        Lote second;
        second.producao = QStringLiteral("04/03/2025 00:00:00");
        second.peso = 30;
        SearchFilter filter;
        filter.final_ = QDate(2025, 3, 4);
        filter.formato = formato;
        ProducaoRun run({Lote().sql(), second.sql()}, filter);
        QCOMPARE(run.rows(), rows);
        if (rows == 1) {
            QVERIFY(run.isNull(0, "DATA"));
            QCOMPARE(run.number(0, "QUANTIDADE"), 2.0);
            QCOMPARE(run.number(0, "MEDIA"), 25.0);
        } else {
            QCOMPARE(run.value(0, "DATA").toDateTime().date(), QDate(2025, 3, 3));
            QCOMPARE(run.value(1, "DATA").toDateTime().date(), QDate(2025, 3, 4));
        }
    }

    // Sums, averages and totals over the four sources of one product and day.
    void sourcesAddUp()
    {
        Lote lote; // 20 kg, tare 0.5, 4 pieces
        Lote another;
        another.peso = 22;
        another.tara = 0.7;
        another.pecas = 5;
        Lote reversedLater = reversed(QStringLiteral("03/03/2025 09:00:00"),
                                      QStringLiteral("04/03/2025 09:00:00"));
        reversedLater.peso = 18;
        reversedLater.tara = 0.3;
        reversedLater.pecas = 3;
        PesagemProduto weighing;
        weighing.produto = 9001;
        weighing.peso = 10;
        weighing.tara = 0.5;
        weighing.pecas = 1;
        ProducaoRun run({lote.sql(), another.sql(), reversedLater.sql(), weighing.sql(),
                         MovimentoEstoque().sql()});
        QCOMPARE(run.rows(), 2);
        const int picanha = run.rowOf(QStringLiteral("9001"));
        QCOMPARE(run.number(picanha, "QUANTIDADE"), 4.0);
        QCOMPARE(run.number(picanha, "QUANTIDADE_PECA"), 13.0);
        QCOMPARE(run.number(picanha, "PESO"), 70.0);
        QCOMPARE(run.number(picanha, "MEDIA"), 17.5);
        QCOMPARE(run.number(picanha, "TARA_TOTAL_GERAL"), 2.0);
        QCOMPARE(run.number(picanha, "TARA_MEDIA"), 0.5);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.number(r, "QUANTIDADE_TOTAL"), 5.0);
            QCOMPARE(run.number(r, "PESO_TOTAL"), 170.0);
            QCOMPARE(run.number(r, "QUANTIDADE_PECA_TOTAL"), 13.0);
        }
    }

    // The unit value is the product's average cost of the period (both ends included); without
    // a cost, it and the item value are 0.
    void unitAndItemValue_data()
    {
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("total");
        QTest::newRow("no cost") << QStringList() << 0.0 << 0.0;
        QTest::newRow("cost of another product")
                << QStringList {custo(9002, "03/03/2025", 30)} << 0.0 << 0.0;
        QTest::newRow("cost outside the period")
                << QStringList {custo(9001, "02/03/2025", 30)} << 0.0 << 0.0;
        QTest::newRow("average of the period")
                << QStringList {custo(9001, "03/03/2025", 30), custo(9001, "04/03/2025", 33),
                                custo(9001, "05/03/2025", 99)}
                << 31.5 << 630.0;
    }
    void unitAndItemValue()
    {
        QFETCH(QStringList, costs);
        QFETCH(double, unitario);
        QFETCH(double, total);
        SearchFilter filter;
        filter.final_ = QDate(2025, 3, 4);
        ProducaoRun run(QStringList {Lote().sql()} + costs, filter);
        QCOMPARE(run.rows(), 1);
        QCOMPARE(run.number(0, "VALOR_UNITARIO"), unitario);
        QCOMPARE(run.number(0, "VALOR_TOTAL_ITEM"), total);
    }

    void rowsComeInFamilyAndProductOrder()
    {
        Lote picanha;
        Lote acem;
        acem.produto = 9003;
        acem.tabela = 501;
        Lote maminha;
        maminha.produto = 9002;
        ProducaoRun run({acem.sql(), maminha.sql(), picanha.sql(), MovimentoEstoque().sql()});
        QStringList shown;
        for (int r = 0; r < run.rows(); ++r)
            shown << run.text(r, "CODIGO_PRODUTO");
        QCOMPARE(shown, QStringList({"9001", "9002", "9100", "9003"}));
    }

    void displayFormatsAfterOpen_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("weight") << "PESO"
                                << "##,###,##0.000"
                                << "1.234,500";
        QTest::newRow("average") << "MEDIA"
                                 << "##,###,##0.000"
                                 << "1.234,500";
        QTest::newRow("average tare") << "TARA_MEDIA"
                                      << "##,###,##0.000"
                                      << "0,500";
        QTest::newRow("total tare: plain number") << "TARA_TOTAL_GERAL"
                                                  << ""
                                                  << "0,5";
        QTest::newRow("weight total") << "PESO_TOTAL"
                                      << "##,###,##0.0"
                                      << "1.234,5";
        QTest::newRow("boxes") << "QUANTIDADE"
                               << "##,###,##0"
                               << "1";
        QTest::newRow("boxes total") << "QUANTIDADE_TOTAL"
                                     << "##,###,##0"
                                     << "1";
        QTest::newRow("pieces") << "QUANTIDADE_PECA"
                                << "##,###,##0"
                                << "1.200";
        QTest::newRow("pieces total") << "QUANTIDADE_PECA_TOTAL"
                                      << "##,###,##0"
                                      << "1.200";
        QTest::newRow("unit value") << "VALOR_UNITARIO"
                                    << "##,###,##0.00"
                                    << "12,50";
        QTest::newRow("item value") << "VALOR_TOTAL_ITEM"
                                    << "##,###,##0.00"
                                    << "15.431,25";
    }
    void displayFormatsAfterOpen()
    {
        QFETCH(QString, column);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        Lote lote;
        lote.peso = 1234.5;
        lote.pecas = 1200;
        ProducaoRun run({lote.sql(), custo(9001, "03/03/2025", 12.5)});
        QCOMPARE(run.query().fieldByName(column)->displayFormat(), format);
        QCOMPARE(run.display(0, qPrintable(column)), shown);
    }
};

QTEST_GUILESS_MAIN(tst_ProducaoStatement)
#include "tst_producaostatement.moc"
