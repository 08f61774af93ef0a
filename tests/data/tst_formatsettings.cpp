/*
 * Checks which separators and date pattern a locale leads to, which settings are current at the
 * start, and that setCurrent() replaces them. The current settings are shared by the whole
 * program, so the test of the starting state must run before the one that changes them; Qt Test
 * runs them in the order declared.
 */
#include "FormatSettings.h"

#include <QTest>

using namespace talqo::data;

class TestFormatSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        QTest::addColumn<QChar>("dateSeparator");
        // Qt's own C locale has a point for decimals and a comma for thousands, so this row is an
        // exception to taking the locale's characters.
        QTest::newRow("C locale gives Brazilian conventions")
                << QLocale::c() << QChar(',') << QChar('.') << QChar('/');
        QTest::newRow("pt-BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QChar(',')
                               << QChar('.') << QChar('/');
        QTest::newRow("en-US") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar('.')
                               << QChar(',') << QChar('/');
        QTest::newRow("de-DE") << QLocale(QLocale::German, QLocale::Germany) << QChar(',')
                               << QChar('.') << QChar('.');
    }
    void fromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        QFETCH(QChar, dateSeparator);
        const FormatSettings s = FormatSettings::fromLocale(locale);
        QCOMPARE(s.decimalSeparator, decimal);
        QCOMPARE(s.thousandSeparator, thousands);
        QCOMPARE(s.dateSeparator, dateSeparator);
        // The pattern is the same for each row, en-US included: the day stays first, and only the
        // separator follows the locale.
        QCOMPARE(s.shortDatePattern, QStringLiteral("dd/mm/yyyy"));
    }

    // The tests run under LC_ALL=C.UTF-8, so the module starts with Brazilian settings.
    void startsFromTheUserLocale()
    {
        QCOMPARE(FormatSettings::current(), FormatSettings::fromLocale(QLocale::system()));
        if (QLocale::system().language() == QLocale::C)
            QCOMPARE(FormatSettings::current(), FormatSettings::brazilian());
    }

    void testsCanPinTheSettings()
    {
        FormatSettings s;
        s.decimalSeparator = QLatin1Char('.');
        FormatSettings::setCurrent(s);
        QCOMPARE(FormatSettings::current().decimalSeparator, QChar('.'));
        FormatSettings::setCurrent(FormatSettings::brazilian());
        QCOMPARE(FormatSettings::current().decimalSeparator, QChar(','));
    }
};

QTEST_GUILESS_MAIN(TestFormatSettings)
#include "tst_formatsettings.moc"
