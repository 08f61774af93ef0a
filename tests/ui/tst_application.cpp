/*
 * Runs Qt Test cases on how Application deals with exceptions, with its instance pointer and with
 * the windows and objects handed to it. Throwing code goes through guard or connectGuarded, or
 * comes from a window event, and the outcome is read from a string list filled by a replaced
 * handler or from the texts kept by MessageRecorder. Cases that need an Application hold it as a
 * local, so it is gone again before the next case or data row starts.
 */
#include "Application.h"
#include "MessageRecorder.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace talqo::ui;

namespace {
// A window whose own event handlers throw, as a module window's handlers may.
class ThrowingWindow : public QWidget
{
public:
    // Wraps the dispatch in guard, so what showEvent throws is caught here and does not unwind
    // through Qt's event code. After a throw the assignment has not happened and false is
    // returned.
    bool event(QEvent *event) override
    {
        bool handled = false;
        Application::guard([&] { handled = QWidget::event(event); });
        return handled;
    }

protected:
    void showEvent(QShowEvent *) override { throw std::runtime_error("ORA-00942: show failed"); }
};

class DeferredProbe : public QObject
{
public:
    explicit DeferredProbe(bool *destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~DeferredProbe() override { *m_destroyed = true; }

private:
    // Belongs to the test, so the bool must still exist when the probe is deleted.
    bool *m_destroyed;
};
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guardRoutesExceptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QStringList>("handled");
        QTest::addColumn<QStringList>("boxes");
        // kind: 0 runtime_error, 1 Abort, 2 a thrown int, 3 nothing thrown
        QTest::newRow("error reaches the replaced handler")
                << 0 << true << QStringList{"ORA-01476: divisor is equal to zero"} << QStringList{};
        QTest::newRow("error without handler shows its raw message")
                << 0 << false << QStringList{} << QStringList{"ORA-01476: divisor is equal to zero"};
        QTest::newRow("silent abort reaches no handler") << 1 << true << QStringList{} << QStringList{};
        QTest::newRow("silent abort shows no box") << 1 << false << QStringList{} << QStringList{};
        QTest::newRow("a non-exception gets the default report")
                << 2 << true << QStringList{} << QStringList{"Exceção desconhecida."};
        QTest::newRow("no exception, nothing reported") << 3 << true << QStringList{} << QStringList{};
    }
    void guardRoutesExceptions()
    {
        QFETCH(int, kind);
        QFETCH(bool, replaced);
        QFETCH(QStringList, handled);
        QFETCH(QStringList, boxes);
        MessageRecorder recorder;
        Application app;
        QStringList seen;
        if (replaced)
            app.setExceptionHandler(
                    [&](const std::exception &e) { seen.append(Application::messageOf(e)); });
        // Kind 2 is no std::exception, so it cannot be passed to the replaced handler, whose
        // parameter is one. Of the four kinds, only 3 lets guard return true.
        const bool completed = Application::guard([&] {
            if (kind == 0)
                throw std::runtime_error("ORA-01476: divisor is equal to zero");
            if (kind == 1)
                throw Abort();
            if (kind == 2)
                throw 42;
        });
        QCOMPARE(completed, kind == 3);
        QCOMPARE(seen, handled);
        QCOMPARE(recorder.texts(), boxes);
    }

    void failingHandlerDoesNotEscape()
    {
        MessageRecorder recorder;
        Application app;
        app.setExceptionHandler([](const std::exception &) { throw std::runtime_error("lost"); });
        Application::guard([] { throw std::runtime_error("first"); });
        // Both texts come in one message, the original error first and the handler's own below it.
        QCOMPARE(recorder.texts(), QStringList{"first\nlost"});
    }

    void clickHandlerExceptionReachesHandler()
    {
        Application app;
        QStringList seen;
        app.setExceptionHandler([&](const std::exception &e) { seen.append(Application::messageOf(e)); });
        QPushButton button;
        // Both slots hang on one signal. The first throws and the second must still run, which the
        // counter shows, while its Abort adds nothing to the list.
        Application::connectGuarded(&button, &QPushButton::clicked, &button,
                                    [] { throw std::runtime_error("clicked"); });
        int withArgument = 0;
        Application::connectGuarded(&button, &QPushButton::clicked, &button,
                                    [&](bool) { ++withArgument; throw Abort(); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(seen, QStringList{"clicked"});
        QCOMPARE(withArgument, 1);
    }

    void showHandlerExceptionReachesHandler()
    {
        Application app;
        QStringList seen;
        app.setExceptionHandler([&](const std::exception &e) { seen.append(Application::messageOf(e)); });
        ThrowingWindow window;
        window.show();
        QCOMPARE(seen, QStringList{"ORA-00942: show failed"});
    }

    void instanceLivesWithTheObject()
    {
        QVERIFY(!Application::instance());
        {
            Application app;
            QCOMPARE(Application::instance(), &app);
        }
        QVERIFY(!Application::instance());
    }

    void ownedWindowsAreFreedWithTheApplication()
    {
        QPointer<QWidget> kept;
        QPointer<QWidget> freedEarlier;
        {
            Application app;
            kept = new QWidget;
            freedEarlier = new QWidget;
            app.adoptWindow(kept);
            app.adoptWindow(freedEarlier);
            // Deleting an adopted window directly takes it off the list, leaving 1 of 2, so the
            // application's end meets just the one still alive.
            delete freedEarlier.data();
            QCOMPARE(app.windows().size(), 1);
        }
        QVERIFY(kept.isNull());
    }

    void releaseLaterWaitsForPendingMessages()
    {
        bool destroyed = false;
        auto *probe = new DeferredProbe(&destroyed);
        Application::releaseLater(probe);
        // Still alive straight after the call; QTRY_VERIFY then runs the event loop, in which the
        // deletion takes place.
        QVERIFY(!destroyed);
        QTRY_VERIFY(destroyed);
    }

    void showModalReturnsWhenTheWindowCloses()
    {
        QWidget window;
        // Queued before showModal blocks, the timer fires while that call is running. Closing the
        // window there is what lets it return.
        QTimer::singleShot(0, &window, [&] {
            QVERIFY(window.isVisible());
            QCOMPARE(window.windowModality(), Qt::ApplicationModal);
            window.close();
        });
        Application::showModal(&window);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowModality(), Qt::NonModal);
    }
};

// Supplies main with a QApplication, which widgets need. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
