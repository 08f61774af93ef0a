/*
 * Compares the text formatFloat() makes from a mask and a number with the expected text, once with
 * Brazilian separators and once with a point for decimals and a comma for thousands. addRow()
 * turns one case into two table rows, and masks() picks the settings by the locale column and
 * passes them in, so the table does not hang on the current settings. The last test covers the
 * call without settings, which reads the shared ones.
 */
#include "FormatFloat.h"
#include "FormatSettings.h"

#include <QTest>

using namespace talqo::data;

namespace {

// Set by hand because FormatSettings::fromLocale() answers the C locale with Brazilian
// conventions, which would make both halves of the table alike.
FormatSettings cSettings()
{
    FormatSettings s;
    s.decimalSeparator = QLatin1Char('.');
    s.thousandSeparator = QLatin1Char(',');
    return s;
}

// One behaviour, checked under pt-BR and under C separators.
void addRow(const char *name, const QString &mask, double value, const QString &ptBR,
            const QString &c)
{
    QTest::addRow("pt-BR: %s", name) << QStringLiteral("pt-BR") << mask << value << ptBR;
    QTest::addRow("C: %s", name) << QStringLiteral("C") << mask << value << c;
}

} // namespace

class TestFormatFloat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void masks_data()
    {
        QTest::addColumn<QString>("locale");
        // In a mask the comma asks for grouping and the point marks the decimals under either
        // locale; only the output takes its characters from the settings.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        // Grid display formats.
        addRow("weight groups thousands, three decimals", "##,###,##0.000", 1234567.8915,
               "1.234.567,892", "1,234,567.892");
        addRow("weight zero keeps its zeros", "##,###,##0.000", 0, "0,000", "0.000");
        addRow("weight below one keeps the leading zero", "##,###,##0.000", 0.25, "0,250", "0.250");
        addRow("negative weight gets a leading minus", "##,###,##0.000", -1234.5, "-1.234,500",
               "-1,234.500");
        // 2.0005 has no exact binary form, so the half must be judged by its decimal digits, not
        // by a double that may lie just beside it.
        addRow("half rounds away from zero", "##,###,##0.000", 2.0005, "2,001", "2.001");
        addRow("negative half rounds away from zero", "##,###,##0.000", -2.0005, "-2,001",
               "-2.001");
        addRow("total weight one decimal", "##,###,##0.0", 12345.65, "12.345,7", "12,345.7");
        addRow("count has no decimals", "##,###,##0", 1234, "1.234", "1,234");
        // Grouping has to follow rounding: 999.5 has three whole digits, but 1000 needs a
        // separator.
        addRow("rounding carries into a new group", "##,###,##0", 999.5, "1.000", "1,000");
        // Eight placeholders meet ten digits. Placeholders set a minimum, never a limit.
        addRow("more digits than placeholders are all shown", "##,###,##0", 1234567890,
               "1.234.567.890", "1,234,567,890");
        addRow("money two decimals", "##,###,##0.00", 1234.5, "1.234,50", "1,234.50");
        addRow("money half a cent rounds up", "##,###,##0.00", 0.005, "0,01", "0.01");
        // The sign is settled after rounding: -0.004 becomes 0.00 and loses its minus.
        addRow("tiny negative shows no minus zero", "##,###,##0.00", -0.004, "0,00", "0.00");
        // Eleven whole digits and four decimals make fifteen. The last one, a 5, decides the
        // rounding from .234 to .235, so none may be lost.
        addRow("fifteen significant digits", "##,###,##0.000", 12345678901.2345,
               "12.345.678.901,235", "12,345,678,901.235");

        // Report masks: positive and negative sections.
        addRow("report weight positive", "#,0.000;-#,0.000", 1234.5678, "1.234,568", "1,234.568");
        // The second section writes its own minus, so the number goes in without its sign;
        // otherwise two would show.
        addRow("report weight negative uses its section", "#,0.000;-#,0.000", -1234.5678,
               "-1.234,568", "-1,234.568");
        addRow("report weight zero uses the first section", "#,0.000;-#,0.000", 0, "0,000",
               "0.000");
        addRow("report count negative", "#,0;-#,0", -1500, "-1.500", "-1,500");
        addRow("report count rounds", "#,0;-#,0", 1499.5, "1.500", "1,500");
        addRow("report count below half is zero", "#,0;-#,0", 0.4, "0", "0");
        // The value is negative but rounds to zero, so the first section applies and no minus
        // appears.
        addRow("report money negative rounding to zero", "#,0.00;-#,0.00", -0.001, "0,00", "0.00");
        addRow("report money negative", "#,0.00;-#,0.00", -12.345, "-12,35", "-12.35");
        addRow("single section grouped", "#,0.000", 1000000, "1.000.000,000", "1,000,000.000");

        // Footer summaries: literal text before the number.
        addRow("footer total keeps its caption", "Total:,0", 12345, "Total:12.345", "Total:12,345");
        addRow("footer total of nothing", "Total:,0", 0, "Total:0", "Total:0");
        // A lone section has no minus of its own, so one is added in front of the whole result,
        // caption included.
        addRow("footer total negative puts the minus first", "Total:,0", -12345, "-Total:12.345",
               "-Total:12,345");
        // Rounding to even would give 2 here.
        addRow("plain count rounds half up", "0", 2.5, "3", "3");
        addRow("plain count negative half", "0", -2.5, "-3", "-3");
        addRow("plain count never groups", "0", 1234567, "1234567", "1234567");

        // Rest of the mask language.
        addRow("quoted text is copied", "'R$ '#,0.00", 1234.5, "R$ 1.234,50", "R$ 1,234.50");
        addRow("zero section", "#,0;(#,0);'zero'", 0, "zero", "zero");
        // The brackets stand for the sign, so no minus is added.
        addRow("negative section without minus", "#,0;(#,0);'zero'", -5, "(5)", "(5)");
        // The section is chosen by the rounded value: -0.2 becomes 0 and takes the third, not the
        // second.
        addRow("rounded to zero takes the zero section", "#,0;(#,0);'zero'", -0.2, "zero", "zero");
        // With nothing between the semicolons, the first section is used and a minus put before
        // it.
        addRow("empty negative section falls back with a minus", "#,0.0;;'nada'", -3, "-3,0",
               "-3.0");
        // Each # after the point shows a digit only if there is one to show, while a 0 there would
        // force it.
        addRow("optional decimals are dropped", "0.##", 1.5, "1,5", "1.5");
        addRow("no decimals left drops the separator", "0.##", 2, "2", "2");
        addRow("empty mask writes the plain number", "", 1.5, "1,5", "1.5");
    }
    void masks()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        const FormatSettings settings
                = locale == QLatin1String("C") ? cSettings() : FormatSettings::brazilian();
        QCOMPARE(formatFloat(mask, value, settings), expected);
    }

    void usesTheCurrentSettingsByDefault()
    {
        const FormatSettings saved = FormatSettings::current();
        FormatSettings::setCurrent(cSettings());
        QCOMPARE(formatFloat("#,0.00", 1234.5), QStringLiteral("1,234.50"));
        FormatSettings::setCurrent(FormatSettings::brazilian());
        // The same call as above now gives other text, so the settings are looked up at each call
        // and not kept from the first.
        QCOMPARE(formatFloat("#,0.00", 1234.5), QStringLiteral("1.234,50"));
        FormatSettings::setCurrent(saved);
    }
};

QTEST_GUILESS_MAIN(TestFormatFloat)
#include "tst_formatfloat.moc"
