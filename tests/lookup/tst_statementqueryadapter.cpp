/*
 * Runs the search and ordering helpers on real statements, through a StatementQueryAdapter laid
 * over a data::Query. Text, parameters and opening go through the adapter, while the resulting
 * rows are read from the query beneath it. Each test starts with a new database holding the same
 * four rows, so the expected code lists follow from that table alone. A test sets the statement
 * before its parameters, because a parameter must be named in the text before it can be given a
 * value.
 */
#include "Abort.h"
#include "DataError.h"
#include "KeywordOrdering.h"
#include "MarkerStatement.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SearchCondition.h"
#include "StatementQueryAdapter.h"
#include "TestDatabase.h"

#include "EngineError.h"

#include <QGuiApplication>
#include <QTest>

using namespace talqo;
using namespace talqo::lookup;
using Mode = SearchCondition::CaseMode;

namespace {
// The expected results depend on these rows: code 3 is the only one with ativo 0, and codes 2 and
// 4 share the word "Traseiro". A changed or added row alters the lists in several tests.
const QStringList families = {
        "create table familia (codigo_familia number, descricao varchar2(40), ativo number)",
        "insert into familia values (1, 'Dianteiro', 1)",
        "insert into familia values (2, 'Traseiro', 1)",
        "insert into familia values (3, 'Miúdos', 0)",
        "insert into familia values (4, 'Traseiro Especial', 1)",
};

// The column values of every row, joined per row.
QStringList rows(const data::Query &query, const QString &field)
{
    // Values keep the order of the result set, so comparing the list checks the sorting as well as
    // the selection. An empty result gives an empty list.
    QStringList values;
    for (int r = 0; r < query.recordCount(); ++r)
        values << query.value(r, query.fieldByName(field)->index()).toString();
    return values;
}
} // namespace

class TestStatementQueryAdapter : public QObject
{
    Q_OBJECT
private:
    // Declared before the query, so that even plain member destruction removes the query first,
    // the same order cleanup() follows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<data::Query> m_query;

private Q_SLOTS:
    // Qt Test calls this before each data row too, so no row sees the text or parameters of an
    // earlier one.
    void init()
    {
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_db = std::make_unique<TestDatabase>();
        m_db->run(families);
        m_query = std::make_unique<data::Query>();
        m_query->setDatabaseName("Data_Base");
    }
    void cleanup()
    {
        // The query goes first because it works on the database that is removed next.
        m_query.reset();
        m_db.reset();
    }

