// The "Rendimento" statement on a small plant: its figures equal what the entry, production and
// reprocessing statements give for the same filters, day, family and line; a side with nothing is
// 0 and leaves the yield empty; the expected yield, the differences and the loss.
#include "RendimentoStatement.h"

#include "DesossaTestDatabase.h"
#include "EntradaStatements.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ParameterNames.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"
#include "YieldTestData.h"

#include <QMap>
#include <tuple>
#include <QTest>

using namespace talqo;

namespace {

// Day (as its day number, -1 without a day) and family code.
using Key = QPair<qint64, int>;
// Day, family and line (-1 without a line).
using LineKey = std::tuple<qint64, int, int>;

// The zero defaults matter: looking up a new key in the maps below inserts a Figures, and the +=
// that follows has to start from 0.
struct Figures
{
    double entrada = 0;
    double produzido = 0;
    double reprocesso = 0;
};

// A linha, familia or empresa of 0 leaves that filter open, so all are searched. The production
// location keeps the struct's own default; the location test sets it afterwards. The default
// period spans both days, 3 and 4 March 2025.
deboning::TFiltroDesossa filtro(double empresa, const QString &formato, double linha,
                                double familia, QDate inicial = QDate(2025, 3, 3),
                                QDate final_ = QDate(2025, 3, 4))
{
    deboning::TFiltroDesossa f;
    f.CODIGO_EMPRESA = empresa;
    f.FORMATO = formato;
    f.ID_LINHA_PRODUCAO = linha;
    f.CODIGO_FAMILIA = familia;
    f.DATA_INICIAL = inicial;
    f.DATA_FINAL = final_;
    return f;
}

// One of the window's statements opened as a search opens it.
class Opened
{
public:
    // The hook, the SQL, the type of DATA and the parameters are all in place before open(), so
    // the rows are read with them. The hook is optional; only the display format test passes one.
    Opened(const QStringList &sql, const deboning::TFiltroDesossa &f,
           data::Query::AfterOpen afterOpen = {})
    {
        m_query.setDatabaseName(QStringLiteral("Data_Base"));
        m_query.setAfterOpen(std::move(afterOpen));
        m_query.setSql(sql);
        m_query.setFieldType(QStringLiteral("DATA"), data::FieldType::DateTime);
        deboning::SearchParameters::bind(m_query, f);
        m_query.open();
    }
    data::Query &query() { return m_query; }
    // Finds the column by name on each call, so the tests do not depend on column positions. The
    // name has to be one the opened statement returns.
    data::Variant value(int row, const char *column) const
    {
        return m_query.value(row, m_query.fieldByName(QLatin1String(column))->index());
    }
    int rows() const { return m_query.recordCount(); }
    // DATA read as a number carries the time of day in its fraction, and floor drops it: 100.75
    // gives day 100, so weighings of one day share a key. A row without a date gives -1, the day
    // used for the "S" format.
    qint64 day(int row) const
    {
        const data::Variant date = value(row, "DATA");
        return date.isNull() ? -1 : qint64(std::floor(date.toDouble()));
    }

private:
    data::Query m_query;
};

// The family of a product's group, as the fixture's groups give it.
int familyOfProduct(const QString &codigo)
{
    // Needed because the reprocessing rows are added up by product code here, while the entry and
    // production rows bring their family with them. Any other code falls to 0, the family of rows
    // without one.
    if (codigo == QLatin1String("9001") || codigo == QLatin1String("9002")
        || codigo == QLatin1String("9300"))
        return 10;
    if (codigo == QLatin1String("9003"))
        return 20;
    return 0;
}

// What the three tabs show, added up by day and family.
QMap<Key, Figures> fromTheTabs(const deboning::TFiltroDesossa &f)
{
    // Rows meet in the map by key, so a family found in just one of the statements still gets an
    // entry, with 0 for the other sides. That is the same rule the yield statement is tested for.
    QMap<Key, Figures> figures;
    Opened entrada(deboning::entradaAgrupadoSql(), f);
    for (int r = 0; r < entrada.rows(); ++r)
        figures[{entrada.day(r), entrada.value(r, "CODIGO_FAMILIA").toInteger()}].entrada
                += entrada.value(r, "PESO").toDouble();
    Opened producao(deboning::producaoSql(), f);
    for (int r = 0; r < producao.rows(); ++r)
        figures[{producao.day(r), producao.value(r, "CODIGO_FAMILIA").toInteger()}].produzido
                += producao.value(r, "PESO").toDouble();
    Opened reprocesso(deboning::reprocessoSql(), f);
    for (int r = 0; r < reprocesso.rows(); ++r)
        figures[{reprocesso.day(r), familyOfProduct(reprocesso.value(r, "CODIGO_PRODUTO").toString())}]
                .reprocesso += reprocesso.value(r, "PESO").toDouble();
    return figures;
}

// The lines of the plants, and one that no row has.
const int Lines[] = {1, 3, 4, 5, 6};
// Has to stay out of Lines and out of the fixture's rows: a search under it must find only what
// counts under any line.
constexpr int NoLine = 99;

// What the three tabs show per line: with one line searched, everything they show stands on it;
// with every line, a line's rows are what the tabs show when it is searched less what they show
// under a line that nothing was produced on (the sources without a line, which the production tab
// counts under any line), and those stand on a row without line.
QMap<LineKey, Figures> fromTheTabsPerLine(const deboning::TFiltroDesossa &f)
{
    QMap<LineKey, Figures> figures;
    // Adds one search's figures to the given line, or takes them away with a sign of -1. A key
    // that is not there yet starts from zeros, so a subtraction can also leave a row of zeros
    // behind.
    const auto put = [&figures](const QMap<Key, Figures> &from, int line, double sign) {
        for (auto i = from.cbegin(); i != from.cend(); ++i) {
            Figures &into = figures[{i.key().first, i.key().second, line}];
            into.entrada += sign * i->entrada;
            into.produzido += sign * i->produzido;
            into.reprocesso += sign * i->reprocesso;
        }
    };
    // With one line searched nothing has to be separated: the sources without a line already stand
    // in that search's result, and they are expected on the searched line.
    if (f.ID_LINHA_PRODUCAO != 0) {
        put(fromTheTabs(f), int(f.ID_LINHA_PRODUCAO), 1);
        return figures;
    }
    // The search under the unused line isolates the share without a line, which goes under line -1
    // once. The loop below then takes the same share out of each real line, or it would be counted
    // again there.
    deboning::TFiltroDesossa none = f;
    none.ID_LINHA_PRODUCAO = NoLine;
    const QMap<Key, Figures> lineless = fromTheTabs(none);
    put(lineless, -1, 1);
    for (int line : Lines) {
        deboning::TFiltroDesossa one = f;
        one.ID_LINHA_PRODUCAO = line;
        put(fromTheTabs(one), line, 1);
        put(lineless, line, -1);
    }
    for (auto i = figures.begin(); i != figures.end();) {
        if (i->entrada == 0 && i->produzido == 0 && i->reprocesso == 0)
            i = figures.erase(i);
        else
            ++i;
    }
    return figures;
}

} // namespace

