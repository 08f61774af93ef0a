// The "Ordens de Produção" tab apart from its widgets, on a small plant: the order lookup's
// statement as the lookup dialog runs it, and the load of an order when its number changes.
#include "Abort.h"
#include "DesossaTestDatabase.h"
#include "EngineError.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ItensProduzidosStatement.h"
#include "OrdemLookupStatement.h"
#include "OrdemProducaoLoad.h"
#include "OrdensTestData.h"
#include "Query.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using namespace talqo;
using talqo::deboning::OrdemLookupStatement;
using talqo::deboning::OrdemProducaoLoad;
using Result = talqo::deboning::OrdemProducaoLoad::Result;
Q_DECLARE_METATYPE(talqo::deboning::OrdemProducaoLoad::Result)

namespace {

// The order numbers the lookup lists, as the dialog runs its statement: wrapped in an outer
// select.
QList<int> lookupOrders(const QString &statement)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql({QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")")});
    query.open();
    QList<int> orders;
    for (int row = 0; row < query.recordCount(); ++row)
        orders << int(query.value(row, 0).toDouble());
    std::sort(orders.begin(), orders.end());
    return orders;
}

// The tab's state and what the load asks of the window, recorded.
struct Tab
{
    data::Query itens;
    double v_numEdit_vl_antigo = 0;
    QString label = OrdemProducaoLoad::Nenhuma;
    data::Variant produtoSelecionado;
    bool periodoValido = true;
    deboning::TFiltroDesossa filtro;
    QStringList calls; // buscaOrdem, localiza and key-table calls in order
    QString failAt; // the call that meets a database error, after it is noted

    Tab()
    {
        itens.setDatabaseName(QStringLiteral("Data_Base"));
        itens.setSql(deboning::itensProduzidosSql());
        itens.setAfterOpen(deboning::formatItensProduzidosFields);
    }

    Result load(double numero)
    {
        OrdemProducaoLoad::Steps steps;
        steps.produtoSelecionado = [this] { return produtoSelecionado; };
        steps.buscaOrdem = [this](const QString &campo, double n) {
            note(QStringLiteral("busca %1").arg(campo));
            return OrdemProducaoLoad::BuscaOrdem(campo, n);
        };
        steps.mostraOrdem = [this](const QString &text) { label = text; };
        steps.localiza = [this] {
            note(QStringLiteral("localiza"));
            if (!periodoValido)
                throw ui::Abort();
        };
        steps.filtro = [this] { return filtro; };
        steps.keyTable = {[this] { note(QStringLiteral("limpa")); },
                          [this](const data::Variant &v) { note("grava " + v.toString()); }};
        return OrdemProducaoLoad::run(numero, v_numEdit_vl_antigo, itens, steps);
    }

    // Notes a call; at failAt, the call's statement fails on the server as a lost table would.
    void note(const QString &call)
    {
        calls << call;
        if (call != failAt)
            return;
        data::Query missing;
        missing.setDatabaseName(QStringLiteral("Data_Base"));
        missing.setSql({QStringLiteral("SELECT * FROM TALQO_PCP.NAO_EXISTE")});
        missing.open();
    }

    QString currentProduct() const
    {
        return itens.fieldByName(QStringLiteral("CODIGO_PRODUTO"))->asString();
    }
};

} // namespace

