/*
 * Drives a lookup combo box through a query on a test database and checks that the box's key, its
 * shown text and the query's current row move together. CompanyList wires the chain: the query
 * feeds the data source, the source feeds the box, and opening the query fills the list. The tests
 * then choose a key by code, keyboard or mouse and watch closeUp, which belongs to the popup's
 * closing and must stay silent when the key changes without it.
 */
#include "DataSource.h"
#include "FormatSettings.h"
#include "LookupComboBox.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace talqo;
using namespace talqo::ui;

namespace {
// The company list of the query window: code 0 "< Todas >" and the permitted companies, in the
// order of the shown text.
struct CompanyList
{
    // The box is bound to its source and field names while the query is still closed; the open at
    // the end is what fills it. The order of the members matters too: they are destroyed in
    // reverse, so the box goes before the source, the source before the query and the query before
    // the database.
    CompanyList()
    {
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        db.run({"create table empresa (codigo_empresa number, razao_social varchar2(40))",
                "insert into empresa values (1, 'MATRIZ')", "insert into empresa values (2, 'FILIAL NORTE')",
                "insert into empresa values (3, 'FILIAL SUL')"});
        query.setDatabaseName("Data_Base");
        // to_char with '09' leaves a blank for the sign, giving ' 01 - MATRIZ'. A blank sorts
        // before '<', so the three companies take rows 0 to 2 and '< Todas >', though its code is
        // 0, comes last in row 3.
        query.setSql({"select codigo_empresa, to_char(codigo_empresa,'09')||' - '||razao_social razao_social",
                      "  from empresa", "union all select 0, '< Todas >' from dual", "order by 2"});
        source.setAllowsEditing(false);
        source.setDataSet(&query);
        box.setListSource(&source);
        box.setKeyField("CODIGO_EMPRESA");
        box.setListField("RAZAO_SOCIAL");
        query.open();
    }

    void show()
    {
        box.resize(300, 24);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }

    TestDatabase db;
    data::Query query;
    data::DataSource source;
    LookupComboBox box;
};
} // namespace

class TestLookupComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listShowsTheListField()
    {
        CompanyList list;
        QCOMPARE(list.box.count(), 4);
        QCOMPARE(list.box.itemText(0), QString(" 01 - MATRIZ"));
        QCOMPARE(list.box.itemText(3), QString("< Todas >"));
    }

    void setKeyValue_data()
    {
        QTest::addColumn<data::Variant>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("queryRow");
        QTest::newRow("a company") << data::Variant::fromDouble(2) << " 02 - FILIAL NORTE" << 1;
        QTest::newRow("all companies") << data::Variant::fromInteger(0) << "< Todas >" << 3;
        QTest::newRow("key given as text") << data::Variant::fromString("3") << " 03 - FILIAL SUL" << 2;
        // Opening leaves the query on row 0, so row 0 with an empty text means the cursor was not
        // moved.
        QTest::newRow("no such key: nothing chosen, cursor stays") << data::Variant::fromDouble(9) << "" << 0;
        QTest::newRow("text that is no number") << data::Variant::fromString("x") << "" << 0;
    }
    void setKeyValue()
    {
        QFETCH(data::Variant, key);
        QFETCH(QString, text);
        QFETCH(int, queryRow);
        CompanyList list;
        QSignalSpy changed(&list.box, &LookupComboBox::keyValueChanged);
        QSignalSpy closeUp(&list.box, &LookupComboBox::closeUp);
        list.box.setKeyValue(key);
        QCOMPARE(list.box.text(), text);
        QCOMPARE(list.query.currentRow(), queryRow);
        QCOMPARE(list.box.keyValue().isNull(), text.isEmpty());
        // The key reads back as the query's own value, so the text "3" must come out equal to the
        // number in the row found.
        if (!text.isEmpty())
            QCOMPARE(list.box.keyValue(), list.query.fieldByName("codigo_empresa")->value());
        // The change is announced once even when nothing matches and the key reads null.
        QCOMPARE(changed.count(), 1);
        QCoreApplication::processEvents(); // a queued signal would arrive now
        QCOMPARE(closeUp.count(), 0); // only the list's closing raises it
    }

    void keyIsSoughtAgainWhenTheListReopens()
    {
        CompanyList list;
        list.box.setKeyValue(data::Variant::fromDouble(3));
        // Closing empties the shown text, but the box remembers key 3. The re-open starts at row
        // 0, and the new search takes the query to row 2.
        list.query.close();
        QCOMPARE(list.box.text(), QString());
        list.query.open();
        QCOMPARE(list.box.text(), QString(" 03 - FILIAL SUL"));
        QCOMPARE(list.query.currentRow(), 2);
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(3));
    }

    void pickingFromTheListByKeyboardMovesTheQueryAndClosesUp()
    {
        CompanyList list;
        list.show();
        list.box.setKeyValue(data::Variant::fromDouble(1));
        QSignalSpy closeUp(&list.box, &LookupComboBox::closeUp);
        // Filled with the query's key at the moment of closeUp, which proves that the cursor was
        // moved before the signal and not after it.
        QList<data::Variant> keysAtCloseUp;
        connect(&list.box, &LookupComboBox::closeUp, this,
                [&] { keysAtCloseUp << list.query.fieldByName("CODIGO_EMPRESA")->value(); });

        QTest::keyClick(&list.box, Qt::Key_F4);
        QAbstractItemView *popup = list.box.view();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(closeUp.count(), 1);
        QVERIFY(!popup->isVisible());
        QCOMPARE(list.box.text(), QString(" 02 - FILIAL NORTE"));
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(2));
        QCOMPARE(keysAtCloseUp, QList<data::Variant>({data::Variant::fromDouble(2)})); // already current

        // Alt+Down opens as well; Esc closes without choosing, and the list still closes up.
        QTest::keyClick(&list.box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_COMPARE(closeUp.count(), 2);
        QVERIFY(!popup->isVisible());
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(2));
    }

    void pickingFromTheListByMouse()
    {
        CompanyList list;
        list.show();
        list.box.setKeyValue(data::Variant::fromDouble(0));
        QSignalSpy closeUp(&list.box, &LookupComboBox::closeUp);
        list.box.showPopup();
        QAbstractItemView *popup = list.box.view();
        QTRY_VERIFY(popup->isVisible());
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view itself. Row 2 is company 3; the box started on row 3.
        const QRect item = popup->visualRect(popup->model()->index(2, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_COMPARE(closeUp.count(), 1);
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(3));
        QCOMPARE(list.query.currentRow(), 2);
    }

    void typingSelectsWithoutOpening()
    {
        CompanyList list;
        list.show();
        list.box.setKeyValue(data::Variant::fromDouble(1));
        QSignalSpy closeUp(&list.box, &LookupComboBox::closeUp);
        // Only '< Todas >' begins with '<', as the other texts begin with a blank, so one key
        // picks it. Up then steps from row 3 to row 2, which is company 3.
        QTest::keyClicks(&list.box, "<");
        QCOMPARE(list.box.text(), QString("< Todas >"));
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(0));
        QCOMPARE(list.query.currentRow(), 3);
        QTest::keyClick(&list.box, Qt::Key_Up);
        QCOMPARE(list.box.keyValue(), data::Variant::fromDouble(3));
        QCoreApplication::processEvents(); // a queued signal would arrive now
        QCOMPARE(closeUp.count(), 0);
    }
};

QTEST_MAIN(TestLookupComboBox)
#include "tst_lookupcombobox.moc"
