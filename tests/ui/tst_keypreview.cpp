/*
 * Tests a window-level key preview together with the rule that makes Enter act like Tab.
 * PreviewWindow installs a callback that records each key, then picks an action from the focused
 * widget's target: move to the next control, move to the next grid column, or leave the key alone.
 * The tests send keys to a shown, active window and check focus, text and the recorded keys. The
 * last one checks how widgets are classified without a window.
 */
#include "Application.h"
#include "EnterAsTab.h"
#include "KeyPreview.h"
#include "MessageRecorder.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

using namespace talqo::ui;

namespace {
// A window whose key preview applies the Enter-as-Tab rule and records what it previewed.
class PreviewWindow : public QWidget
{
public:
    PreviewWindow()
    {
        auto *layout = new QVBoxLayout(this);
        // The casts give the list one element type, which the loop needs. Adding the widgets to
        // the layout also makes the window their parent, and so their owner.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(grid)})
            layout->addWidget(w);
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        // Column 1 is hidden so that moving on from column 0 has something to skip.
        grid->setColumnHidden(1, true);
        // Needed because an undeclared item view counts as Ordinary, as targets() checks, and
        // Enter would then not move the column.
        EnterAsTab::setTarget(grid, EnterAsTab::Target::GridColumn);
        new KeyPreview(this, [this](QKeyEvent *event) {
            // Recorded before anything can throw or return, so the list shows each call of the
            // preview.
            previewed.append(event->key());
            if (throwOnKey)
                throw std::runtime_error("preview failed");
            if (!EnterAsTab::isEnter(event))
                return false;
            switch (EnterAsTab::targetOf(QApplication::focusWidget())) {
            case EnterAsTab::Target::NextControl:
                EnterAsTab::focusNextControl(this);
                // True consumes the key, so the edit never receives it.
                return true;
            case EnterAsTab::Target::GridColumn:
                EnterAsTab::moveToNextColumn(grid);
                // False although the column has moved: the key still goes on to the grid, and from
                // there to its parents.
                return false;
            case EnterAsTab::Target::Ordinary:
                break;
            }
            // Lets the key reach the focused widget, which is how the memo gets its line break.
            return false;
        });
    }

    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QTableView *grid = new QTableView;
    QStandardItemModel model;
    QList<int> previewed;
    bool throwOnKey = false;
};
} // namespace

class TestKeyPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterInAnEditMovesOnAndTypesNothing()
    {
        PreviewWindow window;
        window.show();
        // Focus settles only in an active window; without the wait focusWidget() could still be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.first->setFocus();
        QTest::keyClick(window.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.second);
        QCOMPARE(window.first->text(), QString());
        QCOMPARE(window.previewed, QList<int>{Qt::Key_Return});
    }

    void enterInAMemoStartsANewLine()
    {
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.memo->setFocus();
        QTest::keyClicks(window.memo, "a");
        QTest::keyClick(window.memo, Qt::Key_Return);
        QTest::keyClicks(window.memo, "b");
        QCOMPARE(QApplication::focusWidget(), window.memo);
        // The line break between the letters shows that Return reached the memo as ordinary input.
        QCOMPARE(window.memo->toPlainText(), QString("a\nb"));
    }

    void enterInAPlainGridMovesTheColumnAndWraps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Of columns 0, 1 and 2 only 0 and 2 are visible, so each is the other's successor.
        QTest::newRow("skips the hidden column") << 0 << 2;
        QTest::newRow("last column wraps to the first of the same row") << 2 << 0;
    }
    void enterInAPlainGridMovesTheColumnAndWraps()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.grid->setFocus();
        // Row 1 is the last of the two rows, so a wrap that also changed the row would show in the
        // comparison below.
        window.grid->setCurrentIndex(window.model.index(1, from));
        QTest::keyClick(window.grid, Qt::Key_Return);
        QCOMPARE(window.grid->currentIndex(), window.model.index(1, to));
        QCOMPARE(QApplication::focusWidget(), window.grid);
        // The key was previewed once, though the grid lets it travel on to its parents.
        QCOMPARE(window.previewed.size(), 1);
    }

    void exceptionInPreviewConsumesTheKeyAndIsReported()
    {
        MessageRecorder recorder;
        Application app;
        QStringList seen;
        app.setExceptionHandler([&](const std::exception &e) { seen.append(Application::messageOf(e)); });
        PreviewWindow window;
        // Makes the callback throw on every key, not just Enter, so a plain "x" is enough.
        window.throwOnKey = true;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.first->setFocus();
        QTest::keyClicks(window.first, "x");
        // An empty edit shows that the key was dropped after the exception, not passed on.
        QCOMPARE(window.first->text(), QString());
        QCOMPARE(seen, QStringList{"preview failed"});
    }

    void targets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("target");
        QTest::newRow("line edit") << "edit" << int(EnterAsTab::Target::NextControl);
        QTest::newRow("memo") << "memo" << int(EnterAsTab::Target::Ordinary);
        // The same widget class gets GridColumn in PreviewWindow, but only through setTarget().
        QTest::newRow("undeclared item view is a data grid") << "view" << int(EnterAsTab::Target::Ordinary);
    }
    void targets()
    {
        QFETCH(QString, kind);
        QFETCH(int, target);
        // Never shown or given a parent, so the pointer is the sole owner.
        std::unique_ptr<QWidget> w;
        if (kind == "edit")
            w.reset(new QLineEdit);
        else if (kind == "memo")
            w.reset(new QPlainTextEdit);
        else
            w.reset(new QTableView);
        QCOMPARE(int(EnterAsTab::targetOf(w.get())), target);
    }
};

QTEST_MAIN(TestKeyPreview)
#include "tst_keypreview.moc"
