// The items statement of the "Ordens de Produção" tab on a small plant: which items an order
// shows under the window's filters, what each box counts for in boxes and kilograms, the balances,
// and the masks the after-open routine sets.
#include "DesossaTestDatabase.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ItensProduzidosStatement.h"
#include "OrdemProducaoLoad.h"
#include "OrdensTestData.h"
#include "ParameterNames.h"
#include "Query.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace talqo;
using talqo::data::Query;

namespace {

struct Filtro
{
    int local = 0;
    double linha = 0;
    double familia = 0;
};

// The items query opened as the tab opens it: bound by the load's own names and types, masks set
// after open.
class ItensRun
{
public:
    ItensRun(double ordem, const Filtro &filtro = {})
    {
        m_query.setDatabaseName(QStringLiteral("Data_Base"));
        m_query.setAfterOpen(deboning::formatItensProduzidosFields);
        m_query.setSql(deboning::itensProduzidosSql());
        deboning::TFiltroDesossa record;
        record.ID_LOCAL_PRODUCAO = filtro.local;
        record.ID_LINHA_PRODUCAO = filtro.linha;
        record.CODIGO_FAMILIA = filtro.familia;
        deboning::OrdemProducaoLoad::bind(m_query, ordem, record);
        m_query.open();
    }

    Query &query() { return m_query; }
    int rows() const { return m_query.recordCount(); }
    // The row of an item, -1 when the result does not have it.
    int rowOf(int item) const
    {
        const int column = m_query.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP"))->index();
        for (int row = 0; row < rows(); ++row) {
            if (m_query.value(row, column).toDouble() == item)
                return row;
        }
        return -1;
    }
    data::Variant value(int row, const char *column) const
    {
        return m_query.value(row, m_query.fieldByName(QString::fromUtf8(column))->index());
    }
    double number(int row, const char *column) const { return value(row, column).toDouble(); }
    QString display(int row, const char *column) const
    {
        return m_query.displayText(row, m_query.fieldByName(QString::fromUtf8(column))->index());
    }
    QList<int> items() const
    {
        QList<int> ids;
        for (int row = 0; row < rows(); ++row)
            ids << int(number(row, "ID_ITEM_TABELA_PCP"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    Query m_query;
};

} // namespace

class tst_ItensProduzidosStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_db = std::make_unique<DesossaTestDatabase>(DesossaTestDatabase::plant()
                                                     + ordenstest::ordens());
    }
    void cleanupTestCase() { m_db.reset(); }

    void hasTheTabsColumnsAndParameters()
    {
        const QStringList sql = deboning::itensProduzidosSql();
        QCOMPARE(sql.first(), QStringLiteral("SELECT /*PRG #6519*/ * FROM("));
        QVERIFY(!sql.join(QLatin1Char('\n'))
                         .contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));

        ItensRun run(50);
        QStringList names;
        for (int c = 0; c < run.query().fieldCount(); ++c)
            names << run.query().field(c)->name();
        QCOMPARE(names, deboning::itensProduzidosColumnNames());

        QCOMPARE(parameterNames(run.query()),
                 QStringList({"CODIGO_FAMILIA", "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO",
                              "SEQUENCIAL"}));
    }

    // Each name is written as the suite's other programs write it, as often as they do.
    void parameterOccurrences_data()
    {
        QTest::addColumn<QString>("occurrence");
        QTest::addColumn<int>("count");
        QTest::newRow("location, in each of the five box counts") << ":Id_Local_Producao" << 10;
        QTest::newRow("order") << ":sequencial" << 1;
        QTest::newRow("line") << ":id_linha_producao" << 2;
        QTest::newRow("family") << ":codigo_familia" << 2;
    }
    void parameterOccurrences()
    {
        QFETCH(QString, occurrence);
        QFETCH(int, count);
        const QString text = deboning::itensProduzidosSql().join(QLatin1Char('\n'));
        // Exact spelling: a name written in another case would still bind, but reads otherwise.
        const QRegularExpression name(QRegularExpression::escape(occurrence) + "\\b");
        QCOMPARE(int(text.count(name)), count);
        const QRegularExpression anyCase(name.pattern(), QRegularExpression::CaseInsensitiveOption);
        QCOMPARE(int(text.count(anyCase)), count);
    }

