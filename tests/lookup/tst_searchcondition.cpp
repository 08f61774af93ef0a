/*
 * Tests a lookup's search condition from its parts up to the whole. First come the comparison and
 * bound value that an operator word yields, then the case conversion of the typed word, then the
 * finished WHERE line with its parameter name. The last test applies a condition to a FakeQuery
 * and reads back its text, parameters and open state. Statements are lists of lines made by
 * MarkerStatement::wrap, whose markers fix where the condition goes. Throughout, the typed word
 * ends up in the bound value and not in the statement text.
 */
#include "FakeQuery.h"
#include "MarkerStatement.h"
#include "SearchCondition.h"

#include <QTest>

using namespace talqo::lookup;
using Mode = SearchCondition::CaseMode;

class TestSearchCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void predicado_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("bound");
        QTest::newRow("Contendo: wildcards both sides") << "Contendo" << "ABC" << "LIKE :P" << "%ABC%";
        QTest::newRow("Iniciado: wildcard behind") << "Iniciado" << "ABC" << "LIKE :P" << "ABC%";
        QTest::newRow("Finalizado: wildcard in front") << "Finalizado" << "ABC" << "LIKE :P" << "%ABC";
        // With nothing typed, only the two added wildcards remain, so the pattern "%%" still
        // filters out rows whose column is null.
        QTest::newRow("Contendo with empty word matches any non-null") << "Contendo" << "" << "LIKE :P" << "%%";
        // Typed wildcards are not escaped: "A_%" gains one more "%" behind it, and the underscore
        // still stands for a single character.
        QTest::newRow("typed wildcards keep their meaning") << "Iniciado" << "A_%" << "LIKE :P" << "A_%%";
        // A relational operator goes into the comparison unchanged and its value gets no
        // wildcards: "<=" with 10 gives "<= :P" and "10".
        for (const char *op : {"=", "<", "<=", ">", ">=", "<>"})
            QTest::newRow(qPrintable(QString("relational %1").arg(op)))
                    << op << "10" << QString("%1 :P").arg(op) << "10";
        // Nothing is doubled or stripped, because the word travels as a parameter value and is not
        // parsed as SQL.
        QTest::newRow("quote and semicolon stay in the value")
                << "=" << "O'Brien; drop table x" << "= :P" << "O'Brien; drop table x";
    }
    void predicado()
    {
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, comparison);
        QFETCH(QString, bound);
        const auto p = SearchCondition::Predicado(operador, valor, "P");
        QCOMPARE(p.comparison, comparison);
        QCOMPARE(p.value, bound);
    }

    void convertWord_data()
    {
        // The case mode travels as an int and is cast back in the test, so the enum needs no
        // metatype declaration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("converted");
        // Only the unaccented letters change: in "ção" just the final o is raised, which gives
        // "çãO".
        QTest::newRow("upper leaves accented letters as typed") << int(Mode::Upper) << "ção" << "çãO";
        QTest::newRow("lower leaves accented letters as typed") << int(Mode::Lower) << "AÇÃO" << "aÇÃo";
        QTest::newRow("identical as typed") << int(Mode::Identical) << "Peça" << "Peça";
        QTest::newRow("blanks and control characters trimmed") << int(Mode::Upper) << " \tabc\r\n" << "ABC";
        QTest::newRow("inner blanks kept") << int(Mode::Identical) << " a b " << "a b";
    }
    void convertWord()
    {
        QFETCH(int, mode);
        QFETCH(QString, word);
        QFETCH(QString, converted);
        QCOMPARE(SearchCondition::convertWord(word, Mode(mode)), converted);
    }

    void build_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        // The word is converted before the wildcards are added: "peça" becomes "PEçA", then
        // "%PEçA%".
        QTest::newRow("upper contendo")
                << int(Mode::Upper) << "Contendo" << "peça"
                << "WHERE Upper(\"Descrição\") LIKE :PESQUISA_VALOR" << "%PEçA%";
        QTest::newRow("lower iniciado")
                << int(Mode::Lower) << "Iniciado" << "AB" << "WHERE Lower(\"Descrição\") LIKE :PESQUISA_VALOR"
                << "ab%";
        QTest::newRow("identical equal")
                << int(Mode::Identical) << "=" << "Ab" << "WHERE \"Descrição\" = :PESQUISA_VALOR" << "Ab";
        // Trimming reduces the two blanks to an empty text, yet the line keeps its "=
        // :PESQUISA_VALOR" form and does not turn into a null test.
        QTest::newRow("empty word with = binds an empty text")
                << int(Mode::Identical) << "=" << "  " << "WHERE \"Descrição\" = :PESQUISA_VALOR" << "";
    }
    void build()
    {
        QFETCH(int, mode);
        QFETCH(QString, op);
        QFETCH(QString, word);
        QFETCH(QString, line);
        QFETCH(QString, value);
        const auto wrapped = MarkerStatement::wrap("select * from t", MarkerStatement::Wrapping::Plain);
        // The wrapped statement is passed in so that the parameter name can be chosen around the
        // names it already uses; here it has none, so the default name stands.
        const auto c = SearchCondition::build(wrapped, "Descrição", Mode(mode), op, word);
        QCOMPARE(c.line, line);
        QCOMPARE(c.parameter, QString("PESQUISA_VALOR"));
        QCOMPARE(c.value, value);
    }

    void parameterNameNeverClashes_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("name");
        QTest::newRow("no parameters") << "select * from t" << "PESQUISA_VALOR";
        // Parameter names are compared without regard to case, so the lower-case use counts as
        // taken and the suffix _1 is added.
        QTest::newRow("caller uses the name in another case")
                << "select * from t where a = :pesquisa_valor" << "PESQUISA_VALOR_1";
        QTest::newRow("a longer name is no clash") << "select :PESQUISA_VALORX from dual" << "PESQUISA_VALOR";
    }
    void parameterNameNeverClashes()
    {
        QFETCH(QString, caller);
        QFETCH(QString, name);
        QStringList lines = MarkerStatement::wrap(caller, MarkerStatement::Wrapping::Plain);
        QCOMPARE(SearchCondition::parameterNameFor(lines), name);
        // The previous search's own condition does not count as a clash.
        MarkerStatement::spliceFilter(lines, "WHERE \"A\" = :" + name);
        // Without this exception a repeated search would move on to another name although the old
        // condition is about to be replaced.
        QCOMPARE(SearchCondition::parameterNameFor(lines), name);
    }

    void applyBindsTheWordAndKeepsTheOrdering()
    {
        FakeQuery query;
        QStringList lines = MarkerStatement::wrap("select * from t", MarkerStatement::Wrapping::Plain, "Nome");
        query.setSql(lines);
        SearchCondition::apply(query, "Nome", Mode::Upper, "Contendo", "o'b;");
        // The condition lands between the filter marker and the order marker, so ORDER BY stays
        // last, where SQL requires it.
        QCOMPARE(query.sql(),
                 (QStringList{"SELECT * FROM (", "select * from t", ")", MarkerStatement::FilterMarker,
                              "WHERE Upper(\"Nome\") LIKE :PESQUISA_VALOR", MarkerStatement::OrderMarker,
                              "ORDER BY \"Nome\""}));
        QCOMPARE(query.parameters().value("PESQUISA_VALOR").toString(), QString("%O'B;%"));
        QVERIFY(query.isOpen);
    }
};

QTEST_MAIN(TestSearchCondition)
#include "tst_searchcondition.moc"
