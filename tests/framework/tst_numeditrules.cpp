/*
 * Tests the number box's logic without a widget: what a key does to a text with a caret and
 * selection, how text is read as a value, how a value is written, and where the separators come
 * from. The work is in the tables, whose rows run through short test bodies. A key goes through
 * the rules first and then, if they let it pass, through a model of a plain edit box; together
 * they give the final state. Separators are passed in explicitly except in the last two tests,
 * which check how they are found.
 */
#include "NumEditRules.h"

#include "FormatSettings.h"

#include <QLocale>
#include <QTest>

using namespace talqo::framework;

namespace {
// The first character is the decimal separator and the second the thousands separator; swapping
// them would make "1.234,50" read as a different number.
const NumberSeparators PtBr{QLatin1Char(','), QLatin1Char('.')};
const NumberSeparators EnUs{QLatin1Char('.'), QLatin1Char(',')};
} // namespace

class TestNumEditRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // (text, caret, selection, key) -> (text, caret, beep) under pt-BR.
    void keys_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // A length counted from the caret, so caret 0 with selection 5 covers the whole of
        // "12,50".
        QTest::addColumn<int>("selection");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("newCaret");
        QTest::addColumn<bool>("beep");
        // These are the characters a keyboard sends for control keys: Ctrl with a letter gives the
        // letter's place in the alphabet, so C is 3, V is 22 and X is 24.
        const QChar bs(8), ctrlC(3), ctrlV(22), ctrlX(24), enter(13), esc(27), ctrlA(1);
        QTest::newRow("digit is typed") << 2 << "12" << 2 << 0 << QChar('3') << "123" << 3 << false;
        QTest::newRow("letter beeps") << 2 << "12" << 2 << 0 << QChar('a') << "12" << 2 << true;
        // The rules themselves refuse Enter and Esc. A window that uses these keys for moving on
        // or closing has to take them before they get here.
        QTest::newRow("Enter beeps") << 2 << "12" << 2 << 0 << enter << "12" << 2 << true;
        QTest::newRow("Esc beeps") << 2 << "12" << 2 << 0 << esc << "12" << 2 << true;
        QTest::newRow("blank beeps") << 2 << "12" << 2 << 0 << QChar(' ') << "12" << 2 << true;
        QTest::newRow("Ctrl+A beeps") << 2 << "12" << 2 << 0 << ctrlA << "12" << 2 << true;
        QTest::newRow("full stop becomes the comma") << 2 << "12" << 2 << 0 << QChar('.') << "12," << 3 << false;
        QTest::newRow("comma with no decimals beeps") << 0 << "12" << 2 << 0 << QChar(',') << "12" << 2 << true;
        QTest::newRow("full stop with no decimals beeps") << 0 << "12" << 2 << 0 << QChar('.') << "12" << 2 << true;
        QTest::newRow("digits with no decimals") << 0 << "12" << 2 << 0 << QChar('3') << "123" << 3 << false;
        QTest::newRow("minus makes negative, caret at the same digit")
                << 2 << "12,50" << 2 << 0 << QChar('-') << "-12,50" << 3 << false;
        QTest::newRow("minus again makes positive") << 2 << "-12,50" << 3 << 0 << QChar('-') << "12,50" << 2 << false;
        // A zero has no sign to change, so the key is swallowed: text and caret stay, and there is
        // no beep.
        QTest::newRow("minus in zero changes nothing") << 2 << "0,00" << 1 << 0 << QChar('-') << "0,00" << 1 << false;
        // A full selection is about to be overwritten, so the minus starts a new number. The next
        // row selects only "12" of "12,50", and there the sign is toggled instead.
        QTest::newRow("minus replaces a whole selection") << 2 << "12,50" << 0 << 5 << QChar('-') << "-" << 1 << false;
        QTest::newRow("minus with part selected toggles")
                << 2 << "12,50" << 0 << 2 << QChar('-') << "-12,50" << 1 << false;
        // Nothing may be put in front of the sign, so with the caret at 0 and no selection a digit
        // or Backspace beeps. Another minus is allowed there, since it removes the sign.
        QTest::newRow("digit in front of the minus beeps") << 2 << "-5" << 0 << 0 << QChar('1') << "-5" << 0 << true;
        QTest::newRow("Backspace in front of the minus beeps") << 2 << "-5" << 0 << 0 << bs << "-5" << 0 << true;
        QTest::newRow("minus in front of the minus toggles") << 2 << "-5" << 0 << 0 << QChar('-') << "5" << 0 << false;
        // The selection covers the minus itself, so the digit takes its place and the text becomes
        // "15".
        QTest::newRow("digit at 0 with a selection replaces it")
                << 2 << "-5" << 0 << 1 << QChar('1') << "15" << 1 << false;
        // Both decimals are in use, so typing 9 in front of the 3 pushes out the last digit: 34
        // becomes 93. At the end of the text there is no digit left to push out, and the same key
        // beeps.
        QTest::newRow("digit behind the comma takes a decimal's place")
                << 2 << "12,34" << 3 << 0 << QChar('9') << "12,93" << 4 << false;
        QTest::newRow("digit at the end of full decimals beeps")
                << 2 << "12,34" << 5 << 0 << QChar('9') << "12,34" << 5 << true;
        QTest::newRow("Backspace at the end deletes the last decimal")
                << 2 << "12,34" << 5 << 0 << bs << "12,3" << 4 << false;
        QTest::newRow("decimals not yet full take a digit")
                << 2 << "12,3" << 4 << 0 << QChar('4') << "12,34" << 5 << false;
        QTest::newRow("digit in the integer part is typed")
                << 2 << "12,34" << 1 << 0 << QChar('7') << "172,34" << 2 << false;
        // With the 3 selected the 9 replaces just that digit, giving 94; the last decimal is not
        // pushed out as it is without a selection.
        QTest::newRow("selected decimal is replaced") << 2 << "12,34" << 3 << 1 << QChar('9') << "12,94" << 4 << false;
        // The comma would leave "12,345" with three decimals, so the surplus 5 is dropped. With
        // "123" just one digit follows and nothing is cut.
        QTest::newRow("separator cuts what would be too many decimals")
                << 2 << "12345" << 2 << 0 << QChar(',') << "12,34" << 3 << false;
        QTest::newRow("separator with few digits behind just goes in")
                << 2 << "123" << 2 << 0 << QChar(',') << "12,3" << 3 << false;
        // A second comma is not inserted. The caret moves from 0 to 2, just behind the existing
        // one, without a beep.
        QTest::newRow("separator jumps behind the existing one")
                << 2 << "1,50" << 0 << 0 << QChar(',') << "1,50" << 2 << false;
        QTest::newRow("separator replaces a whole selection") << 2 << "1,50" << 0 << 4 << QChar(',') << "," << 1 << false;
        // Copy and paste arrive as characters too. They must not be treated like a digit, which
        // would push out a decimal here.
        QTest::newRow("Ctrl+C among full decimals loses no digit")
                << 2 << "12,34" << 3 << 0 << ctrlC << "12,34" << 3 << false;
        QTest::newRow("Ctrl+V among full decimals loses no digit")
                << 2 << "12,34" << 3 << 0 << ctrlV << "12,34" << 3 << false;
        QTest::newRow("Ctrl+X cuts the selection") << 2 << "12,34" << 0 << 2 << ctrlX << ",34" << 0 << false;
        QTest::newRow("typing into an empty box") << 2 << "" << 0 << 0 << QChar('5') << "5" << 1 << false;
    }
    void keys()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selection);
        QFETCH(QChar, key);
        QFETCH(QString, newText);
        QFETCH(int, newCaret);
        QFETCH(bool, beep);
        NumEditRules rules(decimals, PtBr);
        NumEditRules::State state{text, caret, selection};
        // The rules may edit the state themselves and hand back the key that the plain box still
        // has to process. A null key means that nothing is left to do, and passing it on would be
        // wrong.
        const auto outcome = rules.keyPress(state, key);
        if (!outcome.key.isNull())
            NumEditRules::editBox(state, outcome.key);
        QCOMPARE(state.text, newText);
        QCOMPARE(state.selStart, newCaret);
        QCOMPARE(outcome.beep, beep);
    }

    void value_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        // Reading keeps digits and the first comma and skips the letters: "1a2b,3c5" becomes
        // 12,35.
        QTest::newRow("pasted letters are skipped") << "1a2b,3c5" << 12.35;
        QTest::newRow("leading minus negates") << "-1a2b,3c5" << -12.35;
        QTest::newRow("minus elsewhere is ignored") << "1-2" << 12.0;
        // Signs do not cancel out: a minus at the front makes the value negative however many
        // follow, while one behind a digit is ignored.
        QTest::newRow("several minus signs") << "--5" << -5.0;
        QTest::newRow("a lone minus is zero") << "-" << 0.0;
        QTest::newRow("thousands separators skipped") << "1.234,50" << 1234.5;
        // The first comma splits the number and the second is dropped, so the digits 2 and 3 both
        // count as decimals.
        QTest::newRow("later separators skipped") << "1,2,3" << 1.23;
        QTest::newRow("leading separator") << ",5" << 0.5;
        // By the digit rule this text would read as 1. It equals the placeholder passed to the
        // constructor below and is therefore zero, while "NumEdit2" differs from it and gives 2.
        QTest::newRow("the placeholder reads as zero") << "NumEdit1" << 0.0;
        QTest::newRow("other text with digits") << "NumEdit2" << 2.0;
    }
    void value()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumEditRules(2, PtBr, "NumEdit1").value(text), value);
    }

    void format_data()
    {
        QTest::addColumn<bool>("ptBr");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("number");
        QTest::newRow("pt-BR two decimals") << true << 1234.5 << 2 << "1234,50" << "1.234,50";
        QTest::newRow("pt-BR negative millions") << true << -1234567.891 << 2 << "-1234567,89" << "-1.234.567,89";
        QTest::newRow("pt-BR no decimals, no separator") << true << 1234.0 << 0 << "1234" << "1.234";
        QTest::newRow("pt-BR zero") << true << 0.0 << 2 << "0,00" << "0,00";
        QTest::newRow("pt-BR zero with no decimals") << true << 0.0 << 0 << "0" << "0";
        // Grouping has to follow rounding: 999.999 becomes 1000,00 first, and only then is there a
        // fourth digit that calls for a separator.
        QTest::newRow("pt-BR rounding carries") << true << 999.999 << 2 << "1000,00" << "1.000,00";
        // Rounded to two decimals nothing but zero remains, and the minus goes with it, so "-0,00"
        // is not produced.
        QTest::newRow("pt-BR tiny negative has no sign") << true << -0.001 << 2 << "0,00" << "0,00";
        // Groups are counted in the integer part alone; the three decimals behind the comma get no
        // separator.
        QTest::newRow("pt-BR three digits, no group") << true << 123.0 << 3 << "123,000" << "123,000";
        // The sign is not counted as a digit. Six digits make two full groups, and no separator
        // may land between the minus and the 1.
        QTest::newRow("pt-BR negative exact group") << true << -123456.0 << 0 << "-123456" << "-123.456";
        QTest::newRow("en-US two decimals") << false << 1234.5 << 2 << "1234.50" << "1,234.50";
    }
    void format()
    {
        QFETCH(bool, ptBr);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, fixed);
        QFETCH(QString, number);
        const NumberSeparators separators = ptBr ? PtBr : EnUs;
        QCOMPARE(NumEditRules::formatFixed(value, decimals, separators), fixed);
        QCOMPARE(NumEditRules::formatNumber(value, decimals, separators), number);
    }

    void separatorsFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        // The C locale is what a program has before one is chosen. Its own separators would be
        // those of en-US, so it is mapped to the Brazilian ones.
        QTest::newRow("C locale means pt-BR") << QLocale::c() << QChar(',') << QChar('.');
        QTest::newRow("pt-BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QChar(',') << QChar('.');
        QTest::newRow("en-US") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar('.') << QChar(',');
    }
    void separatorsFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        const auto separators = NumberSeparators::forLocale(locale);
        QCOMPARE(separators.decimal, decimal);
        QCOMPARE(separators.thousands, thousands);
    }

    void moduleSeparatorsAreTheDataLayersSettings_data()
    {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        QTest::newRow("Brazilian") << QChar(',') << QChar('.');
        QTest::newRow("settings changed after start") << QChar('.') << QChar(',');
    }
    void moduleSeparatorsAreTheDataLayersSettings()
    {
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        // The settings are shared by the whole process, so the old ones are put back before the
        // comparisons. A failing QCOMPARE returns at once and would otherwise leave the changed
        // separators to later rows.
        const auto previous = talqo::data::FormatSettings::current();
        auto settings = talqo::data::FormatSettings::brazilian();
        settings.decimalSeparator = decimal;
        settings.thousandSeparator = thousands;
        talqo::data::FormatSettings::setCurrent(settings);
        // Read while the changed settings are in force. The second row differs from the first to
        // show that the separators follow the current settings and are not fixed at the start.
        const auto separators = NumberSeparators::module();
        talqo::data::FormatSettings::setCurrent(previous);
        QCOMPARE(separators.decimal, decimal);
        QCOMPARE(separators.thousands, thousands);
    }
};

// Starts without a GUI application object, which is enough for plain logic; a test that creates a
// widget cannot be added under this main.
QTEST_GUILESS_MAIN(TestNumEditRules)
#include "tst_numeditrules.moc"
