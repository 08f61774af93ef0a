/*
 * Drives the check box, radio group and date edit as both code and a user would, and compares
 * their state and change signals with what is expected. Signals are counted with QSignalSpy, so a
 * silent repeat shows up as well as a missing signal. The date cases first test the parsing of
 * text alone and then the same rules through typed keys, where an entry takes effect on Return.
 */
#include "CheckBox.h"
#include "DateEdit.h"
#include "RadioGroup.h"

#include <QSignalSpy>
#include <QTest>

using namespace talqo::ui;

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkBoxRaisesClickForCodeAndUser()
    {
        CheckBox box("Somente ativos");
        QSignalSpy spy(&box, &CheckBox::changed);
        box.setChecked(true);
        box.setChecked(true); // no change, no click
        box.show();
        // The click turns true back to false. With the repeated setChecked silent, two signals
        // remain: true, then false.
        QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    void radioGroupIndex()
    {
        RadioGroup group;
        group.setTitle("Formato");
        group.setItems({"Analítico", "Sintético"});
        QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);
        QCOMPARE(group.itemIndex(), -1);
        group.setItemIndex(1);
        QCOMPARE(group.itemIndex(), 1);
        group.setItemIndex(0);
        // The steps -1 to 1, 1 to 0 and 0 to -1 make three signals, and the last carries -1 for no
        // choice.
        group.setItemIndex(-1);
        QCOMPARE(group.itemIndex(), -1);
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(2).at(0).toInt(), -1);
        group.setItemIndex(7); // no such item: no change
        QCOMPARE(group.itemIndex(), -1);
    }

    void dateParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("whole date") << "05/03/2026" << QDate(2026, 3, 5);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        // Text that is not a complete, real date parses to a null QDate.
        QTest::newRow("impossible day") << "31/02/2026" << QDate();
        QTest::newRow("partial") << "05/03/20" << QDate();
        QTest::newRow("empty mask") << "//" << QDate();
    }
    void dateParse()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateEdit::parse(text), date);
    }

    void dateEditTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("a typed date is committed") << "15122026" << QDate(2026, 12, 15) << "15/12/2026";
        QTest::newRow("an impossible date goes back")
                << "31022026" << QDate(2026, 1, 1) << "01/01/2026";
        QTest::newRow("a partial date goes back") << "1512" << QDate(2026, 1, 1) << "01/01/2026";
    }
    void dateEditTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        DateEdit edit;
        edit.setDate(QDate(2026, 1, 1));
        edit.show();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        // The digits must start at the left end; the separators are not typed, so 15122026 becomes
        // 15/12/2026.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        // Return ends the entry. An impossible or partial date falls back to the 01/01/2026 set
        // above.
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.date(), date);
        QCOMPARE(edit.text(), text);
    }

    void dateEditMayBeEmpty()
    {
        DateEdit edit;
        edit.setDate(QDate(2026, 1, 1));
        QSignalSpy spy(&edit, &DateEdit::dateChanged);
        edit.show();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClick(&edit, Qt::Key_Return);
        QVERIFY(edit.isEmpty());
        QVERIFY(edit.date().isNull());
        // Emptying the field and pressing Return announce the change once between them.
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
