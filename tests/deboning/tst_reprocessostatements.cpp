// The "Reprocesso" and "Reimpressão" statements on small suite databases: which lots each source
// takes, the location and company columns, the totals and averages, and the display formats.
#include "ReimpressaoStatement.h"
#include "ReprocessoStatement.h"

#include "Field.h"
#include "FormatSettings.h"
#include "ParameterNames.h"
#include "ProductionTestData.h"
#include "ResultSetRun.h"
#include "SuiteDatabase.h"

#include <QTest>

using namespace talqo;

namespace {

enum class Which { Reprocesso, Reimpressao };

const char *label(Which which)
{
    return which == Which::Reprocesso ? "reprocessing" : "reprint";
}

constexpr Which both[] = {Which::Reprocesso, Which::Reimpressao};

class Run : public ResultSetRun
{
public:
    Run(Which which, const QStringList &rows, const SearchFilter &filter = {})
        : ResultSetRun(productionPlant() + rows,
                       which == Which::Reprocesso ? deboning::reprocessoSql()
                                                  : deboning::reimpressaoSql(),
                       filter,
                       which == Which::Reprocesso ? deboning::formatReprocessoFields
                                                  : deboning::formatReimpressaoFields)
    {
    }
};

// A lot each statement shows: reprocessed from a previous lot, or flagged as reprinted.
Lote shownBy(Which which)
{
    Lote l;
    if (which == Which::Reprocesso) {
        l.reprocessamento = 1;
        l.anterior = QStringLiteral("1");
    } else {
        l.reimpressao = 1;
    }
    return l;
}

QString rowName(Which which, const char *behaviour)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(label(which)), QLatin1String(behaviour));
}

} // namespace

Q_DECLARE_METATYPE(Which)