    void keepsTheSuitesFragments_data()
    {
        QTest::addColumn<QString>("fragment");
        // clang-format off
        const char *fragments[] = {
                "nvl(le.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(le.Id_Local_Producao,0), :Id_Local_Producao)",
                "nvl(t.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(t.id_linha_producao,0),:id_linha_producao)",
                "nvl(f.codigo_familia,0) = decode(:codigo_familia,0,nvl(f.codigo_familia,0),:codigo_familia)",
                "\"Diferença\"",
                "ul.usuario = USER",
        };
        // clang-format on
        for (const char *f : fragments)
            QTest::addRow("%s", QByteArray(f).left(40).constData()) << QString::fromUtf8(f);
    }
    void keepsTheSuitesFragments()
    {
        QFETCH(QString, fragment);
        QVERIFY2(deboning::itensProduzidosSql().join(QLatin1Char('\n')).contains(fragment),
                 qPrintable(fragment));
    }

    // Produced, shipped and the balances of the items of order 50 per location filter. Boxes count
    // only when produced; shipped boxes of an item in boxes count only when their product and
    // order are the item's too.
    void quantitiesPerItem_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("produzida");
        QTest::addColumn<double>("expedida");
        QTest::addColumn<double>("caixas");
        QTest::addColumn<QString>("geral");
        QTest::addColumn<QString>("unidade");

