/*
 * Checks that messages and the beep reach a replaceable hook and that the wait cursor lasts as
 * long as the object that set it. The hooks and the override cursor are shared by the whole
 * process, so each test has to leave them as it found them.
 */
#include "HourglassCursor.h"
#include "MessageRecorder.h"
#include "SystemBeep.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>

using namespace talqo::ui;

class TestMessageService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsIconTitleAndText_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedTitle");
        // A null title asks for the icon's own Portuguese title.
        QTest::newRow("error takes its own title") << int(MessageService::Icon::Error) << QString() << "Erro";
        QTest::newRow("warning takes its own title") << int(MessageService::Icon::Warning) << QString() << "Aviso";
        QTest::newRow("information takes its own title")
                << int(MessageService::Icon::Information) << QString() << "Informação";
        QTest::newRow("a given title wins") << int(MessageService::Icon::Error) << "Mensagem" << "Mensagem";
    }
    void recordsIconTitleAndText()
    {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, expectedTitle);
        MessageRecorder recorder;
        MessageService::show(MessageService::Icon(icon), "Data inicial maior que a final!", title);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(int(recorder.messages().first().icon), icon);
        QCOMPARE(recorder.messages().first().title, expectedTitle);
        QCOMPARE(recorder.messages().first().text, QString("Data inicial maior que a final!"));
    }

    void recorderRestoresThePreviousHook()
    {
        MessageRecorder outer;
        {
            // While inner lives it takes the messages, and its destructor must give the hook back
            // to outer. Comparing outer with exactly one text also proves that "inner" did not
            // reach it.
            MessageRecorder inner;
            MessageService::warning("inner");
            QCOMPARE(inner.texts(), QStringList{"inner"});
        }
        MessageService::warning("outer");
        QCOMPARE(outer.texts(), QStringList{"outer"});
    }

    void beepGoesThroughTheHook()
    {
        int beeps = 0;
        auto previous = SystemBeep::setHook([&] { ++beeps; });
        SystemBeep::beep();
        SystemBeep::beep();
        // The hook refers to the local beeps, and a failing QCOMPARE returns at once, so the old
        // hook is put back before the comparison.
        SystemBeep::setHook(previous);
        QCOMPARE(beeps, 2);
    }

    void hourglassIsRestoredOnEveryPath_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("normal end") << false;
        QTest::newRow("exception") << true;
    }
    void hourglassIsRestoredOnEveryPath()
    {
        QFETCH(bool, throws);
        // overrideCursor returns null while no override is set, so a cursor left over from the row
        // before would fail here.
        QVERIFY(!QApplication::overrideCursor());
        try {
            HourglassCursor hourglass;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            if (throws)
                throw std::runtime_error("database gone");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
