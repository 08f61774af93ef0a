/*
 * Checks how grid texts are read from the sections of an ini text and looked up by id, with the
 * caller's built-in text as the answer when no translation applies. Localizer::text is static and
 * goes through the active localizer, so each test builds its own and relies on its destructor to
 * clear that shared state.
 */
#include "Localizer.h"

#include <QTemporaryDir>
#include <QTest>

using namespace talqo::ui;

class TestLocalizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translate_data()
    {
        QTest::addColumn<bool>("activate");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inactive keeps the built-in text") << false << 1 << "GridNoData" << "<No data>";
        QTest::newRow("second language") << true << 1 << "GridNoData" << "<Sem dados>";
        QTest::newRow("first language") << true << 0 << "GridNoData" << "<Sin datos>";
        QTest::newRow("untranslated id keeps the built-in text") << true << 1 << "Other" << "<No data>";
        QTest::newRow("language out of range") << true << 5 << "GridNoData" << "<No data>";
        QTest::newRow("quoted value loses its quotes") << true << 1 << "GroupBy" << " Agrupar por ";
    }
    void translate()
    {
        QFETCH(bool, activate);
        QFETCH(int, language);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        Localizer localizer;
        // The sections differ in line ends, blanks around the equals sign and quotes, and both
        // must give clean keys and values. The quotes keep the outer blanks of " Agrupar por ",
        // which trimming would take away.
        localizer.loadText("; grid texts\n[Español]\nGridNoData=<Sin datos>\n\n"
                           "[Português (Brasil)]\r\nGridNoData = <Sem dados>\r\nGroupBy=\" Agrupar por \"\r\n");
        QCOMPARE(localizer.languages(), (QStringList{"Español", "Português (Brasil)"}));
        localizer.setLanguageIndex(language);
        localizer.setActive(activate);
        QCOMPARE(Localizer::text(id, "<No data>"), expected);
    }

    void missingFileLeavesItInactive()
    {
        Localizer localizer;
        QVERIFY(!localizer.loadFile("/nonexistent/traducaodevexpress.ini"));
        QVERIFY(!localizer.isActive());
        QCOMPARE(Localizer::text("GridNoData", "<No data>"), QString("<No data>"));
    }

    void latin1FileIsRead()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("traducaodevexpress.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // In Latin-1 the ã of Não is the single byte E3 followed by a plain o, which is not valid
        // UTF-8, so the text comes out right only if the reader takes the bytes as Latin-1.
        file.write(QString("[A]\n[B]\nGridNoData=<Não há dados>\n").toLatin1());
        file.close();
        Localizer localizer;
        QVERIFY(localizer.loadFile(file.fileName()));
        localizer.setLanguageIndex(1);
        localizer.setActive(true);
        QCOMPARE(localizer.translate("GridNoData", "x"), QString("<Não há dados>"));
    }

    void destroyedLocalizerIsNoLongerActive()
    {
        {
            Localizer localizer;
            localizer.setActive(true);
            QCOMPARE(Localizer::active(), &localizer);
        }
        QVERIFY(!Localizer::active());
    }
};

QTEST_MAIN(TestLocalizer)
#include "tst_localizer.moc"