        QTest::newRow("boxes, every location and none")
                << 0 << 500 << 5.0 << 2.0 << 5.0 << "( 5 Cx)"
                << "CX";
        QTest::newRow("boxes, location 1") << 1 << 500 << 2.0 << 1.0 << 2.0 << "( 2 Cx)"
                                           << "CX";
        QTest::newRow("boxes, location 2") << 2 << 500 << 2.0 << 0.0 << 2.0 << "( 2 Cx)"
                                           << "CX";
        QTest::newRow("kilograms, every location and none")
                << 0 << 501 << 36.75 << 23.25 << 3.0 << "( 3 Cx) "
                << "KG";
        QTest::newRow("kilograms, location 1") << 1 << 501 << 12.25 << 12.25 << 1.0 << "( 1 Cx) "
                                               << "KG";
        QTest::newRow("kilograms, location 2") << 2 << 501 << 13.5 << 0.0 << 1.0 << "( 1 Cx) "
                                               << "KG";
        QTest::newRow("item without boxes") << 0 << 502 << 0.0 << 0.0 << 0.0 << "( 0 Cx)"
                                            << "CX";
    }
    void quantitiesPerItem()
    {
        QFETCH(int, local);
        QFETCH(int, item);
        QFETCH(double, produzida);
        QFETCH(double, expedida);
        QFETCH(double, caixas);
        QFETCH(QString, geral);
        QFETCH(QString, unidade);

        ItensRun run(50, {local, 0, 0});
        QCOMPARE(run.rows(), 3);
        const int row = run.rowOf(item);
        QVERIFY(row >= 0);
        const double produzir = run.number(row, "QUANTIDADE_PRODUZIR");
        QCOMPARE(run.number(row, "QUANTIDADE_PRODUZIDA"), produzida);
        QCOMPARE(run.number(row, "QUANTIDADE_EXPEDIDA"), expedida);
        QCOMPARE(run.number(row, "QUANTIDADE_CAIXAS"), caixas);
        QCOMPARE(run.number(row, "SALDO_PRODUCAO"), produzir - produzida);
        QCOMPARE(run.number(row, "Diferença"), produzir - produzida);
        QCOMPARE(run.number(row, "SALDO_EXPEDICAO"), produzida - expedida);
        QCOMPARE(run.value(row, "QUANTIDADE_PRODUZIDA_GERAL").toString(), geral);
        QCOMPARE(run.value(row, "UNIDADE_MEDIDA").toString(), unidade);
        // Each unit fills its own columns; the other unit's stay 0.
        const bool boxes = unidade == QLatin1String("CX");
        QCOMPARE(run.number(row, "QUANTIDADE_PRODUZIDA_U"), boxes ? produzida : 0.0);
        QCOMPARE(run.number(row, "QUANTIDADE_PRODUZIDA_P"), boxes ? 0.0 : produzida);
        QCOMPARE(run.number(row, "QTDE_EXPEDIDA_U"), boxes ? expedida : 0.0);
        QCOMPARE(run.number(row, "QTDE_EXPEDIDA_P"), boxes ? 0.0 : expedida);
    }

    // Which orders show their items under the window's line and family filters, and only for
    // lines the connected user is assigned to.
    void itemsShownPerFilter_data()
    {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("familia");
        QTest::addColumn<QList<int>>("items");

        QTest::newRow("every line and family") << 50 << 0.0 << 0.0 << QList<int> {500, 501, 502};
        QTest::newRow("the order's line") << 50 << 1.0 << 0.0 << QList<int> {500, 501, 502};
        QTest::newRow("another line") << 50 << 3.0 << 0.0 << QList<int> {};
        QTest::newRow("the order's family") << 50 << 0.0 << 10.0 << QList<int> {500, 501, 502};
        QTest::newRow("another family") << 50 << 0.0 << 20.0 << QList<int> {};
        QTest::newRow("no family counts as family 0") << 52 << 0.0 << 0.0 << QList<int> {520};
        QTest::newRow("no family is not family 10") << 52 << 0.0 << 10.0 << QList<int> {};
        QTest::newRow("a line nobody is assigned to") << 53 << 0.0 << 0.0 << QList<int> {};
        QTest::newRow("an order without line") << 55 << 0.0 << 0.0 << QList<int> {};
        QTest::newRow("an order that does not exist") << 99 << 0.0 << 0.0 << QList<int> {};
        QTest::newRow("another company's order") << 51 << 0.0 << 0.0 << QList<int> {510};
    }
    void itemsShownPerFilter()
    {
        QFETCH(int, ordem);
        QFETCH(double, linha);
        QFETCH(double, familia);
        QFETCH(QList<int>, items);
        ItensRun run(ordem, {0, linha, familia});
        QCOMPARE(run.items(), items);
    }

    void itemTexts_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QVariant>("descricao");
        QTest::addColumn<QDate>("dia");

        QTest::newRow("active, production day cut from its time")
                << 500 << "A" << QVariant(QStringLiteral("Ativo")) << QDate(2025, 3, 3);
        QTest::newRow("concluded, label day when no production day")
                << 501 << "C" << QVariant(QStringLiteral("Concluído")) << QDate(2025, 3, 5);
        QTest::newRow("other situation, no date") << 502 << "X" << QVariant() << QDate();
    }
    void itemTexts()
    {
        QFETCH(int, item);
        QFETCH(QString, situacao);
        QFETCH(QVariant, descricao);
        QFETCH(QDate, dia);
        ItensRun run(50);
        const int row = run.rowOf(item);
        QVERIFY(row >= 0);
        QCOMPARE(run.value(row, "SITUACAO").toString(), situacao);
        const data::Variant text = run.value(row, "DESCRICAO_SITUACAO");
        QCOMPARE(text.isNull(), descricao.isNull());
        if (!descricao.isNull())
            QCOMPARE(text.toString(), descricao.toString());
        const data::Variant day = run.value(row, "DATA_PRODUCAO_ETIQUETA");
        QCOMPARE(day.isNull(), dia.isNull());
        if (!dia.isNull())
            QCOMPARE(day.toDateTime().dayCount(), data::DateTime::fromDate(dia).dayCount());
    }

    void pausedItem()
    {
        ItensRun run(51);
        QCOMPARE(run.rows(), 1);
        QCOMPARE(run.value(0, "DESCRICAO_SITUACAO").toString(), QStringLiteral("Pausa"));
    }

    // Boxes and kilograms alike show three decimals with grouped thousands.
    void masks_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("boxes programmed") << 500 << "QUANTIDADE_PRODUZIR"
                                          << "40,000";
        QTest::newRow("boxes produced") << 500 << "QUANTIDADE_PRODUZIDA"
                                        << "5,000";
        QTest::newRow("boxes shipped") << 500 << "QUANTIDADE_EXPEDIDA"
                                       << "2,000";
        QTest::newRow("boxes left to ship") << 500 << "SALDO_EXPEDICAO"
                                            << "3,000";
        QTest::newRow("thousands grouped") << 502 << "SALDO_PRODUCAO"
                                           << "1.250,000";
        QTest::newRow("kilograms produced") << 501 << "QUANTIDADE_PRODUZIDA"
                                            << "36,750";
        QTest::newRow("kilograms left to produce") << 501 << "SALDO_PRODUCAO"
                                                   << "63,750";
    }
    void masks()
    {
        QFETCH(int, item);
        QFETCH(QString, column);
        QFETCH(QString, shown);
        ItensRun run(50);
        QCOMPARE(run.display(run.rowOf(item), column.toUtf8().constData()), shown);
        QCOMPARE(run.query().fieldByName(column)->displayFormat(), QStringLiteral("#,0.000"));
    }

private:
    std::unique_ptr<DesossaTestDatabase> m_db;
};

QTEST_GUILESS_MAIN(tst_ItensProduzidosStatement)
#include "tst_itensproduzidosstatement.moc"