    void searchConditionRunsOnARealQuery_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("operatorWord");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("codes");
        // "tras" is raised to "%TRAS%" and compared with the raised column, which finds "Traseiro"
        // and "Traseiro Especial", codes 2 and 4.
        QTest::newRow("upper, containing") << int(Mode::Upper) << "Contendo" << "tras" << QStringList{"2", "4"};
        QTest::newRow("identical, starting") << int(Mode::Identical) << "Iniciado" << "Mi" << QStringList{"3"};
        QTest::newRow("identical is case-sensitive") << int(Mode::Identical) << "Iniciado" << "mi" << QStringList{};
        // Pasted into the statement, this word would add a condition that is always true; bound as
        // a value, it is merely a text found in no description.
        QTest::newRow("a quote in the word is a value, not SQL")
                << int(Mode::Upper) << "Contendo" << "o' or '1'='1" << QStringList{};
        QTest::newRow("equal on the code column")
                << int(Mode::Identical) << "=" << "4" << QStringList{"4"};
    }
    void searchConditionRunsOnARealQuery()
    {
        QFETCH(int, mode);
        QFETCH(QString, operatorWord);
        QFETCH(QString, word);
        QFETCH(QStringList, codes);
        StatementQueryAdapter adapter(*m_query);
        adapter.setSql(MarkerStatement::wrap("select codigo_familia, descricao from familia",
                                             MarkerStatement::Wrapping::Plain, "CODIGO_FAMILIA"));
        adapter.open();
        // All four rows show up before the search, so a shorter list afterwards is the work of the
        // condition.
        QCOMPARE(m_query->recordCount(), 4);
        // The relational row searches the numeric code column with the text "4"; the wildcard rows
        // search the description.
        const QString column = operatorWord == "=" ? "CODIGO_FAMILIA" : "DESCRICAO";
        SearchCondition::apply(adapter, column, Mode(mode), operatorWord, word);
        QVERIFY(m_query->isActive());
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA"), codes);
        QVERIFY(adapter.parameters().contains(SearchCondition::DefaultParameter));
    }

    void orderingSpliceKeepsTheBoundWord()
    {
        StatementQueryAdapter adapter(*m_query);
        adapter.setSql(MarkerStatement::wrap("select codigo_familia, descricao from familia",
                                             MarkerStatement::Wrapping::Plain));
        // "RO" occurs in three of the raised descriptions and not in "Miúdos", so code 3 drops
        // out.
        SearchCondition::apply(adapter, "DESCRICAO", Mode::Upper, "Contendo", "RO");
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA"), QStringList({"1", "2", "4"}));
        // Splicing the ordering rewrites the statement text; the bound word has to survive that,
        // or the filter would lose its value.
        MarkerStatement::orderQuery(adapter, "DESCRICAO");
        QCOMPARE(rows(*m_query, "DESCRICAO"), QStringList({"Dianteiro", "Traseiro", "Traseiro Especial"}));
        QCOMPARE(adapter.parameters().value(SearchCondition::DefaultParameter).toString(), QString("%RO%"));
    }

    void keywordOrderingAlternatesAndKeepsParameters()
    {
        StatementQueryAdapter adapter(*m_query);
        // This statement carries no markers: the keyword ordering works on plain text and appends
        // to or changes its ordering there.
        adapter.setSql({"select codigo_familia, descricao from familia", "where ativo = :ativo"});
        adapter.setParameter("ATIVO", 1); // names match without regard to case
        adapter.open();
        AlternaOrdemTitulo(&adapter, "DESCRICAO");
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA"), QStringList({"1", "2", "4"}));
        // A second call on the same column reverses the direction: 1, 2, 4 becomes 4, 2, 1.
        AlternaOrdemTitulo(&adapter, "DESCRICAO");
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA"), QStringList({"4", "2", "1"}));
        QCOMPARE(adapter.parameters().value("ATIVO").toDouble(), 1.0);
    }

    void keywordOrderingRecoversFromTheServersRefusal()
    {
        ui::MessageRecorder recorder;
        StatementQueryAdapter adapter(*m_query);
        const QStringList previous{"select codigo_familia, descricao from familia", "where ativo = :ativo"};
        adapter.setSql(previous);
        adapter.setParameter("ativo", 0);
        adapter.open();
        // The unknown column is refused when the query reopens. The helper then reports the error,
        // puts the previous text back, reopens the query and ends with Abort. Getting row 3 again
        // shows that the value 0 for ativo came back along with the text.
        QVERIFY_THROWS_EXCEPTION(ui::Abort, AlternaOrdemTitulo(&adapter, "NO_SUCH_COLUMN"));
        QCOMPARE(recorder.texts(), QStringList{"Erro no filtro!"});
        QCOMPARE(adapter.sql(), previous);
        QVERIFY(m_query->isActive());
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA"), QStringList({"3"}));
        // A wait cursor must not stay behind when the helper leaves by exception.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void parametersConvertBothWays_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("found");
        QTest::newRow("text") << QVariant("Traseiro") << "2";
        QTest::newRow("floating point") << QVariant(2.0) << "2";
        QTest::newRow("integer") << QVariant(2) << "2";
        // In SQL a comparison with null is not true for any row, so the joined list is empty.
        QTest::newRow("null matches nothing") << QVariant() << "";
    }
    void parametersConvertBothWays()
    {
        QFETCH(QVariant, given);
        QFETCH(QString, found);
        StatementQueryAdapter adapter(*m_query);
        // Text is compared with the description and other values with the code; a null QVariant
        // has no text type and so goes to the code column.
        const bool text = given.typeId() == QMetaType::QString;
        adapter.setSql({QString("select codigo_familia from familia where %1 = :v").arg(text ? "descricao" : "codigo_familia")});
        adapter.setParameter("V", given);
        adapter.open();
        QCOMPARE(rows(*m_query, "CODIGO_FAMILIA").join(','), found);
        const QVariant back = adapter.parameters().value("V");
        // The statement says ":v" and the value was set as "V"; a size of 1 shows that the other
        // spelling did not add a second parameter.
        QCOMPARE(adapter.parameters().size(), 1);
        // A null comes back as an invalid QVariant, distinct from an empty text or zero.
        QCOMPARE(back.isValid(), given.isValid());
        if (given.isValid())
            QCOMPARE(back.toString(), given.toString());
    }

    void unknownParameterAndRefusedStatementThrow()
    {
        StatementQueryAdapter adapter(*m_query);
        adapter.setSql({"select * from familia"});
        // Parameters arise from the statement text, and this text names none, so setting one is an
        // error instead of being silently ignored.
        QVERIFY_THROWS_EXCEPTION(data::DataError, adapter.setParameter("nope", 1));
        adapter.setSql({"select nope from familia"});
        // Setting the text raises no error; the unknown column is refused on opening.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, adapter.open());
        adapter.close();
        QVERIFY(!m_query->isActive());
    }
};

QTEST_MAIN(TestStatementQueryAdapter)
#include "tst_statementqueryadapter.moc"