// Two kinds of check stand here. Some tests work out the expected rows by running the other tabs'
// statements on the same database; others compare with figures written out by hand, which would
// also catch a mistake that all the statements share. Each test that runs a statement builds its
// own plant.
class tst_RendimentoStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The Brazilian settings give the decimal comma that the display
    // texts below expect, as in "75,00".
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
    }

    // The names are compared as a list, so the order of the columns counts as well as their
    // presence. A parameter added to or dropped from the statement fails here too.
    void hasItsColumnsAndTheSearchParameters()
    {
        DesossaTestDatabase db(yieldPlant());
        Opened rendimento(deboning::rendimentoSql(), filtro(1, "S", 0, 0));
        QStringList names;
        for (int c = 0; c < rendimento.query().fieldCount(); ++c)
            names << rendimento.query().field(c)->name();
        QCOMPARE(names, deboning::rendimentoColumnNames());
        QCOMPARE(parameterNames(rendimento.query()),
                 QStringList({"CODIGO_EMPRESA", "CODIGO_FAMILIA", "DATA_FINAL", "DATA_INICIAL",
                              "FORMATO", "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO"}));
    }

    // The other tabs' sources are inside it word for word.
    void holdsTheTabsSourcesWhole_data()
    {
        // Each row names one list of SQL lines taken from the functions the other tabs use. If a
        // tab's source changes and the yield statement does not follow, the row with that name
        // fails.
        QTest::addColumn<QStringList>("source");
        QTest::newRow("pesagens de entrada") << deboning::entradaWeighingSources();
        QTest::newRow("produção: etiquetas") << deboning::producaoLotesFromWhere();
        QTest::newRow("produção: estornadas") << deboning::producaoEstornadosFromWhere();
        QTest::newRow("produção: programa de pesagem") << deboning::producaoPesagemFromWhere();
        QTest::newRow("produção: conta corrente") << deboning::producaoContaCorrenteFromWhere();
        QTest::newRow("produção: conta corrente, uma vez") << deboning::producaoContaCorrenteFiltro();
        QTest::newRow("reprocesso sem OP") << deboning::reprocessoSemOpFromWhere();
        QTest::newRow("reprocesso com OP") << deboning::reprocessoComOpFromWhere();
        QTest::newRow("reprocesso estornado sem OP") << deboning::reprocessoEstornoSemOpFromWhere();
        QTest::newRow("reprocesso estornado com OP") << deboning::reprocessoEstornoComOpFromWhere();
    }
    void holdsTheTabsSourcesWhole()
    {
        // Lines are compared whole but trimmed on both sides, so a source may be indented deeper
        // inside the yield statement. A changed word or a line put in between still counts as a
        // difference.
        QFETCH(QStringList, source);
        QStringList trimmed;
        for (const QString &line : deboning::rendimentoSql())
            trimmed << line.trimmed();
        QStringList wanted;
        for (const QString &line : source)
            wanted << line.trimmed();
        // Sources that open alike (the same tables first) stand one after the other: any
        // place where the whole source stands will do.
        bool found = false;
        // Tries each place where the source's first line occurs. Near the end of the statement
        // mid() returns a shorter list, which cannot equal the wanted one, so no bounds check is
        // needed. The source must have at least one line.
        for (qsizetype at = trimmed.indexOf(wanted.first()); at >= 0 && !found;
             at = trimmed.indexOf(wanted.first(), at + 1))
            found = trimmed.mid(at, wanted.size()) == wanted;
        QVERIFY(found);
    }

    // The rows cross the two formats with open and set filters for company, line and family. In
    // each column a 0 means that the filter is open.
    void equalsTheEntryProductionAndReprocessingTabs_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("familia");
        QTest::newRow("sintético, todas as linhas") << 1.0 << "S" << 0.0 << 0.0;
        QTest::newRow("analítico, todas as linhas") << 1.0 << "A" << 0.0 << 0.0;
        QTest::newRow("sintético, linha 1") << 1.0 << "S" << 1.0 << 0.0;
        QTest::newRow("analítico, linha 1") << 1.0 << "A" << 1.0 << 0.0;
        QTest::newRow("analítico, linha 3 de outra empresa") << 1.0 << "A" << 3.0 << 0.0;
        QTest::newRow("todas as empresas, analítico") << 0.0 << "A" << 0.0 << 0.0;
        QTest::newRow("família 10, sintético") << 0.0 << "S" << 0.0 << 10.0;
        QTest::newRow("família 30, analítico") << 1.0 << "A" << 0.0 << 30.0;
        QTest::newRow("família 20, só produção") << 1.0 << "S" << 0.0 << 20.0;
        QTest::newRow("linha 6, analítico") << 1.0 << "A" << 6.0 << 0.0;
        QTest::newRow("família 10, todas as linhas, analítico") << 1.0 << "A" << 0.0 << 10.0;
    }
    void equalsTheEntryProductionAndReprocessingTabs()
    {
        QFETCH(double, empresa);
        QFETCH(QString, formato);
        QFETCH(double, linha);
        QFETCH(double, familia);
        // This plant has production on more than one line, so the split by line is put to the test
        // and not just the totals.
        DesossaTestDatabase db(yieldPlantTwoLines());
        const deboning::TFiltroDesossa f = filtro(empresa, formato, linha, familia);
        const QMap<LineKey, Figures> expected = fromTheTabsPerLine(f);
        // Without this check a filter that finds nothing would let the test pass with no row
        // compared.
        QVERIFY(!expected.isEmpty());

        Opened rendimento(deboning::rendimentoSql(), f);
        // Checked before the loop, because the loop moves through both results together and would
        // run past the end of the expected map if the statement returned more rows.
        QCOMPARE(rendimento.rows(), expected.size());
        // Rows of one search add up, day and family, to what the tabs show for it.
        QMap<Key, Figures> added;
        // The map runs in key order: day, then family, then line, with -1 first. Pairing by
        // position therefore also checks the statement's sort order, including that the row
        // without a line comes before the numbered ones.
        auto wanted = expected.cbegin();
        for (int r = 0; r < rendimento.rows(); ++r, ++wanted) {
            const data::Variant line = rendimento.value(r, "ID_LINHA_PRODUCAO");
            const LineKey key {rendimento.day(r), rendimento.value(r, "CODIGO_FAMILIA").toInteger(),
                               line.isNull() ? -1 : int(line.toInteger())};
            QCOMPARE(key, wanted.key());
            QCOMPARE(rendimento.value(r, "KG_ENTRADA").toDouble(), wanted->entrada);
            QCOMPARE(rendimento.value(r, "KG_PRODUZIDO").toDouble(), wanted->produzido);
            QCOMPARE(rendimento.value(r, "KG_REPROCESSO").toDouble(), wanted->reprocesso);
            // Leaves out the line, so the rows of all lines of one day and family fall together.
            // The expected values can be summed here because the comparisons just above found them
            // equal to the statement's.
            Figures &sum = added[{std::get<0>(key), std::get<1>(key)}];
            sum.entrada += wanted->entrada;
            sum.produzido += wanted->produzido;
            sum.reprocesso += wanted->reprocesso;
        }
        // The expected rows came from separate searches per line, so a line absent from Lines
        // would be lost in them. One search with the original filter has no such gap, and the sums
        // have to match it.
        const QMap<Key, Figures> whole = fromTheTabs(f);
        QCOMPARE(added.keys(), whole.keys());
        // The keys were found equal first, so the lookups in added find existing entries and do
        // not insert zeros.
        for (auto i = whole.cbegin(); i != whole.cend(); ++i) {
            QCOMPARE(added[i.key()].entrada, i->entrada);
            QCOMPARE(added[i.key()].produzido, i->produzido);
            QCOMPARE(added[i.key()].reprocesso, i->reprocesso);
        }
    }

    // Every line on a row of its own, with its text; the sources without a line on a row without.
    void rowsOfOneDayPerLine_data()
    {
        QTest::addColumn<double>("linha");
        QTest::addColumn<QStringList>("rows");
        // family 10 on 03/03: line 1 (100 kg in, 20 + 30 + 11 out, 15 reprocessed), line 6 (70
        // in, 50 + 6 out, 9 reprocessed); the weighing program's 8 kg without family nor line.
        QTest::newRow("todas as linhas")
                << 0.0
                << QStringList {"0|||0|8|0", "10|1|1 - DESOSSA 01|100|61|15",
                                "10|6|6 - DESOSSA 03|70|56|9", "20|1|1 - DESOSSA 01|0|25|0",
                                "30|1|1 - DESOSSA 01|40|0|0"};
        QTest::newRow("linha 6: os sem linha nela")
                << 6.0 << QStringList {"0|6|6 - DESOSSA 03|0|8|0", "10|6|6 - DESOSSA 03|70|56|9"};
    }
    // Each row becomes one text, and the lists are compared in order, so a failure shows the
    // differing row in readable form.
    void rowsOfOneDayPerLine()
    {
        QFETCH(double, linha);
        QFETCH(QStringList, rows);
        DesossaTestDatabase db(yieldPlantTwoLines());
        Opened run(deboning::rendimentoSql(),
                   filtro(1, "S", linha, 0, QDate(2025, 3, 3), QDate(2025, 3, 3)));
        QStringList got;
        for (int r = 0; r < run.rows(); ++r) {
            const data::Variant line = run.value(r, "ID_LINHA_PRODUCAO");
            // A null line is written as empty text and not as 0, so the row without a line reads
            // "0|||0|8|0". Whole weights come out without decimals, 61.0 as "61".
            got << QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(run.value(r, "CODIGO_FAMILIA").toInteger())
                            .arg(line.isNull() ? QString() : QString::number(line.toInteger()))
                            .arg(run.value(r, "LINHA_PRODUCAO").toString())
                            .arg(run.value(r, "KG_ENTRADA").toDouble())
                            .arg(run.value(r, "KG_PRODUZIDO").toDouble())
                            .arg(run.value(r, "KG_REPROCESSO").toDouble());
        }
        QCOMPARE(got, rows);
    }

    // One day of company 1: each family's figures.
    void figuresOfOneDay_data()
    {
        QTest::addColumn<int>("familia");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("produzido");
        QTest::addColumn<double>("reprocesso");
        // These columns are QVariant because they can be empty, and an empty yield must not pass
        // for a yield of 0. The yield is produced over entered, in percent: 61 of 100 kg gives 61.
        QTest::addColumn<QVariant>("rendimento");
        QTest::addColumn<QVariant>("previsto");
        // The yield less the expected yield, in percentage points: 61 - 80 = -19. It is empty when
        // either of the two is.
        QTest::addColumn<QVariant>("pontos");
        // Produced weight less what the expected yield would give from the entry: 61 - 100 x 80% =
        // -19 kg. It needs no yield, so it is filled in even where one side is 0.
        QTest::addColumn<QVariant>("difKg");
        // Entered less produced, 100 - 61 = 39. The 15 kg reprocessed do not enter into it, and it
        // goes negative when more was produced than entered.
        QTest::addColumn<double>("perda");
        const QVariant none;
        QTest::newRow("produção sem família: nada previsto")
                << 0 << "NÃO POSSUI" << 0.0 << 8.0 << 0.0 << none << none << none << none << -8.0;
        // 20 + 30 kg and a lot reversed on a later day (11 kg); not the leftover nor the lot
        // cancelled on its day; the weighing at 23:59:55 is after the period.
        QTest::newRow("entrada e produção")
                << 10 << "DESOSSA TRASEIRO" << 100.0 << 61.0 << 15.0 << QVariant(61.0)
                << QVariant(80.0) << QVariant(-19.0) << QVariant(-19.0) << 39.0;
        // With nothing entered there is nothing to divide by, so the yield and the points stay
        // empty. The expected weight is 70% of 0, which leaves the whole 25 kg as the difference.
        QTest::newRow("produção sem entrada: rendimento vazio")
                << 20 << "DESOSSA DIANTEIRO" << 0.0 << 25.0 << 0.0 << none << QVariant(70.0)
                << none << QVariant(25.0) << -25.0;
        // Here the division would give 0, yet the yield is expected empty because nothing was
        // produced. The difference is 0 - 40 x 75% = -30 kg.
        QTest::newRow("entrada sem produção: rendimento vazio")
                << 30 << "DESOSSA PALETA" << 40.0 << 0.0 << 0.0 << none << QVariant(75.0) << none
                << QVariant(-30.0) << 40.0;
    }
    void figuresOfOneDay()
    {
        QFETCH(int, familia);
        QFETCH(QString, descricao);
        QFETCH(double, entrada);
        QFETCH(double, produzido);
        QFETCH(double, reprocesso);
        QFETCH(QVariant, rendimento);
        QFETCH(QVariant, previsto);
        QFETCH(QVariant, pontos);
        QFETCH(QVariant, difKg);
        QFETCH(double, perda);
        DesossaTestDatabase db(yieldPlant());
        Opened run(deboning::rendimentoSql(),
                   filtro(1, "S", 0, 0, QDate(2025, 3, 3), QDate(2025, 3, 3)));
        // The day has one row for each of the families 0, 10, 20 and 30, so the search by family
        // code below finds a single row.
        QCOMPARE(run.rows(), 4);
        int row = -1;
        for (int r = 0; r < run.rows(); ++r) {
            if (run.value(r, "CODIGO_FAMILIA").toInteger() == familia)
                row = r;
        }
        QVERIFY(row >= 0);
        // Turns a null field into an invalid QVariant, the same value the data rows use for
        // "none", so that null and 0 compare as different.
        const auto optional = [&](const char *column) {
            const data::Variant v = run.value(row, column);
            return v.isNull() ? QVariant() : QVariant(v.toDouble());
        };
        // The "S" format does not split by day, so the date is empty even though the period is a
        // single day.
        QVERIFY(run.value(row, "DATA").isNull());
        QCOMPARE(run.value(row, "DESCRICAO_FAMILIA").toString(), descricao);
        QCOMPARE(run.value(row, "KG_ENTRADA").toDouble(), entrada);
        QCOMPARE(run.value(row, "KG_PRODUZIDO").toDouble(), produzido);
        QCOMPARE(run.value(row, "KG_REPROCESSO").toDouble(), reprocesso);
        QCOMPARE(optional("RENDIMENTO"), rendimento);
        QCOMPARE(optional("RENDIMENTO_PREVISTO"), previsto);
        QCOMPARE(optional("DIFERENCA_PONTOS"), pontos);
        QCOMPARE(optional("DIFERENCA_KG"), difKg);
        QCOMPARE(run.value(row, "PERDA_KG").toDouble(), perda);
    }

    // The "A" format with one family gives a row per day, so row 0 is 3 March and row 1 is 4
    // March. The hook passed to Opened sets the display formats that displayText uses.
    void headingTextsAndDisplayFormats()
    {
        DesossaTestDatabase db(yieldPlant());
        Opened run(deboning::rendimentoSql(),
                   filtro(1, "A", 0, 10, QDate(2025, 3, 3), QDate(2025, 3, 4)),
                   deboning::formatRendimentoFields);
        QCOMPARE(run.rows(), 2);
        QCOMPARE(run.value(0, "P_PERIODO").toString(), QString("Período: 03/03/2025 à 04/03/2025"));
        QCOMPARE(run.value(0, "P_EMPRESA").toString(), QString("Empresa:  01 - BOI DOURADO"));
        // 04/03: 90 kg of 120.
        QCOMPARE(run.query().displayText(1, run.query().fieldByName("RENDIMENTO")->index()),
                 QString("75,00"));
        QCOMPARE(run.query().displayText(1, run.query().fieldByName("KG_ENTRADA")->index()),
                 QString("120,000"));
        // 90 kg produced against 80% of 120 kg, which is 96, leaves -6.
        QCOMPARE(run.query().displayText(1, run.query().fieldByName("DIFERENCA_KG")->index()),
                 QString("-6,000"));
    }

    // The text joins the id and the description. An id that has no location row still appears,
    // with NENHUM in place of the description, so the search stays visible in the result.
    void theLocationSearchedStandsOnEveryRow_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("all locations: none") << 0 << QVariant() << "";
        QTest::newRow("one location: its id and description") << 1 << QVariant(1.0) << "1 - SALA A";
        QTest::newRow("a location without a row: NENHUM") << 9 << QVariant(9.0) << "9 - NENHUM";
    }
    void theLocationSearchedStandsOnEveryRow()
    {
        QFETCH(int, local);
        QFETCH(QVariant, id);
        QFETCH(QString, text);
        DesossaTestDatabase db(yieldPlant());
        deboning::TFiltroDesossa f = filtro(1, "A", 0, 0);
        f.ID_LOCAL_PRODUCAO = local;
        Opened run(deboning::rendimentoSql(), f);
        // The loop below would check nothing on an empty result.
        QVERIFY(run.rows() > 0);
        for (int r = 0; r < run.rows(); ++r) {
            const data::Variant v = run.value(r, "ID_LOCAL_PRODUCAO");
            QCOMPARE(v.isNull() ? QVariant() : QVariant(v.toDouble()), id);
            QCOMPARE(run.value(r, "LOCAL_PRODUCAO").toString(), text);
        }
    }

    // A period without movements must give an empty result and not a row of zeros; the tab relies
    // on this to disable printing.
    void nothingInThePeriodGivesNoRows()
    {
        DesossaTestDatabase db(yieldPlant());
        Opened run(deboning::rendimentoSql(),
                   filtro(1, "A", 0, 0, QDate(2025, 4, 1), QDate(2025, 4, 2)));
        QCOMPARE(run.rows(), 0);
    }
};

// The tests only need a core application, as no widget is created. The moc output is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_RendimentoStatement)
#include "tst_rendimentostatement.moc"