class tst_OrdemProducao : public QObject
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

    void literals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        QTest::newRow("a date") << "03/03/2025"
                                << "'03/03/2025'";
        QTest::newRow("empty") << ""
                               << "''";
        QTest::newRow("quotes doubled") << "03/03/2025' OR 'x'='x"
                                        << "'03/03/2025'' OR ''x''=''x'";
    }
    void literals()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(OrdemLookupStatement::quoted(text), literal);
    }

    void numerals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("numeral");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("fraction with a full stop, never a comma") << 2.5 << "2.5";
        QTest::newRow("large, without exponent") << 1e15 << "1000000000000000";
    }
    void numerals()
    {
        QFETCH(double, value);
        QFETCH(QString, numeral);
        QCOMPARE(OrdemLookupStatement::numeral(value), numeral);
    }

    void numeralOfNoNumberFails()
    {
        QVERIFY_THROWS_EXCEPTION(
                std::invalid_argument,
                OrdemLookupStatement::numeral(std::numeric_limits<double>::infinity()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 OrdemLookupStatement::numeral(std::nan("")));
    }

    void statementKeepsTheSuitesFragments()
    {
        const QString text = OrdemLookupStatement::text(QStringLiteral("01/03/2025"),
                                                        QStringLiteral("31/03/2025"), 1, 6, 10);
        QVERIFY(text.startsWith(QLatin1String("SELECT /*PRG #6519*/")));
        for (const char *fragment : {
                     "t.ID_TABELA_PCP \"Número da OP\"",
                     "t.DESCRICAO \"Descrição\"",
                     "t.id_Familia = f.id_familia (+)",
                     "t.Data_Programacao BETWEEN '01/03/2025' AND '31/03/2025'",
                     "t.codigo_empresa IN (SELECT * FROM talqo.empresas_permitidas)",
                     "t.codigo_empresa = decode(1,0,t.codigo_empresa,1)",
                     "nvl(t.id_linha_producao,0) = decode(6,0,nvl(t.id_linha_producao,0),6)",
                     "nvl(f.codigo_familia,0) = decode(10,0,nvl(f.codigo_familia,0),10)",
                     "t.id_linha_producao IN (SELECT ul.ID_LINHA_PRODUCAO",
             })
            QVERIFY2(text.contains(QString::fromUtf8(fragment)), fragment);
        QVERIFY(!text.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));
    }

    // The orders the lookup offers for the window's filters (on the small plant: orders 50 to 57).
    void lookupLists_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("familia");
        QTest::addColumn<QList<int>>("orders");

        const QString first = QStringLiteral("01/03/2025");
        const QString last = QStringLiteral("31/03/2025");
        // Orders 53 (line 6, granted to nobody) and 55 (no line) are of no line the user may see.
        QTest::newRow("all: every permitted company and granted line, with or without family")
                << first << last << 0.0 << 0.0 << 0.0 << QList<int> {50, 51, 52, 56, 57};
        QTest::newRow("one company") << first << last << 2.0 << 0.0 << 0.0 << QList<int> {51};
        QTest::newRow("a company not granted")
                << first << last << 3.0 << 0.0 << 0.0 << QList<int> {};
        QTest::newRow("one line") << first << last << 0.0 << 1.0 << 0.0 << QList<int> {50, 52, 56, 57};
        QTest::newRow("a line the user is not granted")
                << first << last << 0.0 << 6.0 << 0.0 << QList<int> {};
        QTest::newRow("family 10")
                << first << last << 0.0 << 0.0 << 10.0 << QList<int> {50, 56, 57};
        QTest::newRow("bounds included")
                << QStringLiteral("04/03/2025") << QStringLiteral("05/03/2025") << 0.0 << 0.0 << 0.0
                << QList<int> {51, 52};
        QTest::newRow("the last day included")
                << last << last << 0.0 << 0.0 << 0.0 << QList<int> {56};
        QTest::newRow("an empty date matches nothing")
                << QString() << last << 0.0 << 0.0 << 0.0 << QList<int> {};
    }
    void lookupLists()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, empresa);
        QFETCH(double, linha);
        QFETCH(double, familia);
        QFETCH(QList<int>, orders);
        QCOMPARE(lookupOrders(OrdemLookupStatement::text(from, to, empresa, linha, familia)),
                 orders);
    }

    // A date the server cannot read makes it refuse the statement; a quote stays inside the
    // literal and cannot widen the list.
    void lookupWithUnreadableDateFails_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("code"); // the server's ORA- code
        QTest::newRow("no such day") << "31/02/2025" << 1839;
        QTest::newRow("not a date") << "ontem" << 1858;
        // Read as a date whose text goes on past the format: the quote never ends the literal.
        QTest::newRow("a quote") << "01/03/2025' OR '1'='1" << 1830;
    }
    void lookupWithUnreadableDateFails()
    {
        QFETCH(QString, from);
        QFETCH(int, code);
        try {
            lookupOrders(OrdemLookupStatement::text(from, QStringLiteral("31/03/2025"), 0, 0, 0));
            QFAIL("the server read the date");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.code() == code, qPrintable(e.text()));
        }
    }

    void loadsOnceForTheSameNumber()
    {
        Tab tab;
        QCOMPARE(tab.load(50), Result::Loaded);
        QCOMPARE(tab.label, QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(tab.v_numEdit_vl_antigo, 50.0);
        QCOMPARE(tab.itens.recordCount(), 3);
        QCOMPARE(tab.calls,
                 QStringList({"busca ID_TABELA_PCP", "busca DESCRICAO", "localiza", "limpa"}));

        tab.calls.clear();
        QCOMPARE(tab.load(50), Result::Unchanged);
        QVERIFY(tab.calls.isEmpty());
        QVERIFY(tab.itens.isActive());
    }

    // 0 after an order was shown looks up order 0: no such order, the items close, the label says
    // so. The tab now shows that number: it is the one noted, so the same number looks nothing up
    // again, and the order shown before loads again when it comes back.
    void unknownNumberAfterAnOrder_data()
    {
        QTest::addColumn<double>("numero");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("a number no order has") << 4711.0;
        QTest::newRow("an order of a line not granted") << 53.0;
    }
    void unknownNumberAfterAnOrder()
    {
        QFETCH(double, numero);
        Tab tab;
        tab.load(50);
        tab.calls.clear();
        QCOMPARE(tab.load(numero), Result::NotFound);
        QCOMPARE(tab.label, OrdemProducaoLoad::Nenhuma);
        QVERIFY(!tab.itens.isActive());
        QCOMPARE(tab.v_numEdit_vl_antigo, numero);
        QCOMPARE(tab.calls, QStringList({"busca ID_TABELA_PCP"}));

        tab.calls.clear();
        QCOMPARE(tab.load(numero), Result::Unchanged);
        QVERIFY(tab.calls.isEmpty());

        QCOMPARE(tab.load(50), Result::Loaded);
        QCOMPARE(tab.label, QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(tab.itens.recordCount(), 3);
    }

    // An order whose items the user may never see (its line is not granted to the user, or it
    // has no line) is no order to that user: nothing of it shows, not even its description, also
    // after an order that did show.
    void ordersOfLinesNotGranted_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("items"); // -1: the items closed
        QTest::newRow("a line granted") << 50.0 << Result::Loaded << "TRASEIRO 03/03" << 3;
        QTest::newRow("a line granted, of another company")
                << 51.0 << Result::Loaded << "DIANTEIRO SUL" << 1;
        QTest::newRow("a line nobody is granted")
                << 53.0 << Result::NotFound << OrdemProducaoLoad::Nenhuma << -1;
        QTest::newRow("no line") << 55.0 << Result::NotFound << OrdemProducaoLoad::Nenhuma << -1;
    }
    void ordersOfLinesNotGranted()
    {
        QFETCH(double, numero);
        QFETCH(Result, result);
        QFETCH(QString, label);
        QFETCH(int, items);
        Tab tab;
        tab.load(57);
        QCOMPARE(tab.load(numero), result);
        QCOMPARE(tab.label, label);
        QCOMPARE(tab.itens.isActive(), items >= 0);
        if (items >= 0)
            QCOMPARE(tab.itens.recordCount(), items);
    }

    // The grant is the connected user's: the same order is none to a user without its line.
    void orderOfAnotherUsersLine()
    {
        // One connection "Data_Base" at a time: OUTRO's for this case, then TESTE's again.
        m_db.reset();
        const auto testeAgain = qScopeGuard([this] {
            m_db = std::make_unique<DesossaTestDatabase>(DesossaTestDatabase::plant()
                                                         + ordenstest::ordens());
        });
        DesossaTestDatabase outro(DesossaTestDatabase::plant() + ordenstest::ordens(),
                                  QStringLiteral("OUTRO"));
        QVERIFY(OrdemProducaoLoad::BuscaOrdem(QStringLiteral("DESCRICAO"), 50).isNull());
        QCOMPARE(OrdemProducaoLoad::BuscaOrdem(QStringLiteral("DESCRICAO"), 54).toString(),
                 QStringLiteral("ARAGUAIA"));
    }

    void orderWithoutDescription()
    {
        Tab tab;
        tab.label = QStringLiteral("TRASEIRO 03/03");
        QCOMPARE(tab.load(56), Result::Loaded);
        QCOMPARE(tab.label, QString());
        QCOMPARE(tab.itens.recordCount(), 1);
    }

    // A bad period ends the load after the label and the number noted were set: the grid stays
    // empty and the same number does not load again.
    void invalidPeriodStopsTheLoad()
    {
        Tab tab;
        tab.produtoSelecionado = data::Variant::fromString(QStringLiteral("1001"));
        tab.periodoValido = false;
        QVERIFY_THROWS_EXCEPTION(ui::Abort, tab.load(50));
        QCOMPARE(tab.label, QStringLiteral("TRASEIRO 03/03"));
        QCOMPARE(tab.v_numEdit_vl_antigo, 50.0);
        QVERIFY(!tab.itens.isActive());
        QCOMPARE(tab.calls.last(), QStringLiteral("localiza"));

        tab.periodoValido = true;
        QCOMPARE(tab.load(50), Result::Unchanged);
    }

    // A database error in the middle of the load propagates as the server raised it; the steps
    // after it do not run, the items stay closed and a key table already touched is emptied
    // ("limpa" once more). The number is noted once the order is found (as for a bad period), so
    // only a failure before that lets the same number load again here; the window loads it again
    // on its next valid search (tst_ordensdeproducao).
    void databaseErrorInTheMiddle_data()
    {
        QTest::addColumn<QString>("failAt"); // "open": the items' own statement
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("noted");
        QTest::addColumn<Result>("again");
        QTest::newRow("the order's description")
                << "busca DESCRICAO" << QStringList {"busca ID_TABELA_PCP", "busca DESCRICAO"}
                << OrdemProducaoLoad::Nenhuma << 0.0 << Result::Loaded;
        QTest::newRow("the key table")
                << "limpa"
                << QStringList {"busca ID_TABELA_PCP", "busca DESCRICAO", "localiza", "limpa", "limpa"}
                << "TRASEIRO 03/03" << 50.0 << Result::Unchanged;
        QTest::newRow("the items' statement")
                << "open"
                << QStringList {"busca ID_TABELA_PCP", "busca DESCRICAO", "localiza", "limpa",
                                "grava 1001", "limpa"}
                << "TRASEIRO 03/03" << 50.0 << Result::Unchanged;
    }
    void databaseErrorInTheMiddle()
    {
        QFETCH(QString, failAt);
        QFETCH(QStringList, calls);
        QFETCH(QString, label);
        QFETCH(double, noted);
        QFETCH(Result, again);
        Tab tab;
        tab.produtoSelecionado = data::Variant::fromString(QStringLiteral("1001"));
        tab.failAt = failAt;
        if (failAt == QLatin1String("open")) {
            QStringList sql = deboning::itensProduzidosSql();
            sql.replaceInStrings(QStringLiteral("talqo_pcp.item_tabela_pcp"),
                                 QStringLiteral("talqo_pcp.nao_existe"), Qt::CaseInsensitive);
            tab.itens.setSql(sql);
        }
        try {
            tab.load(50);
            QFAIL("loaded");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.code() == engine::ErrorCode::TableNotFound, qPrintable(e.text()));
        }
        QCOMPARE(tab.calls, calls);
        QCOMPARE(tab.label, label);
        QCOMPARE(tab.v_numEdit_vl_antigo, noted);
        QVERIFY(!tab.itens.isActive());

        tab.failAt.clear();
        tab.itens.setSql(deboning::itensProduzidosSql());
        QCOMPARE(tab.load(50), again);
    }

    // The product of the focused row is written under key 0 and the cursor comes back to it when
    // the new order has it (exact match); otherwise it stays on the first row.
    void productSelectedAgain_data()
    {
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("keyTable");
        QTest::newRow("found again")
                << QVariant("2002") << "2002" << QStringList({"limpa", "grava 2002"});
        QTest::newRow("not among the items")
                << QVariant("9999") << QString() << QStringList({"limpa", "grava 9999"});
        QTest::newRow("exact case, blanks count")
                << QVariant(" 2002") << QString() << QStringList({"limpa", "grava  2002"});
        QTest::newRow("no row selected") << QVariant() << QString() << QStringList({"limpa"});
    }
    void productSelectedAgain()
    {
        QFETCH(QVariant, selected);
        QFETCH(QString, current);
        QFETCH(QStringList, keyTable);
        Tab tab;
        if (!selected.isNull())
            tab.produtoSelecionado = data::Variant::fromString(selected.toString());
        QCOMPARE(tab.load(50), Result::Loaded);
        QStringList written = tab.calls;
        written.removeIf([](const QString &c) {
            return !c.startsWith(QLatin1String("limpa")) && !c.startsWith(QLatin1String("grava"));
        });
        QCOMPARE(written, keyTable);
        // The first row is the server's; the product only matters when it was found.
        const QString first = tab.itens.value(0, 0).toString();
        QCOMPARE(tab.currentProduct(), current.isEmpty() ? first : current);
        if (current.isEmpty())
            QCOMPARE(tab.itens.currentRow(), 0);
    }

    // The items are bound from the filters as the window's controls hold them after its search.
    void filtersBoundAfterTheSearch_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<double>("familia");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("produzidas");
        QTest::newRow("every location") << 0 << 0.0 << 3 << 5.0;
        QTest::newRow("location 1") << 1 << 0.0 << 3 << 2.0;
        QTest::newRow("another family") << 0 << 20.0 << 0 << 0.0;
    }
    void filtersBoundAfterTheSearch()
    {
        QFETCH(int, local);
        QFETCH(double, familia);
        QFETCH(int, rows);
        QFETCH(double, produzidas);
        Tab tab;
        tab.filtro.ID_LOCAL_PRODUCAO = local;
        tab.filtro.CODIGO_FAMILIA = familia;
        QCOMPARE(tab.load(50), Result::Loaded);
        QCOMPARE(tab.itens.recordCount(), rows);
        if (rows > 0) {
            QVERIFY(tab.itens.locate(QStringLiteral("ID_ITEM_TABELA_PCP"),
                                     data::Variant::fromDouble(500)));
            QCOMPARE(tab.itens.fieldByName(QStringLiteral("QUANTIDADE_PRODUZIDA"))->asFloat(),
                     produzidas);
        }
    }

private:
    std::unique_ptr<DesossaTestDatabase> m_db;
};

QTEST_GUILESS_MAIN(tst_OrdemProducao)
#include "tst_ordemproducao.moc"