class tst_ReprocessoStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    void haveTheTabsColumnsAndParameters_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("reprocessing") << Which::Reprocesso << deboning::reprocessoColumnNames();
        QTest::newRow("reprint") << Which::Reimpressao << deboning::reimpressaoColumnNames();
    }
    void haveTheTabsColumnsAndParameters()
    {
        QFETCH(Which, which);
        QFETCH(QStringList, columns);
        Run run(which, {shownBy(which).sql()});
        QVERIFY(run.query().sql().first().startsWith(QLatin1String("SELECT /*PRG #6519*/ ")));
        QCOMPARE(run.columnNames(), columns);
        QCOMPARE(parameterNames(run.query()),
                 QStringList({"CODIGO_EMPRESA", "CODIGO_FAMILIA", "DATA_FINAL", "DATA_INICIAL",
                              "FORMATO", "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO"}));
        QCOMPARE(run.rows(), 1);
    }

    void keepTheSuitesFragments_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("fragment");
        // clang-format off
        const char *common[] = {
                "(ID_LOCAL_PRODUCAO||' - '||DESCRICAO_LOCAL)",
                "(SUM(PESO) / SUM(QUANTIDADE))",
                "(SUM(TARA_TOTAL) / SUM(QUANTIDADE))",
                "(SUM(SUM(PESO))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL) / SUM(SUM(QUANTIDADE))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL))",
                "'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY')",
                "'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',EMPRESA)",
                "TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL",
                "ORDER BY DATA, ORDENA_LOCAL, CODIGO_PRODUTO, DESCRICAO_PRODUTO",
        };
        const char *reprocessing[] = {
                "-- Produção de Reprocesso - Sem OP",
                "-- Produção de Reprocesso - Com OP",
                "-- Produção de Reprocesso - ESTORNO Sem OP",
                "-- Produção de Reprocesso - ESTORNO Com OP",
                "T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) + 0.99999)",
                "T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)",
                "TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO",
                "( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO))",
                "DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL)",
        };
        const char *reprint[] = {
                "SUM(SUM(T.PESO)) OVER()",
                "SUM(SUM(T.QUANTIDADE)) OVER()",
                "DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, NVL(V.DESCRICAO_LOCAL,'NENHUM'))",
                "SUM(QUANTIDADE) OVER()",
                "T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) +0.99999)",
        };
        // clang-format on
        for (Which which : both) {
            QStringList fragments;
            for (const char *f : common)
                fragments << QString::fromUtf8(f);
            if (which == Which::Reprocesso) {
                for (const char *f : reprocessing)
                    fragments << QString::fromUtf8(f);
            } else {
                for (const char *f : reprint)
                    fragments << QString::fromUtf8(f);
            }
            for (const QString &f : fragments)
                QTest::addRow("%s: %s", label(which), qPrintable(f.left(50))) << which << f;
        }
    }
    void keepTheSuitesFragments()
    {
        QFETCH(Which, which);
        QFETCH(QString, fragment);
        const QStringList sql = which == Which::Reprocesso ? deboning::reprocessoSql()
                                                           : deboning::reimpressaoSql();
        QVERIFY2(sql.join(QLatin1Char('\n')).contains(fragment), qPrintable(fragment));
    }

    // The four reprocessing sources: flagged lots with a previous lot, and lots of an 'RP'
    // parameter flagged as production without one; each also among the lots reversed on a later
    // day; and the period of each.
    void reprocessingSources_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("counted");
        const auto lote = [](int reprocessamento, const char *anterior, int parametro, int producao,
                             const char *when, const char *estorno = "") {
            Lote l;
            l.reprocessamento = reprocessamento;
            l.anterior = QLatin1String(anterior);
            l.parametro = parametro;
            l.flagProducao = producao;
            l.producao = QLatin1String(when);
            l.estorno = QLatin1String(estorno);
            return l.sql();
        };
        const char *day = "03/03/2025 00:00:00";
        const char *late = "03/03/2025 23:59:58";
        const char *next = "04/03/2025 00:00:00";
        const char *later = "05/03/2025 09:00:00";
        const char *sameDay = "03/03/2025 18:00:00";
        QTest::newRow("flagged, previous lot") << lote(1, "1", 1, 0, day) << true;
        QTest::newRow("flagged, previous lot, 23:59:58") << lote(1, "1", 1, 0, late) << true;
        QTest::newRow("flagged, previous lot, next midnight") << lote(1, "1", 1, 0, next) << false;
        QTest::newRow("flagged, no previous lot") << lote(1, "NULL", 1, 1, day) << false;
        QTest::newRow("not flagged, previous lot") << lote(0, "1", 1, 1, day) << false;
        QTest::newRow("RP parameter, production") << lote(0, "NULL", 3, 1, day) << true;
        QTest::newRow("RP parameter, stamped after midnight")
                << lote(0, "NULL", 3, 1, "03/03/2025 00:00:01") << false;
        QTest::newRow("RP parameter, not production") << lote(0, "NULL", 3, 0, day) << false;
        QTest::newRow("RP parameter, previous lot, not flagged")
                << lote(0, "1", 3, 1, day) << false;
        QTest::newRow("flagged, previous lot and RP: counted once")
                << lote(1, "1", 3, 1, day) << true;
        QTest::newRow("reversed later: flagged, previous lot")
                << lote(1, "1", 1, 0, late, later) << true;
        QTest::newRow("reversed the same day: flagged, previous lot")
                << lote(1, "1", 1, 0, day, sameDay) << false;
        QTest::newRow("reversed later: RP parameter") << lote(0, "NULL", 3, 1, day, later) << true;
        QTest::newRow("reversed later: RP parameter after midnight")
                << lote(0, "NULL", 3, 1, "03/03/2025 08:00:00", later) << false;
        QTest::newRow("reversed the same day: RP parameter")
                << lote(0, "NULL", 3, 1, day, sameDay) << false;
    }
    void reprocessingSources()
    {
        QFETCH(QString, row);
        QFETCH(bool, counted);
        Run run(Which::Reprocesso, {row});
        QCOMPARE(run.rows(), counted ? 1 : 0);
        if (counted)
            QCOMPARE(run.number(0, "QUANTIDADE"), 1.0);
    }

    // Reprocessed lots count when not cancelled or cancelled on a later day; the reprint
    // statement has no cancellation test.
    void cancellation_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("cancelamento");
        QTest::addColumn<bool>("counted");
        QTest::newRow("reprocessing: cancelled the same day")
                << Which::Reprocesso << "03/03/2025 10:00:00" << false;
        QTest::newRow("reprocessing: cancelled a later day")
                << Which::Reprocesso << "04/03/2025 10:00:00" << true;
        QTest::newRow("reprint: cancelled the same day")
                << Which::Reimpressao << "03/03/2025 10:00:00" << true;
    }
    void cancellation()
    {
        QFETCH(Which, which);
        QFETCH(QString, cancelamento);
        QFETCH(bool, counted);
        Lote l = shownBy(which);
        l.cancelamento = cancelamento;
        l.cancelado = 1;
        Run run(which, {l.sql()});
        QCOMPARE(run.rows(), counted ? 1 : 0);
    }

    // The two reprint sources and their period: the boxes counted.
    void reprintSources_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("boxes");
        const auto lote = [](int reimpressao, int parametro, int producao, const char *when) {
            Lote l;
            l.reimpressao = reimpressao;
            l.parametro = parametro;
            l.flagProducao = producao;
            l.producao = QLatin1String(when);
            return l.sql();
        };
        QTest::newRow("flagged") << lote(1, 1, 0, "03/03/2025 10:00:00") << 1;
        QTest::newRow("flagged, 23:59:58") << lote(1, 1, 0, "03/03/2025 23:59:58") << 1;
        QTest::newRow("flagged, next midnight") << lote(1, 1, 0, "04/03/2025 00:00:00") << 0;
        QTest::newRow("RE parameter, production") << lote(0, 4, 1, "03/03/2025 10:00:00") << 1;
        QTest::newRow("RE parameter, not production") << lote(0, 4, 0, "03/03/2025 10:00:00")
                                                      << 0;
        QTest::newRow("neither") << lote(0, 1, 1, "03/03/2025 10:00:00") << 0;
        QTest::newRow("flagged and RE parameter: counted by both sources")
                << lote(1, 4, 1, "03/03/2025 10:00:00") << 2;
    }
    void reprintSources()
    {
        QFETCH(QString, row);
        QFETCH(int, boxes);
        Run run(Which::Reimpressao, {row});
        QCOMPARE(run.sum("QUANTIDADE"), double(boxes));
        if (boxes)
            QCOMPARE(run.number(0, "QUANTIDADE_TOTAL"), double(boxes));
    }

    // A product reprinted on one day by flag and by an 'RE' parameter shows one row per source;
    // the boxes total covers both, the weight and pieces totals are the row's source's.
    void reprintRowsPerSource()
    {
        Lote flagged; // 20 kg, 4 pieces
        flagged.reimpressao = 1;
        flagged.flagProducao = 0;
        Lote flaggedToo = flagged;
        flaggedToo.peso = 30;
        flaggedToo.pecas = 6;
        Lote byParameter;
        byParameter.parametro = 4;
        byParameter.peso = 12;
        byParameter.pecas = 2;
        Run run(Which::Reimpressao, {flagged.sql(), flaggedToo.sql(), byParameter.sql()});
        QCOMPARE(run.rows(), 2);
        QList<double> pesoTotals;
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.text(r, "CODIGO_PRODUTO"), QStringLiteral("9001"));
            QCOMPARE(run.number(r, "QUANTIDADE_TOTAL"), 3.0);
            QCOMPARE(run.number(r, "PESO_TOTAL"), run.number(r, "PESO"));
            QCOMPARE(run.number(r, "QUANTIDADE_PECA_TOTAL"), run.number(r, "QUANTIDADE_PECA"));
            pesoTotals << run.number(r, "PESO_TOTAL");
        }
        std::sort(pesoTotals.begin(), pesoTotals.end());
        QCOMPARE(pesoTotals, QList<double>({12.0, 50.0}));
    }

    // Lots without a line, or on a line the user is not assigned to, are never shown.
    void onlyTheUsersLines_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<double>("filtro");
        QTest::addColumn<bool>("shown");
        for (Which which : both) {
            QTest::newRow(qPrintable(rowName(which, "the user's line")))
                    << which << "1" << 0.0 << true;
            QTest::newRow(qPrintable(rowName(which, "no line, all lines")))
                    << which << "NULL" << 0.0 << false;
            QTest::newRow(qPrintable(rowName(which, "another user's line")))
                    << which << "5" << 0.0 << false;
            QTest::newRow(qPrintable(rowName(which, "the user's line, another line chosen")))
                    << which << "1" << 3.0 << false;
        }
    }
    void onlyTheUsersLines()
    {
        QFETCH(Which, which);
        QFETCH(QString, linha);
        QFETCH(double, filtro);
        QFETCH(bool, shown);
        Lote l = shownBy(which);
        l.linha = linha;
        SearchFilter filter;
        filter.linha = filtro;
        Run run(which, {l.sql()}, filter);
        QCOMPARE(run.rows(), shown ? 1 : 0);
    }

    // The company is the lot's warehouse's.
    void companyOfTheWarehouse_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("pEmpresa");
        for (Which which : both) {
            QTest::newRow(qPrintable(rowName(which, "company 2, all")))
                    << which << 2 << 0.0 << "Empresa: < Todas >";
            QTest::newRow(qPrintable(rowName(which, "company 2 chosen")))
                    << which << 2 << 2.0 << "Empresa:  02 - FRIGOSUL";
            QTest::newRow(qPrintable(rowName(which, "company 2, company 1 chosen")))
                    << which << 2 << 1.0 << QString();
            QTest::newRow(qPrintable(rowName(which, "company 3 not granted")))
                    << which << 3 << 0.0 << QString();
        }
    }
    void companyOfTheWarehouse()
    {
        QFETCH(Which, which);
        QFETCH(int, almoxarifado);
        QFETCH(double, empresa);
        QFETCH(QString, pEmpresa);
        Lote l = shownBy(which);
        l.almoxarifado = almoxarifado;
        SearchFilter filter;
        filter.empresa = empresa;
        Run run(which, {l.sql()}, filter);
        QCOMPARE(run.rows(), pEmpresa.isEmpty() ? 0 : 1);
        if (run.rows())
            QCOMPARE(run.text(0, "P_EMPRESA"), pEmpresa);
    }

    // With a location chosen, every row shows that location's id and description ("NENHUM"
    // without a register); with all locations the description is null and LOCAL_PRODUCAO " - ".
    void locationColumns_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("descricao");
        for (Which which : both) {
            QTest::newRow(qPrintable(rowName(which, "all locations")))
                    << which << 0 << 1 << QString();
            QTest::newRow(qPrintable(rowName(which, "location 2"))) << which << 2 << 1 << "SALA B";
            QTest::newRow(qPrintable(rowName(which, "location 9 without a register")))
                    << which << 9 << 1 << "NENHUM";
            QTest::newRow(qPrintable(rowName(which, "location 1: none of its lots")))
                    << which << 1 << 0 << QString();
        }
    }
    void locationColumns()
    {
        QFETCH(Which, which);
        QFETCH(int, local);
        QFETCH(int, rows);
        QFETCH(QString, descricao);
        Lote inRoom2 = shownBy(which);
        inRoom2.local = QStringLiteral("2");
        Lote inRoom9 = shownBy(which);
        inRoom9.local = QStringLiteral("9");
        SearchFilter filter;
        filter.local = local;
        Run run(which, {inRoom2.sql(), inRoom9.sql()}, filter);
        QCOMPARE(run.rows(), rows);
        if (!rows)
            return;
        if (local == 0) {
            QVERIFY(run.isNull(0, "ID_LOCAL_PRODUCAO"));
            QVERIFY(run.isNull(0, "ORDENA_LOCAL"));
            QVERIFY(run.isNull(0, "DESCRICAO_LOCAL"));
            QCOMPARE(run.text(0, "LOCAL_PRODUCAO"), QStringLiteral(" - "));
            QCOMPARE(run.number(0, "QUANTIDADE"), 2.0);
        } else {
            QCOMPARE(run.number(0, "ID_LOCAL_PRODUCAO"), double(local));
            QCOMPARE(run.number(0, "ORDENA_LOCAL"), double(local));
            QCOMPARE(run.text(0, "DESCRICAO_LOCAL"), descricao);
            QCOMPARE(run.text(0, "LOCAL_PRODUCAO"),
                     QStringLiteral("%1 - %2").arg(local).arg(descricao));
        }
    }

    // Sums and averages per product; the pieces total is the sum of pieces, not of boxes; the
    // location average is the whole result's average weight per box.
    void sumsAveragesAndTotals_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<double>("mediaLocal");
        QTest::newRow("reprocessing") << Which::Reprocesso << 70.0 / 3.0;
        QTest::newRow("reprint: rounded to 3 decimals") << Which::Reimpressao << 23.333;
    }
    void sumsAveragesAndTotals()
    {
        QFETCH(Which, which);
        QFETCH(double, mediaLocal);
        Lote a = shownBy(which); // 20 kg, tare 0.5, 4 pieces
        Lote b = shownBy(which);
        b.peso = 25;
        b.tara = 0.7;
        b.pecas = 6;
        Lote c = shownBy(which);
        c.produto = 9002;
        c.peso = 25;
        c.tara = 0.3;
        c.pecas = 5;
        Run run(which, {a.sql(), b.sql(), c.sql()});
        QCOMPARE(run.rows(), 2);
        QCOMPARE(run.text(0, "CODIGO_PRODUTO"), QStringLiteral("9001"));
        QCOMPARE(run.number(0, "QUANTIDADE"), 2.0);
        QCOMPARE(run.number(0, "QUANTIDADE_PECA"), 10.0);
        QCOMPARE(run.number(0, "PESO"), 45.0);
        QCOMPARE(run.number(0, "TARA_TOTAL"), 1.2);
        QCOMPARE(run.number(0, "MEDIA"), 22.5);
        QCOMPARE(run.number(0, "TARA_MEDIA"), 0.6);
        for (int r = 0; r < run.rows(); ++r) {
            QCOMPARE(run.number(r, "QUANTIDADE_TOTAL"), 3.0);
            QCOMPARE(run.number(r, "PESO_TOTAL"), 70.0);
            QCOMPARE(run.number(r, "QUANTIDADE_PECA_TOTAL"), 15.0);
            QCOMPARE(run.number(r, "MEDIA_LOCAL_PRODUCAO"), mediaLocal);
        }
    }

    // Format S: one row per product for the whole period; format A: a row per production day.
    void formatDecidesTheDays_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("rows");
        for (Which which : both) {
            QTest::newRow(qPrintable(rowName(which, "S"))) << which << "S" << 1;
            QTest::newRow(qPrintable(rowName(which, "A"))) << which << "A" << 2;
        }
    }
    void formatDecidesTheDays()
    {
        QFETCH(Which, which);
        QFETCH(QString, formato);
        QFETCH(int, rows);
        Lote first = shownBy(which);
        Lote second = shownBy(which);
        second.producao = QStringLiteral("04/03/2025 00:00:00");
        SearchFilter filter;
        filter.final_ = QDate(2025, 3, 4);
        filter.formato = formato;
        Run run(which, {second.sql(), first.sql()}, filter);
        QCOMPARE(run.rows(), rows);
        if (rows == 1) {
            QVERIFY(run.isNull(0, "DATA"));
        } else {
            QCOMPARE(run.value(0, "DATA").toDateTime().date(), QDate(2025, 3, 3));
            QCOMPARE(run.value(1, "DATA").toDateTime().date(), QDate(2025, 3, 4));
        }
        QCOMPARE(run.query().fieldByName(QStringLiteral("DATA"))->type(),
                 data::FieldType::DateTime);
    }

    void displayFormatsAfterOpen_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        const struct
        {
            const char *column;
            const char *format;
            const char *shown;
        } cases[] = {
                {"PESO", "##,###,##0.000", "1.234,500"},
                {"MEDIA", "##,###,##0.000", "1.234,500"},
                {"TARA_MEDIA", "##,###,##0.000", "0,500"},
                {"TARA_TOTAL", "", "0,5"},
                {"PESO_TOTAL", "##,###,##0.0", "1.234,5"},
                {"QUANTIDADE", "##,###,##0", "1"},
                {"QUANTIDADE_TOTAL", "##,###,##0", "1"},
                {"QUANTIDADE_PECA", "##,###,##0", "1.200"},
                {"QUANTIDADE_PECA_TOTAL", "##,###,##0", "1.200"},
                {"MEDIA_LOCAL_PRODUCAO", "", "1234,5"},
        };
        for (Which which : both) {
            for (const auto &c : cases)
                QTest::addRow("%s: %s", label(which), c.column)
                        << which << QString::fromLatin1(c.column) << QString::fromLatin1(c.format)
                        << QString::fromLatin1(c.shown);
        }
    }
    void displayFormatsAfterOpen()
    {
        QFETCH(Which, which);
        QFETCH(QString, column);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        Lote l = shownBy(which);
        l.peso = 1234.5;
        l.pecas = 1200;
        Run run(which, {l.sql()});
        QCOMPARE(run.query().fieldByName(column)->displayFormat(), format);
        QCOMPARE(run.display(0, qPrintable(column)), shown);
    }
};

QTEST_GUILESS_MAIN(tst_ReprocessoStatements)
#include "tst_reprocessostatements.moc"
