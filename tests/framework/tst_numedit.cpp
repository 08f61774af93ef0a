/*
 * Checks the numeric edit box as a live widget: what it holds, what it paints and how it reacts to
 * focus, keys and clicks. The box has two renderings of a value, plain fixed text while it is
 * being edited and grouped text when it is not focused, and much of the suite is about switching
 * between them. Most focus tests use a small window with a second, ordinary line edit that serves
 * as the place to come from or go to. Painting is judged by grabbing images and measuring which
 * pixel columns hold text, with the line edit as reference.
 */
#include "SystemBeep.h"
#include "TNumEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talqo::framework;
using talqo::ui::SystemBeep;

namespace {
// With two focusable children, Tab leads from one to the other and wraps back, so either can be
// entered or left with a real key.
struct Window : QWidget
{
    Window()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setObjectName("NumEdit1");
        // Both boxes get the same width because the painting test compares pixel columns between
        // them; with different widths, right-aligned and centred text would not line up.
        edit->setFixedWidth(150);
        other->setFixedWidth(150);
    }
    TNumEdit *edit = new TNumEdit;
    QLineEdit *other = new QLineEdit;
};

// Columns [left, right] that hold ink (pixels unlike the background) inside the frame.
QPair<int, int> inkColumns(const QImage &image, const QColor &background)
{
    // The start values are the reverse of a real range. An image without ink returns left = width
    // and right = -1, which callers recognise by right being less than left.
    int left = image.width();
    int right = -1;
    // Skips 4 pixels on each side, so the frame is not taken for text.
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Lightness runs from 0 to 255. The margin of 60 leaves out faint smoothing at the
            // edges of the glyphs, which would otherwise widen the result.
            if (qAbs(c.lightness() - background.lightness()) > 60) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}
} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT
private:
    int m_beeps = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // A fixed font keeps text widths from following the desktop's settings; the pixel
        // comparisons depend on them.
        QApplication::setFont(QFont("Liberation Sans", 9));
        SystemBeep::setHook([this] { ++m_beeps; });
    }
    void init() { m_beeps = 0; }

    void defaults()
    {
        TNumEdit edit;
        QCOMPARE(edit.Alignment(), Qt::AlignRight);
        QCOMPARE(edit.Decimals(), 2);
        QCOMPARE(edit.MinValue(), 0.0);
        QCOMPARE(edit.MaxValue(), 0.0);
        QVERIFY(edit.ShowSeparator());
        // An untouched box is empty, not "0,00", yet its value reads as 0. The zero text appears
        // on entering, as enteringShowsFixedTextAllSelected checks.
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.Value(), 0.0);
    }

    void valueWritesFixedAndPaintsNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("painted");
        // The separator switch affects the painted form alone: text() is "1234,50" with it on or
        // off, while paintedText() is "1.234,50" or "1234,50".
        QTest::newRow("separator on") << 1234.5 << 2 << true << "1234,50" << "1.234,50";
        QTest::newRow("separator off") << 1234.5 << 2 << false << "1234,50" << "1234,50";
        QTest::newRow("no decimals") << 1234567.0 << 0 << true << "1234567" << "1.234.567";
        QTest::newRow("negative") << -9876.5 << 3 << true << "-9876,500" << "-9.876,500";
    }
    void valueWritesFixedAndPaintsNumber()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, separator);
        QFETCH(QString, text);
        QFETCH(QString, painted);
        TNumEdit edit;
        // Set ahead of the value, so that setValue writes the text with the row's number of
        // decimals straight away.
        edit.setDecimals(decimals);
        edit.setShowSeparator(separator);
        edit.setValue(value);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.paintedText(), painted);
        QCOMPARE(edit.Value(), value);
    }

    void decimalsRewriteTheText()
    {
        TNumEdit edit;
        edit.setValue(12.5);
        // Changing the decimals rewrites text that is already there: "12,50" becomes "12,500".
        // Going to 0 decimals then rounds the half up, giving "13", where rounding to the even
        // digit would give "12".
        edit.setDecimals(3);
        QCOMPARE(edit.text(), QString("12,500"));
        edit.setDecimals(0);
        QCOMPARE(edit.text(), QString("13"));
    }

    void enteringShowsFixedTextAllSelected_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty box, two decimals") << 2 << "" << "0,00";
        QTest::newRow("empty box, no decimals") << 0 << "" << "0";
        // The full stop and the letter are skipped and the comma is kept, so "1.2a3,4" reads as
        // 123.4 and is written back with two decimals as "123,40".
        QTest::newRow("typed text is normalised") << 2 << "1.2a3,4" << "123,40";
    }
    void enteringShowsFixedTextAllSelected()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Window w;
        w.edit->setDecimals(decimals);
        w.edit->setText(text);
        QSignalSpy entered(w.edit, &TNumEdit::OnEnter);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus is placed in the other box first, so that the box under test is entered by a
        // real Tab, which wraps around from the last child.
        w.other->setFocus();
        QTest::keyClick(w.other, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->text(), shown);
        QCOMPARE(w.edit->selectedText(), shown);
        QCOMPARE(entered.size(), 1);
    }

    void typingThroughRealKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        // Entering fills the empty box with "0,00" and selects it, so the first key, 1, replaces
        // all of it. The full stop is then taken as the decimal comma, giving "1234,5".
        QTest::newRow("digits replace the selection, full stop is the comma") << "1234.5" << "1234,5" << 0;
        QTest::newRow("letters beep") << "1x2" << "12" << 1;
        // After "1,23" both decimal places are used, so the 9 is refused with one beep and the
        // text stays.
        QTest::newRow("third decimal beeps") << "1,239" << "1,23" << 1;
        QTest::newRow("minus toggles") << "12-" << "-12" << 0;
        QTest::newRow("minus twice") << "12--" << "12" << 0;
    }
    void typingThroughRealKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.edit, keys);
        QCOMPARE(w.edit->text(), text);
        QCOMPARE(m_beeps, beeps);
    }

    void minusKeepsTheCaretAtTheDigit()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        w.edit->setText("12,50");
        // Position 2 lies between the 2 and the comma. The sign put in front moves the text by
        // one, so the caret has to go to 3 to stay at the same digit.
        w.edit->setCursorPosition(2);
        QTest::keyClick(w.edit, Qt::Key_Minus, Qt::NoModifier);
        QCOMPARE(w.edit->text(), QString("-12,50"));
        QCOMPARE(w.edit->cursorPosition(), 3);
        // The caret is now in front of the minus, where a digit is refused. The single beep
        // counted below belongs to this key, which also shows that the minus before it was silent.
        w.edit->setCursorPosition(0);
        QTest::keyClick(w.edit, Qt::Key_1);
        QCOMPARE(w.edit->text(), QString("-12,50"));
        QCOMPARE(m_beeps, 1);
    }

    void backspaceAndNavigationReachTheBox()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        w.edit->setText("12,34");
        // At the end of full decimals a digit would be refused; Backspace must still get through
        // and remove the 4.
        w.edit->setCursorPosition(5);
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QCOMPARE(w.edit->text(), QString("12,3"));
        QTest::keyClick(w.edit, Qt::Key_Home);
        QCOMPARE(w.edit->cursorPosition(), 0);
        QCOMPARE(m_beeps, 0);
    }

    void rangeCheckOnLeaving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<int>("outOfRange");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("exits");
        // The range is 1 to 10 with both ends included, so 10 may leave. Outside it the focus
        // stays and OnExit is not sent. A connected handler replaces the beep, so exactly one of
        // the two reacts.
        QTest::newRow("inside the range leaves") << "10" << true << false << 0 << 0 << 1;
        QTest::newRow("above the range calls the handler") << "11" << true << true << 1 << 0 << 0;
        QTest::newRow("above the range beeps without handler") << "11" << false << true << 0 << 1 << 0;
        QTest::newRow("below the range") << "0,5" << true << true << 1 << 0 << 0;
    }
    void rangeCheckOnLeaving()
    {
        QFETCH(QString, text);
        QFETCH(bool, handler);
        QFETCH(bool, stays);
        QFETCH(int, outOfRange);
        QFETCH(int, beeps);
        QFETCH(int, exits);
        Window w;
        w.edit->setMinValue(1);
        w.edit->setMaxValue(10);
        int calls = 0;
        if (handler)
            connect(w.edit, &TNumEdit::OnOutOfRange, w.edit, [&](TNumEdit *sender) {
                // QCOMPARE returns from the lambda when it fails, so a wrong sender also leaves
                // the call uncounted.
                QCOMPARE(sender, w.edit);
                ++calls;
            });
        QSignalSpy exited(w.edit, &TNumEdit::OnExit);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        // Written after the focus has arrived, because entering rewrites the text in fixed form.
        w.edit->setText(text);
        QTest::keyClick(w.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget() == w.edit, stays);
        // A refused box is left with its text selected, so the next digit typed replaces the bad
        // value.
        if (stays)
            QCOMPARE(w.edit->selectedText(), w.edit->text());
        QCOMPARE(calls, outOfRange);
        QCOMPARE(m_beeps, beeps);
        QCOMPARE(exited.size(), exits);
    }

    // Both bounds start at 0, and that pair means no range at all, not a range that admits just
    // zero. Hence -99999 can leave.
    void noRangeWhenBothBoundsAreZero()
    {
        Window w;
        QSignalSpy exited(w.edit, &TNumEdit::OnExit);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        w.edit->setText("-99999");
        QTest::keyClick(w.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.other);
        QCOMPARE(exited.size(), 1);
    }

    void firstClickSelectsAllSecondPlacesTheCaret()
    {
        Window w;
        w.edit->setValue(1234.5);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Makes sure the first click is the one that brings the focus. It selects the whole text
        // wherever it lands; the second click, near the right edge, finds the box already focused
        // and places the caret as usual.
        w.other->setFocus();
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(20, w.edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QString("1234,50"));
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(w.edit->width() - 12, w.edit->height() / 2));
        QVERIFY(!w.edit->hasSelectedText());
    }

    // Unfocused, the box paints its value formatted where a plain edit box would put that text.
    void paintsFormattedValueWhenUnfocused_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("right") << int(Qt::AlignRight);
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("centre") << int(Qt::AlignHCenter);
    }
    void paintsFormattedValueWhenUnfocused()
    {
        QFETCH(int, alignment);
        Window w;
        w.edit->setAlignment(Qt::Alignment(alignment));
        w.edit->setValue(1234.5);
        w.other->setAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
        // The reference box holds the grouped text literally, so both boxes should show the same
        // glyphs in the same place.
        w.other->setText("1.234,50");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.other->setFocus();
        QVERIFY(!w.edit->hasFocus());
        // With the focus taken from both boxes there is no caret in either image that could be
        // measured as ink.
        w.other->clearFocus();
        const QColor base = w.edit->palette().color(QPalette::Base);
        const auto painted = inkColumns(w.edit->grab().toImage(), base);
        const auto reference = inkColumns(w.other->grab().toImage(), base);
        // Guards the comparison below: two blank images would give equal ranges and pass it.
        QVERIFY(painted.second > painted.first);
        QVERIFY2(qAbs(painted.first - reference.first) <= 2 && qAbs(painted.second - reference.second) <= 2,
                 qPrintable(QString("painted %1..%2, plain box %3..%4")
                                    .arg(painted.first).arg(painted.second)
                                    .arg(reference.first).arg(reference.second)));
    }

    void focusedBoxShowsTheTypedText()
    {
        Window w;
        w.edit->setValue(1234.5);
        w.other->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w.other->setText("1234,50");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus(Qt::TabFocusReason);
        // The highlight of a selection would count as ink and stretch the measured range, so it is
        // removed and the caret is parked at the end of the text.
        w.edit->deselect();
        w.edit->end(false);
        const QColor base = w.edit->palette().color(QPalette::Base);
        const auto focused = inkColumns(w.edit->grab().toImage(), base);
        w.edit->clearFocus();
        const auto unfocused = inkColumns(w.edit->grab().toImage(), base);
        // The separator makes the painted text wider than the typed one.
        QVERIFY(unfocused.second - unfocused.first > focused.second - focused.first);
    }

    void disabledTextIsGrey()
    {
        TNumEdit edit;
        edit.setValue(8);
        edit.resize(120, 24);
        edit.setEnabled(false);
        const QImage image = edit.grab().toImage();
        const QColor grey = edit.palette().color(QPalette::Disabled, QPalette::Text);
        const QColor base = edit.palette().color(QPalette::Disabled, QPalette::Base);
        bool foundGrey = false;
        bool foundBlack = false;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x) {
                const QColor c = image.pixelColor(x, y);
                foundGrey |= c == grey;
                // Smoothed glyph edges lie between grey and the background, so grey is matched
                // exactly, while any pixel darker than 30 that is not the grey itself counts as
                // black text.
                foundBlack |= c.lightness() < 30 && c != grey;
            }
        // If the disabled text colour equalled the background, every empty pixel would count as
        // grey text and the next check would prove nothing.
        QVERIFY(grey != base);
        QVERIFY(foundGrey);
        QVERIFY(!foundBlack);
    }
};

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
