/*
 * Checks that choosing a language by number accepts 1 up to the number of names and falls back to
 * the first for anything else. Each data row runs on a fresh dispatcher that starts at language 1,
 * so a row that falls back leaves the language unchanged and must stay silent.
 */
#include "LanguageDispatcher.h"

#include <QSignalSpy>
#include <QTest>

using talqo::ui::LanguageDispatcher;

class TestLanguageDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void setActiveLanguage_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("name");
        QTest::newRow("3 is the third language") << 3 << 3 << "English";
        QTest::newRow("2 is the second") << 2 << 2 << "Spanish";
        QTest::newRow("0 is no language: the first") << 0 << 1 << "Portuguese";
        QTest::newRow("past the last: the first") << 4 << 1 << "Portuguese";
        QTest::newRow("negative: the first") << -1 << 1 << "Portuguese";
    }
    void setActiveLanguage()
    {
        QFETCH(int, requested);
        QFETCH(int, active);
        QFETCH(QString, name);
        // Languages count from 1: three names give the range 1 to 3, so 4, 0 and -1 all end at 1.
        LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
        QCOMPARE(dispatcher.activeLanguage(), 1);
        QSignalSpy changed(&dispatcher, &LanguageDispatcher::languageChanged);
        dispatcher.setActiveLanguage(requested);
        QCOMPARE(dispatcher.activeLanguage(), active);
        QCOMPARE(dispatcher.activeLanguageName(), name);
        // Announced only when the language changes.
        QCOMPARE(changed.size(), active == 1 ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestLanguageDispatcher)
#include "tst_languagedispatcher.moc"
