/*
 * Checks how SQL text is cut into tokens: their kinds and exact text, their line and column, the
 * removal of quotes, and the errors for text that cannot be cut. Most cases go through describe(),
 * which turns the token list into readable strings; the error cases compare the code and a part of
 * the message that includes the position.
 */
#include "EngineError.h"
#include "Tokenizer.h"

#include <QTest>

using namespace talqo::engine;

namespace {

// Tokens as "kind:text", End left out.
QStringList describe(const QString &sql)
{
    // Indexed by the numeric value of TokenKind, so the order here must follow the enumeration: a
    // kind added in the middle shifts every label after it.
    static const char *const names[] = {"end", "id", "qid", "str", "num", "par", "(", ")", ",", ".", ";", "+", "-",
                                        "*", "/", "||", "=", "<>", "<", "<=", ">", ">=", "(+)", ":="};
    QStringList out;
    // A token's text is taken from the source string, so text() has to get the same sql that was
    // tokenized.
    for (const Token &t : Tokenizer::tokenize(sql)) {
        if (t.kind != TokenKind::End)
            out << QString::fromLatin1(names[int(t.kind)]) + u':' + t.text(sql).toString();
    }
    return out;
}

} // namespace

class TestTokenizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("tokens");
        // The quotes stay part of the token's text; removing them is left to unquote().
        QTest::newRow("names, quoted names and dots")
                << "talqo.EMPRESA e.\"Número da OP\""
                << QStringList{"id:talqo", ".:.", "id:EMPRESA", "id:e", ".:.", "qid:\"Número da OP\""};
        QTest::newRow("string with doubled quote") << "'it''s'" << QStringList{"str:'it''s'"};
        QTest::newRow("numbers") << "1 2.50 .5 1e3 7." << QStringList{"num:1", "num:2.50", "num:.5", "num:1e3", "num:7."};
        // In the expected strings the first colon is the separator of describe() and the second
        // belongs to the parameter itself.
        QTest::newRow("parameters by name and number") << ":Empresa,:1" << QStringList{"par::Empresa", ",:,", "par::1"};
        // The three spellings of "not equal" share one kind but keep their own text, and := is
        // recognized before :h could be taken for a parameter.
        QTest::newRow("operators") << "a||b<>c!=d^=e<=f>=g:=h"
                                   << QStringList{"id:a", "||:||", "id:b", "<>:<>", "id:c", "<>:!=", "id:d", "<>:^=",
                                                  "id:e", "<=:<=", "id:f", ">=:>=", "id:g", ":=::=", "id:h"};
        // The mark is one token even with blanks inside, and its text keeps them. The next row
        // shows that the closing parenthesis decides: (+5) falls apart into four tokens.
        QTest::newRow("outer join mark with blanks") << "f.id (+) = x ( + )"
                                                     << QStringList{"id:f", ".:.", "id:id", "(+):(+)", "=:=", "id:x", "(+):( + )"};
        QTest::newRow("parenthesized plus is no mark") << "(+5)" << QStringList{"(:(", "+:+", "num:5", "):)"};
        // An empty comment still separates words: FROM and DUAL do not run together.
        QTest::newRow("comments anywhere") << "SELECT /*PRG #6519*/ 1 -- fim\nFROM/**/DUAL"
                                           << QStringList{"id:SELECT", "num:1", "id:FROM", "id:DUAL"};
        QTest::newRow("names with $ and #") << "V$SESSION A#1" << QStringList{"id:V$SESSION", "id:A#1"};
        QTest::newRow("accented unquoted name") << "descrição" << QStringList{"id:descrição"};
    }

    void tokens()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, tokens);
        QCOMPARE(describe(sql), tokens);
    }

    void positions()
    {
        // Tokens 1 and 3 are a and b, with SELECT before them and the comma between. Lines and
        // columns count from 1, and the tab counts as one column, so b is in column 2.
        const QString sql = QStringLiteral("SELECT\n  a,\n\tb FROM t");
        const std::vector<Token> t = Tokenizer::tokenize(sql);
        QCOMPARE(t[1].line, 2);
        QCOMPARE(t[1].column, 3);
        QCOMPARE(t[3].line, 3);
        QCOMPARE(t[3].column, 2);
    }

    void unquote()
    {
        // Takes off the outer quotes and makes one quote of each doubled one, for both strings and
        // quoted names.
        QCOMPARE(Tokenizer::unquote(u"'it''s'"), QStringLiteral("it's"));
        QCOMPARE(Tokenizer::unquote(u"\"a\"\"b\""), QStringLiteral("a\"b"));
    }

    void illegalText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The position is where the string opens, column 8 after "SELECT ", and not the end of the
        // text where the missing quote is noticed.
        QTest::newRow("unterminated string") << "SELECT 'abc FROM DUAL" << "unterminated string at line 1, column 8";
        QTest::newRow("unterminated comment") << "SELECT 1\n/* fim" << "unterminated comment at line 2, column 1";
        QTest::newRow("empty quoted name") << "SELECT \"\" FROM DUAL" << "invalid quoted identifier at line 1, column 8";
        QTest::newRow("stray character") << "SELECT 1 ? 2" << "invalid character \"?\" at line 1, column 10";
        // Only the position is compared here, not the wording.
        QTest::newRow("single pipe") << "SELECT 'a' | 'b'" << "line 1, column 12";
    }

    void illegalText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        try {
            Tokenizer::tokenize(sql);
            // Reached only when the illegal text was accepted.
            QFAIL("tokenized");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), ErrorCode::InvalidSql);
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestTokenizer)
#include "tst_tokenizer.moc"
