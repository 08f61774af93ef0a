/*
 * Checks the table model that shows a query's rows in a view: which field a column reads, how
 * values turn into text, alignment and check boxes, and how edits reach the query's cached rows.
 * The tests set the columns, connect the model to the fixture's data source and open the query,
 * upon which the model takes its rows. Closing or destroying the query must empty it again through
 * the same source. In several tests a model tester listens as well and fails the test when the
 * model breaks the rules that views rely on.
 */
#include "GridFixture.h"
#include "QueryTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace talqo;
using namespace talqo::ui;

namespace {
// A null caption leaves the column without one, and its header then shows the field name. An empty
// but non-null string counts as a caption and gives an empty header.
QueryTableModel::Column byName(const QString &field, const QString &caption = QString())
{
    QueryTableModel::Column column;
    column.fieldName = field;
    if (!caption.isNull())
        column.caption = caption;
    return column;
}
QueryTableModel::Column byPosition(int index)
{
    QueryTableModel::Column column;
    column.fieldIndex = index;
    return column;
}
} // namespace

class TestQueryTableModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldFollowTheQueryThroughOpenAndClose()
    {
        GridFixture fixture;
        QueryTableModel model;
        // The tester is attached while the model is still empty, so that it follows each later
        // change from setColumns on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({byName("CODIGO_PRODUTO"), byName("PESO")});
        model.setDataSource(&fixture.source);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        fixture.open();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), 2);
        fixture.query.close();
        QCOMPARE(model.rowCount(), 0);
        fixture.open(GridFixture::noRows());
        QCOMPARE(model.rowCount(), 0);
        // Open, close and open again make at least three resets; the bound leaves room for extra
        // ones.
        QVERIFY(resets.count() >= 3);
    }

    void cells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("alignment");
        // The weight is 1234.5: the display format adds the thousands point and pads to three
        // decimals after the Brazilian comma.
        QTest::newRow("weight through its display format") << 0 << "PESO" << "1.234,500" << int(Qt::AlignRight);
        QTest::newRow("number without format as FloatToStr") << 1 << "QUANTIDADE" << "41" << int(Qt::AlignRight);
        // Alignment follows the field and not the value, so an empty cell in a number column is
        // still right-aligned.
        QTest::newRow("null shows empty") << 3 << "PESO" << "" << int(Qt::AlignRight);
        QTest::newRow("date as the short date") << 4 << "DATA" << "14/12/2026" << int(Qt::AlignLeft);
        QTest::newRow("text as is") << 2 << "DESCRICAO_PRODUTO" << "Picanha" << int(Qt::AlignLeft);
    }
    void cells()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, display);
        QFETCH(int, alignment);
        GridFixture fixture;
        QueryTableModel model;
        model.setColumns({byName(field.toLower())}); // names match without regard to case
        model.setDataSource(&fixture.source);
        fixture.open();
        const QModelIndex index = model.index(row, 0);
        QCOMPARE(index.data().toString(), display);
        // The role may carry vertical bits as well; the mask leaves only the horizontal part for
        // the comparison.
        QCOMPARE(index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, alignment);
        QCOMPARE(index.data(QueryTableModel::QueryRowRole).toInt(), row);
        // ValueRole hands out the value without formatting, so it equals what the query itself
        // returns for that row and field.
        QCOMPARE(index.data(QueryTableModel::ValueRole).value<data::Variant>(),
                 fixture.query.value(row, fixture.query.fieldByName(field)->index()));
    }

    void indexesStayInsideTheTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("underACell"); // a table's cells have no children
        QTest::addColumn<bool>("valid");
        QTest::newRow("first cell") << 0 << 0 << false << true;
        // The table has five rows and two columns: row 4 and column 1 are the last, 5 and 2 the
        // first outside.
        QTest::newRow("last cell") << 4 << 1 << false << true;
        QTest::newRow("row before the first") << -1 << 0 << false << false;
        QTest::newRow("row after the last") << 5 << 0 << false << false;
        QTest::newRow("column before the first") << 0 << -1 << false << false;
        QTest::newRow("column after the last") << 0 << 2 << false << false;
        QTest::newRow("under a cell") << 0 << 0 << true << false;
    }
    void indexesStayInsideTheTable()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, underACell);
        QFETCH(bool, valid);
        GridFixture fixture;
        QueryTableModel model;
        model.setColumns({byName("CODIGO_PRODUTO"), byName("PESO")});
        model.setDataSource(&fixture.source);
        fixture.open();
        // With the first cell as parent the index must be invalid even for row 0 and column 0,
        // which are valid at the top level.
        const QModelIndex index = model.index(row, column, underACell ? model.index(0, 0) : QModelIndex());
        QCOMPARE(index.isValid(), valid);
        if (valid) {
            QCOMPARE(index.row(), row);
            QCOMPARE(index.column(), column);
            QCOMPARE(index.model(), &model);
        }
        // A closed query has no rows, so even the first cell is refused now.
        fixture.query.close();
        QVERIFY(!model.index(0, 0).isValid());
    }

    void shouldUpdateWhenTheDisplayFormatChanges()
    {
        GridFixture fixture;
        QueryTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({byName("CODIGO_PRODUTO"), byName("PESO")});
        model.setDataSource(&fixture.source);
        fixture.open();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The new format has to reach the model without a re-open. One signal covers rows 0 to 4
        // of column 1 and nothing else, so a view redraws just the weights. The format 0.0 has no
        // thousands mark, hence 1234,5.
        fixture.query.fieldByName("PESO")->setDisplayFormat("0.0");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 1));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(4, 1));
        QCOMPARE(model.index(0, 1).data().toString(), QString("1234,5"));
    }

    void shouldBindByPositionAndCaptionByFieldName()
    {
        GridFixture fixture;
        QueryTableModel model;
        QueryTableModel::Column captioned = byPosition(2);
        captioned.caption = QString("Descrição");
        captioned.headerAlignment = Qt::AlignCenter;
        QueryTableModel::Column emptyCaption = byPosition(0);
        emptyCaption.caption = QString("");
        // Positions count from 0: 1 is the product code, 2 its description, and 9 lies beyond the
        // statement. Columns that match no field keep their place, so the ones after them do not
        // shift.
        model.setColumns({byPosition(1), captioned, byPosition(9), emptyCaption, byName("NO_SUCH_FIELD")});
        model.setDataSource(&fixture.source);
        fixture.open();
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("CODIGO_PRODUTO"));
        QCOMPARE(model.index(0, 0).data().toString(), QString("P10"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Descrição"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.index(0, 1).data().toString(), QString("Alcatra"));
        // A position beyond the statement's columns and an unknown name read nothing.
        QCOMPARE(model.fieldIndexOf(2), -1);
        QVERIFY(!model.index(0, 2).data().isValid());
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString(""));
        QCOMPARE(model.fieldIndexOf(4), -1);
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QString("NO_SUCH_FIELD"));
    }

    void checkBoxToggleChangesTheCacheOnly()
    {
        GridFixture fixture;
        QueryTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QueryTableModel::Column sel = byName("SEL");
        sel.checkBox = true;
        sel.editable = true;
        model.setColumns({sel, byName("CODIGO_PRODUTO")});
        model.setDataSource(&fixture.source);
        fixture.open(GridFixture::withSel());
        const QModelIndex first = model.index(1, 0);
        QVERIFY(model.flags(first) & Qt::ItemIsUserCheckable);
        // Although the column is marked editable, ItemIsEditable stays off: the cell is changed
        // through CheckStateRole, and no text editor opens on it.
        QVERIFY(!(model.flags(first) & Qt::ItemIsEditable));
        QCOMPARE(first.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QVERIFY(!first.data().isValid()); // no text beside the box

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // A tick goes into the query's cached row as the number 1, and taking it away as 0.
        QVERIFY(model.setData(first, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(first.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(fixture.query.value(1, 0), data::Variant::fromDouble(1));
        QVERIFY(model.setData(first, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(fixture.query.value(1, 0), data::Variant::fromDouble(0));
        QVERIFY(model.setData(first, Qt::Checked, Qt::CheckStateRole));

        // Never written: the table has no SEL column at all, and a re-open starts unmarked again.
        fixture.query.close();
        fixture.query.open();
        // The row was left ticked before the close, so reading 0 now shows that the mark lived
        // only in the cache. The query is read directly because the index taken earlier does not
        // outlast the close.
        QCOMPARE(fixture.query.value(1, 0), data::Variant::fromDouble(0));
    }

    void editingNeedsAnEditableColumnAndASourceThatAllowsIt_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("sourceAllows");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("editable column, editing source") << true << true << true;
        QTest::newRow("read-only column") << false << true << false;
        QTest::newRow("lookup list source that allows no editing") << true << false << false;
    }
    void editingNeedsAnEditableColumnAndASourceThatAllowsIt()
    {
        QFETCH(bool, editable);
        QFETCH(bool, sourceAllows);
        QFETCH(bool, accepted);
        GridFixture fixture;
        fixture.source.setAllowsEditing(sourceAllows);
        QueryTableModel model;
        QueryTableModel::Column peso = byName("PESO");
        peso.editable = editable;
        model.setColumns({peso});
        model.setDataSource(&fixture.source);
        fixture.open();
        QCOMPARE(bool(model.flags(model.index(0, 0)) & Qt::ItemIsEditable), accepted);
        // The text is read with the Brazilian comma, so "7,5" becomes 7.5. A refused edit must
        // return false and also leave 1234.5 in the cache, where field 3 is PESO.
        QCOMPARE(model.setData(model.index(0, 0), QString("7,5")), accepted);
        QCOMPARE(fixture.query.value(0, 3), data::Variant::fromDouble(accepted ? 7.5 : 1234.5));
    }

    void textThatIsNoNumberIsRefused()
    {
        GridFixture fixture;
        QueryTableModel model;
        QueryTableModel::Column peso = byName("PESO");
        peso.editable = true;
        model.setColumns({peso});
        model.setDataSource(&fixture.source);
        fixture.open();
        // The edit text leaves out the thousands point and the padding that the display text
        // 1.234,500 has.
        QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(), QString("1234,5"));
        QVERIFY(!model.setData(model.index(0, 0), QString("abc")));
        QCOMPARE(fixture.query.value(0, 3), data::Variant::fromDouble(1234.5));
    }

    void replacedOrDestroyedQueryEmptiesTheModel()
    {
        GridFixture fixture;
        QueryTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({byName("CODIGO_PRODUTO")});
        model.setDataSource(&fixture.source);
        fixture.open();
        {
            // This query lives only inside the block, so the source still points to it when it is
            // destroyed. The model has to notice that and drop its one row instead of reading a
            // dead query.
            data::Query other;
            other.setDatabaseName("Data_Base");
            other.setSql({"select 'X' codigo_produto from dual"});
            other.open();
            fixture.source.setDataSet(&other);
            QCOMPARE(model.rowCount(), 1);
            QCOMPARE(model.index(0, 0).data().toString(), QString("X"));
        }
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestQueryTableModel)
#include "tst_querytablemodel.moc"
