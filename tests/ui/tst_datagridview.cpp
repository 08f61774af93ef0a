/*
 * Tests the data grid on query results: column binding, grouping, focus, selection, footer totals,
 * header bands, painting and results of thousands of rows. Most cases build an EntryGrid over five
 * rows or a LongGrid over a generated table, open the query, act through the view or through
 * simulated keys and clicks, and compare texts, row numbers or pixels. Row numbers given to and
 * returned by the view are query rows, whereas indexes of the tree's model also count group rows;
 * indexOfRow and the grouping model's mapToSource translate between the two.
 */
#include "DataGridView.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridDelegate.h"
#include "GridFixture.h"
#include "GridFooter.h"
#include "GridHeaderView.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "QueryTableModel.h"

#include "Connection.h"
#include "Statement.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <sqlite3.h>

using namespace talqo;
using namespace talqo::ui;

namespace {
// Compares colours channel by channel, with less room for red than for green and blue. Against
// (10, 36, 106), the colour (20, 50, 125) passes with differences of 10, 14 and 19, while a red of
// 23 is 13 away and fails.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

// The entry tab's banded grid, cut down: a band without caption over date, product and weight,
// a "Tara" band over quantity, and the active flag outside every band.
struct EntryGrid
{
    // Sets up columns and footer but leaves the query closed. Each test opens the fixture itself,
    // so it can choose whether that happens before or after the window is shown.
    EntryGrid()
    {
        // The five columns need 87 + 92 + 95 + 99 + 50 = 423 pixels, so they fit side by side
        // without scrolling sideways.
        view.resize(700, 300);
        view.setDataSource(&fixture.source);
        // The 270 given here is not the width the header ends up with:
        // bandHeadersSpanTheirVisibleColumns expects the sum of the columns, 87 + 92 + 95 = 274.
        GridBand *main = view.addBand(QString(), 270);
        GridBand *tara = view.addBand("Tara", 99);
        tara->setHeaderStyle({QFont("Liberation Sans", 10, QFont::Bold), Qt::white, QColor(58, 110, 165)});
        data = view.addColumn("cxGrid1DBBandedTableView1Data", "Data", "DATA", 87, main);
        produto = view.addColumn("cxGrid1DBBandedTableView1CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", 92, main);
        peso = view.addColumn("cxGrid1DBBandedTableView1PESO", "Peso", "PESO", 95, main);
        quantidade = view.addColumn("cxGrid1DBBandedTableView1QUANTIDADE", "Quantidade", "QUANTIDADE", 99, tara);
        ativo = view.addColumn("cxGrid1DBBandedTableView1ATIVO", "Ativo", "ATIVO", 50);
        for (GridColumn *column : view.columns())
            column->setHeaderAlignment(Qt::AlignCenter);
        // The pattern is written with a comma for thousands and a point for decimals, but the text
        // comes out in Brazilian form: 2733.875 reads 2.733,875 and an empty result reads 0,000.
        peso->setFooterSummary(FooterSummary::Kind::Sum, "##,###,##0.000");
        quantidade->setFooterSummary(FooterSummary::Kind::Sum, "0");
        view.setFooterVisible(true);
    }

    void show()
    {
        view.show();
        // Clicks, grabs and rectangles need a window that is really on screen, so wait until it is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // The products of the rows in display order.
    QStringList shownProducts() const
    {
        QStringList products;
        // displayedRows also lists rows inside closed groups, so this result does not change when
        // a group is collapsed.
        for (int row : view.displayedRows())
            products << view.displayText(row, produto);
        return products;
    }

    // Declared before the view, so it is built first and destroyed last. The view's data source
    // therefore outlives the view.
    GridFixture fixture;
    DataGridView view;
    // Handed out by addColumn in the constructor; the struct does not delete them.
    GridColumn *data, *produto, *peso, *quantidade, *ativo;
};
// A longer result: row i (from 0) holds N = i + 1, PESO = i + 1.5 and a date that changes every
// 500 rows (more than the grid repaints row by row), in that order, so that grouping by date
// keeps the query's order.
struct LongGrid
{
    // Fills the table first, shows the empty view and opens the query last. When the constructor
    // ends, the result is loaded into an exposed window.
    explicit LongGrid(int rows)
    {
        fixture.db.run({"create table longa (n number, peso number, data date)"});
        engine::Connection &connection = fixture.db.handle().connection();
        // Outside a transaction SQLite commits every insert by itself, which would make thousands
        // of rows slow to write.
        sqlite3_exec(connection.handle(), "BEGIN", nullptr, nullptr, nullptr);
        auto insert = connection.prepare("insert into longa values (:n, :peso, :data)");
        for (int i = 0; i < rows; ++i) {
            insert->bind("N", engine::Value::fromInteger(i + 1));
            insert->bind("PESO", engine::Value::fromReal(i + 1.5));
            // The division is between integers, so the date stays the same for 500 rows: i = 499
            // gives 46000 and i = 500 gives 46001. With 3000 rows there are six dates.
            insert->bind("DATA", engine::Value::fromDate(46000.0 + i / 500));
            insert->execute();
        }
        sqlite3_exec(connection.handle(), "COMMIT", nullptr, nullptr, nullptr);
        view.resize(400, 300);
        view.setDataSource(&fixture.source);
        n = view.addColumn("n", "N", "N", 80);
        peso = view.addColumn("peso", "Peso", "PESO", 120);
        data = view.addColumn("data", "Data", "DATA", 90);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Sorted this way, query row r holds N = r + 1 and PESO = r + 1.5, which lets the tests
        // work out an expected weight from the row number alone.
        fixture.open({"select n, peso, data from longa order by data, n"});
    }

    void groupByDate()
    {
        // Grouping alone may leave groups closed, and a row in a closed group has no place on
        // screen, so the groups are opened here too.
        data->setGroupIndex(0);
        view.expandAll();
    }

    GridFixture fixture;
    DataGridView view;
    GridColumn *n, *peso, *data;
};
} // namespace

class TestDataGridView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnsAreFoundByNameAndBoundByName()
    {
        EntryGrid grid;
        grid.fixture.open();
        QCOMPARE(grid.view.columnCount(), 5);
        // The name is given in capitals although the column was added in mixed case: the lookup
        // ignores case.
        QCOMPARE(grid.view.columnByName("CXGRID1DBBANDEDTABLEVIEW1PESO"), grid.peso);
        QCOMPARE(grid.view.columnByName("none"), nullptr);
        QCOMPARE(grid.peso->index(), 2);
        QCOMPARE(grid.peso->caption(), QString("Peso"));
        QCOMPARE(grid.peso->band(), grid.view.bands().at(0));
        QCOMPARE(grid.view.bands().at(0)->columns(), QList<GridColumn *>({grid.data, grid.produto, grid.peso}));
        QCOMPARE(grid.peso->field(), grid.fixture.query.fieldByName("PESO"));
        QCOMPARE(grid.view.header()->sectionSize(2), 95);
        QCOMPARE(grid.view.tableModel()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QCOMPARE(grid.view.displayText(0, grid.peso), QString("1.234,500"));
        // The stored value keeps its number, 1234.5, while displayText above gives it formatted. A
        // row past the end, here 99 of five rows, gives an empty Variant.
        QCOMPARE(grid.view.value(0, grid.peso), data::Variant::fromDouble(1234.5));
        QCOMPARE(grid.view.value(99, grid.peso), data::Variant());
    }

    void columnBoundByPositionTakesTheFieldNameAsCaption()
    {
        GridFixture fixture;
        DataGridView view;
        view.setDataSource(&fixture.source);
        GridColumn *column = view.addColumn("cxGrid1DBTableView1Column2");
        // Created with a name alone, the column has neither field nor caption yet. Position 2,
        // counted from 0, picks the field once the query opens, and that field's name then serves
        // as the caption.
        column->setFieldIndex(2);
        fixture.open();
        QCOMPARE(column->caption(), QString("DESCRICAO_PRODUTO"));
        QCOMPARE(view.displayText(2, column), QString("Picanha"));
        // A caption set to an empty string counts as set and stays empty; it does not bring the
        // field name back.
        column->setCaption("");
        QCOMPARE(column->caption(), QString(""));
    }

    void hiddenColumnsAreNotShown()
    {
        EntryGrid grid;
        grid.fixture.open();
        // Columns take their section in the order they were added, so the date column is section 0
        // and the product column section 1.
        grid.data->setVisible(false);
        QVERIFY(grid.view.treeView()->isColumnHidden(0));
        QVERIFY(!grid.view.treeView()->isColumnHidden(1));
        grid.data->setVisible(true);
        QVERIFY(!grid.view.treeView()->isColumnHidden(0));
    }

    void groupingByDateHidesTheColumnAndExpandsAll()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        grid.data->setVisible(false);
        // Group level 0 turns the five rows into three top-level rows, one for each date. The rows
        // themselves become children of these.
        grid.data->setGroupIndex(0);
        grid.view.expandAll();
        GridTreeView *tree = grid.view.treeView();
        QCOMPARE(tree->model()->rowCount(), 3);
        for (int g = 0; g < 3; ++g)
            QVERIFY(tree->isExpanded(tree->model()->index(g, 0)));
        // A group's caption is the column caption, a colon between blanks, and the formatted
        // value. Other tests cut the date out of it at that separator.
        QCOMPARE(tree->model()->index(1, 0).data().toString(), QString("Data : 15/12/2026"));
        QVERIFY(tree->isColumnHidden(0));
        // The group row is a bar across the shown columns, its caption drawn although the date
        // column is hidden.
        const QImage image = tree->viewport()->grab().toImage();
        // Taken from column 1, since column 0 is the hidden date column.
        const QRect groupRow = tree->visualRect(tree->model()->index(1, 1));
        // Three pixels inside the right end of the last column, well away from the caption, so the
        // bar's own colour is found there.
        QCOMPARE(image.pixelColor(tree->header()->length() - 3, groupRow.center().y()), QColor(0xE8, 0xEE, 0xF7));
        // Counts the pixels on the row's middle line that differ from the bar colour. An undrawn
        // caption would leave the count at 0; a few letters bring it above 5.
        int captionPixels = 0;
        for (int x = 20; x < 160; ++x)
            captionPixels += image.pixelColor(x, groupRow.center().y()) != QColor(0xE8, 0xEE, 0xF7);
        QVERIFY(captionPixels > 5);

        // A click on the expand sign collapses the group.
        auto *gridTree = static_cast<GridTreeView *>(tree);
        const QModelIndex group = tree->model()->index(1, 0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, gridTree->expandSignRect(group).center());
        QVERIFY(!tree->isExpanded(group));
        QCOMPARE(grid.shownProducts(), QStringList({"P40", "P10", "P20", "P10", "P30"})); // still listed
        tree->expand(group);
        QCOMPARE(grid.shownProducts(), QStringList({"P40", "P10", "P20", "P10", "P30"}));

        // Visible again but still grouped: the column stays out of the columns.
        grid.data->setVisible(true);
        QVERIFY(tree->isColumnHidden(0));
        // A group level of -1 ends the grouping. The column returns, the five rows are top-level
        // again, and they stand in the query's order and no longer by date.
        grid.data->setGroupIndex(-1);
        QVERIFY(!tree->isColumnHidden(0));
        QCOMPARE(tree->model()->rowCount(), 5);
        QCOMPARE(grid.shownProducts(), QStringList({"P10", "P10", "P20", "P30", "P40"}));
    }

    void rowsShownFollowTheGroupsOpened_data()
    {
        QTest::addColumn<QStringList>("expanded"); // the dates of the groups opened
        QTest::addColumn<QStringList>("shown");    // the rows from the top, a group by its date
        // The fixture has one row on the 14th, P40, and two on each of the next days. The shown
        // rows are thus the three groups plus the rows of those opened, at most 3 + 5 = 8.
        QTest::newRow("all closed") << QStringList() << QStringList({"14/12/2026", "15/12/2026", "16/12/2026"});
        QTest::newRow("all open")
                << QStringList({"14/12/2026", "15/12/2026", "16/12/2026"})
                << QStringList({"14/12/2026", "P40", "15/12/2026", "P10", "P20", "16/12/2026", "P10", "P30"});
        QTest::newRow("the middle one closed")
                << QStringList({"14/12/2026", "16/12/2026"})
                << QStringList({"14/12/2026", "P40", "15/12/2026", "16/12/2026", "P10", "P30"});
        QTest::newRow("the last one open")
                << QStringList({"16/12/2026"})
                << QStringList({"14/12/2026", "15/12/2026", "16/12/2026", "P10", "P30"});
    }
    void rowsShownFollowTheGroupsOpened()
    {
        QFETCH(QStringList, expanded);
        QFETCH(QStringList, shown);
        EntryGrid grid;
        // Taller than the default so that up to eight rows fit: the loop below reads just what
        // lies within the viewport.
        grid.view.resize(700, 400);
        grid.show();
        grid.fixture.open();
        grid.data->setGroupIndex(0);
        GridTreeView *tree = grid.view.treeView();
        tree->collapseAll(); // the focused row's group was opened to show it
        QAbstractItemModel *model = tree->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            // The part after the separator is the date: "Data : 15/12/2026" gives 15/12/2026, the
            // form used in the data rows.
            if (expanded.contains(group.data().toString().section(" : ", 1)))
                tree->expand(group);
        }
        QCOMPARE(tree->shownRowCount(), shown.size());

        // Row by row from the top, as a click finds them, each where its rectangle says.
        const int rowHeight = tree->rowHeight();
        QStringList found;
        // Probes the middle of each row. With a height of 20 the points are 10, 30, 50 and the
        // expected tops 0, 20, 40. The first point below the last row finds no index and ends the
        // loop.
        for (int y = rowHeight / 2; y < tree->viewport()->height(); y += rowHeight) {
            const QModelIndex index = tree->indexAt(QPoint(10, y));
            if (!index.isValid())
                break;
            QCOMPARE(tree->visualRect(index).top(), y - rowHeight / 2);
            // A group row has no query row behind it, so it is recorded by its date. A data row is
            // mapped back to its query row and recorded by its product.
            found << (grid.view.groupingModel()->isGroupRow(index)
                              ? index.siblingAtColumn(0).data().toString().section(" : ", 1)
                              : grid.view.displayText(grid.view.groupingModel()->mapToSource(index).row(),
                                                      grid.produto));
        }
        QCOMPARE(found, shown);
        // A row of a closed group has no place on screen.
        const QModelIndex cupim = grid.view.indexOfRow(4, 1);
        QCOMPARE(tree->visualRect(cupim).isEmpty(), !expanded.contains("14/12/2026"));
    }

    void keysOpenCloseAndSelectAcrossGroups_data()
    {
        using Keys = QList<QKeyCombination>;
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<int>("focusedFirst"); // a query row; -1: the group of 15/12/2026
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("focused");     // the query row focused after, or a group's date
        QTest::addColumn<bool>("middleOpen");     // the group of 15/12/2026
        QTest::addColumn<QList<int>>("selected"); // query rows in display order
        // From the top the open tree reads: 14/12, row 4, 15/12, rows 0 and 2, 16/12, rows 1 and
        // 3. The expected focus and selection of the cases below follow from this order.
        QTest::newRow("left closes the group") << false << -1 << Keys {Qt::Key_Left} << "15/12/2026" << false
                                               << QList<int>();
        QTest::newRow("left then right opens it again")
                << false << -1 << Keys {Qt::Key_Left, Qt::Key_Right} << "15/12/2026" << true << QList<int>();
        QTest::newRow("minus closes") << false << -1 << Keys {Qt::Key_Minus} << "15/12/2026" << false
                                      << QList<int>();
        QTest::newRow("minus then plus opens it again")
                << false << -1 << Keys {Qt::Key_Minus, Qt::Key_Plus} << "15/12/2026" << true << QList<int>();
        // Once the group is closed, its rows 0 and 2 are passed over and Down lands on the next
        // group row.
        QTest::newRow("down from a closed group to the next group")
                << false << -1 << Keys {Qt::Key_Left, Qt::Key_Down} << "16/12/2026" << false << QList<int>();
        QTest::newRow("down into an open group")
                << false << -1 << Keys {Qt::Key_Down} << "0" << true << QList<int>({0});
        // Starting on row 4, the three steps reach the group of 15/12, row 0 and row 2. The group
        // row in between adds nothing to the selection, which leaves 4, 0, 2.
        QTest::newRow("shift+down over a group row, multi-select")
                << true << 4 << Keys {Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Down}
                << "2" << true << QList<int>({4, 0, 2});
        QTest::newRow("shift+end, multi-select")
                << true << 2 << Keys {Qt::SHIFT | Qt::Key_End} << "3" << true << QList<int>({2, 1, 3});
        // Selecting everything leaves the focus on row 2. The rows come back in display order, by
        // date, and not by query row number.
        QTest::newRow("ctrl+a, multi-select")
                << true << 2 << Keys {Qt::CTRL | Qt::Key_A} << "2" << true << QList<int>({4, 0, 2, 1, 3});
        QTest::newRow("ctrl+a, single select")
                << false << 2 << Keys {Qt::CTRL | Qt::Key_A} << "2" << true << QList<int>({2});
    }
    void keysOpenCloseAndSelectAcrossGroups()
    {
        QFETCH(bool, multiSelect);
        QFETCH(int, focusedFirst);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, focused);
        QFETCH(bool, middleOpen);
        QFETCH(QList<int>, selected);
        EntryGrid grid;
        grid.view.resize(700, 400);
        grid.show();
        grid.fixture.open();
        grid.data->setGroupIndex(0);
        grid.view.expandAll();
        grid.view.setMultiSelect(multiSelect);
        GridTreeView *tree = grid.view.treeView();
        const QModelIndex middle = tree->model()->index(1, 0);
        // A group row has no query row number to pass to setFocusedRow, so it is made current
        // through the tree.
        if (focusedFirst < 0)
            tree->setCurrentIndex(middle);
        else
            grid.view.setFocusedRow(focusedFirst);
        tree->setFocus();
        for (QKeyCombination key : keys)
            QTest::keyClick(tree, key.key(), key.keyboardModifiers());
        const QModelIndex current = tree->currentIndex();
        // Focus is compared as text so that one data column can hold either a group's date or a
        // query row number.
        QCOMPARE(grid.view.groupingModel()->isGroupRow(current)
                         ? current.siblingAtColumn(0).data().toString().section(" : ", 1)
                         : QString::number(grid.view.focusedRow()),
                 focused);
        QCOMPARE(tree->isExpanded(middle), middleOpen);
        QCOMPARE(grid.view.selectedRows(), selected);
    }

    void doubleClickOnAGroupRowOpensAndClosesIt()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        grid.data->setGroupIndex(0);
        GridTreeView *tree = grid.view.treeView();
        tree->collapseAll(); // the focused row's group was opened to show it
        const QModelIndex group = tree->model()->index(1, 0);
        // The middle of column 2 lies on the caption bar, away from the expand sign, so that the
        // row and not the sign takes the double click.
        const QPoint caption = tree->visualRect(group.siblingAtColumn(2)).center();
        QSignalSpy doubleClicks(&grid.view, &DataGridView::doubleClicked);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, caption);
        QVERIFY(tree->isExpanded(group));
        // Three groups plus the two rows of 15/12/2026 make five; closing the group brings it back
        // to three.
        QCOMPARE(tree->shownRowCount(), 5);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, caption);
        QVERIFY(!tree->isExpanded(group));
        QCOMPARE(tree->shownRowCount(), 3);
        // Opening or closing the group does not swallow the event: the view still reports both
        // double clicks.
        QCOMPARE(doubleClicks.count(), 2);
    }

    void typingFindsTheNextRowStartingWithIt_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("focused");
        // From row 0 the search passes P10 and P20 and stops at P30 in row 3. Without a match the
        // focus stays on row 0.
        QTest::newRow("flat: the start of a product") << false << "P3" << 3;
        QTest::newRow("flat: nothing starts with it") << false << "X" << 0;
        QTest::newRow("grouped: inside the groups") << true << "P3" << 3;
    }
    void typingFindsTheNextRowStartingWithIt()
    {
        QFETCH(bool, grouped);
        QFETCH(QString, typed);
        QFETCH(int, focused);
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        if (grouped) {
            grid.data->setGroupIndex(0);
            grid.view.expandAll();
        }
        grid.view.setFocusedRow(0);
        GridTreeView *tree = grid.view.treeView();
        // setFocusedRow names just a row. Qt's keyboard search matches text in the column of the
        // current index, so the product cell is made current as well.
        tree->setCurrentIndex(grid.view.indexOfRow(0, 1)); // the product column
        tree->keyboardSearch(typed);
        QCOMPARE(grid.view.focusedRow(), focused);
    }

    void groupingSurvivesAReopen()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        grid.data->setGroupIndex(0);
        // The second open replaces the result while the grouping is in force. The new rows must be
        // grouped again by the same column, which stays hidden.
        grid.fixture.open(); // a new search
        QCOMPARE(grid.view.treeView()->model()->rowCount(), 3);
        QVERIFY(grid.view.groupingModel()->isGroupRow(grid.view.treeView()->model()->index(2, 0)));
        QVERIFY(grid.view.treeView()->isColumnHidden(0));
    }

    void focusedRowAndQueryCursorMoveTogether()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        QCOMPARE(grid.view.focusedRow(), 0);
        // Attached after the open has already focused row 0, so the count of 1 below stems from
        // locate alone.
        QSignalSpy focused(&grid.view, &DataGridView::focusedRowChanged);

        // The cursor put on a product focuses its row.
        QVERIFY(grid.fixture.query.locate("CODIGO_PRODUTO", data::Variant::fromString("P30")));
        QCOMPARE(grid.view.focusedRow(), 3);
        QCOMPARE(grid.view.selectedRows(), QList<int>({3}));
        QCOMPARE(focused.count(), 1);

        // A row focused from the keyboard moves the cursor.
        grid.view.treeView()->setFocus();
        QTest::keyClick(grid.view.treeView(), Qt::Key_Down);
        QCOMPARE(grid.view.focusedRow(), 4);
        QCOMPARE(grid.fixture.query.currentRow(), 4);
        QCOMPARE(grid.fixture.query.fieldByName("CODIGO_PRODUTO")->asString(), QString("P40"));

        // And inside groups as well.
        grid.data->setGroupIndex(0);
        grid.view.expandAll();
        QCOMPARE(grid.view.focusedRow(), 4);
        // The argument is the query row and not a place in the tree: row 2 stands second under
        // 15/12/2026, yet the cursor must go to 2.
        grid.view.setFocusedRow(2);
        QCOMPARE(grid.fixture.query.currentRow(), 2);
    }

    void searchReadsTheProductOfEachSelectedRow_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("flat") << false;
        QTest::newRow("grouped by date, groups expanded") << true;
    }
    void searchReadsTheProductOfEachSelectedRow()
    {
        QFETCH(bool, grouped);
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        if (grouped) {
            grid.data->setGroupIndex(0);
            grid.view.expandAll();
        }
        grid.view.setFocusedRow(2);
        QStringList products;
        for (int row : grid.view.selectedRows())
            products << grid.view.value(row, grid.produto).toString();
        QCOMPARE(products, QStringList({"P20"}));

        // Several rows: ctrl-clicks in a multi-select grid, listed in display order.
        grid.view.setMultiSelect(true);
        GridTreeView *tree = grid.view.treeView();
        for (int row : {4, 0}) {
            const QRect rect = tree->visualRect(grid.view.indexOfRow(row, 1));
            // An empty rectangle would mean that the row has no place on screen, and a click at
            // its centre would hit something else.
            QVERIFY(!rect.isEmpty());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        }
        products.clear();
        for (int row : grid.view.selectedRows())
            products << grid.view.value(row, grid.produto).toString();
        // The order in which rows were clicked does not matter. Flat, rows 0, 2 and 4 give P10,
        // P20, P40; by date, row 4 comes first and gives P40, P10, P20.
        QCOMPARE(products, grouped ? QStringList({"P40", "P10", "P20"}) : QStringList({"P10", "P20", "P40"}));
        QCOMPARE(grid.view.selectedRowCount(), 3);
    }

    void groupRowsContributeNoSelectedRow()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        grid.data->setGroupIndex(0);
        GridTreeView *tree = grid.view.treeView();
        // The index at 0, 0 is the first group and not query row 0. With a group row current the
        // view has no focused row and no selected one.
        tree->setCurrentIndex(tree->model()->index(0, 0));
        QCOMPARE(grid.view.focusedRow(), -1);
        QCOMPARE(grid.view.selectedRows(), QList<int>());
    }

    void footerSumsWithFormats()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        QCOMPARE(grid.view.footerText(grid.peso), QString("2.733,875"));
        QCOMPARE(grid.view.footerText(grid.quantidade), QString("123"));
        // A column without a summary has an empty footer text, not a zero.
        QCOMPARE(grid.view.footerText(grid.produto), QString());
        // The cell under its column.
        const QRect cell = grid.view.footer()->cellRect(grid.peso->index());
        const QRect header = grid.view.header()->geometry();
        QCOMPARE(cell.width(), 95);
        // Footer and header each have coordinates of their own, so both left edges are mapped to
        // the view before they are compared.
        QCOMPARE(grid.view.footer()->mapTo(&grid.view, cell.topLeft()).x(),
                 grid.view.header()->mapTo(&grid.view, QPoint(grid.view.header()->sectionViewportPosition(2), 0)).x());
        Q_UNUSED(header);
        // A cached change counts at once.
        grid.fixture.query.setCachedValue(3, "PESO", data::Variant::fromDouble(1));
        QCOMPARE(grid.view.footerText(grid.peso), QString("2.734,875"));
    }

    void emptyResultShowsAnEmptyGridWithZeroTotals()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open(GridFixture::noRows());
        QCOMPARE(grid.view.treeView()->model()->rowCount(), 0);
        // The sum over no rows is zero and still goes through each column's format: three decimals
        // for the weight, none for the quantity.
        QCOMPARE(grid.view.footerText(grid.peso), QString("0,000"));
        QCOMPARE(grid.view.footerText(grid.quantidade), QString("0"));
        QCOMPARE(grid.view.focusedRow(), -1);
        QCOMPARE(grid.view.selectedRows(), QList<int>());
        // With no rows there is no value to group by, so not even a group row may appear.
        grid.data->setGroupIndex(0);
        grid.view.expandAll();
        QCOMPARE(grid.view.treeView()->model()->rowCount(), 0);
    }

    void bandHeadersSpanTheirVisibleColumns()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        GridHeaderView *header = grid.view.header();
        QVERIFY(header->bandHeight() > 0);
        // The qualified call asks the base class for the plain header height and goes round an
        // override in GridHeaderView. The band row is added on top of that.
        QCOMPARE(header->height(), header->bandHeight() + header->QHeaderView::sizeHint().height());
        QCOMPARE(header->bandRect(0).width(), 87 + 92 + 95);
        QCOMPARE(header->bandRect(1).left(), 87 + 92 + 95);
        QCOMPARE(header->bandRect(1).width(), 99);
        grid.data->setVisible(false);
        // A hidden column takes its width out of its band: 274 - 87 = 187.
        QCOMPARE(header->bandRect(0).width(), 92 + 95);
        // Quantity is the one column of the second band, so hiding it leaves the band nothing to
        // span.
        grid.quantidade->setVisible(false);
        QVERIFY(header->bandRect(1).isEmpty());

        // The band row takes no clicks; the captions below do.
        QSignalSpy titles(&grid.view, &DataGridView::titleClicked);
        // With the date column hidden, product covers x from 0 to 91 and weight from 92 to 186, so
        // x = 120 is over the weight. Halfway down the band row the click must have no effect.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(120, header->bandHeight() / 2));
        QCOMPARE(titles.count(), 0);
        // The same x four pixels above the lower edge falls on the caption, and the signal names
        // the weight column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(120, header->height() - 4));
        QCOMPARE(titles.count(), 1);
        QCOMPARE(titles.at(0).at(0).value<GridColumn *>(), grid.peso);
    }

    void bandStyleIsPainted()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        const QImage image = grid.view.header()->viewport()->grab().toImage();
        const QRect tara = grid.view.header()->bandRect(1);
        // A point close to the band's top left corner shows the background colour that EntryGrid
        // gave the Tara band.
        QCOMPARE(image.pixelColor(tara.left() + 3, 3), QColor(58, 110, 165));
    }

    void checkBoxColumnTogglesTheCachedValueByMouseAndSpace()
    {
        GridFixture fixture;
        DataGridView view;
        view.resize(500, 300);
        view.setDataSource(&fixture.source);
        GridColumn *sel = view.addColumn("grdColunSelecionado", "", "SEL", 41);
        // The two texts are the values for ticked and unticked. They are written to the query's
        // cached value, where they arrive as the numbers 1 and 0.
        sel->setCheckBox(true, "1", "0");
        sel->setEditable(true);
        view.addColumn("cxGrid1DBTableView1Column2", "Produto", "CODIGO_PRODUTO", 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fixture.open(GridFixture::withSel());

        GridTreeView *tree = view.treeView();
        QStyleOptionViewItem option;
        option.initFrom(tree);
        // The delegate works out where the box sits inside the rectangle it is given, so the
        // option has to carry the cell's own rectangle.
        option.rect = tree->visualRect(view.indexOfRow(1, 0));
        const QRect box = static_cast<GridDelegate *>(tree->itemDelegate())->checkRect(option);
        // Clicking the same box twice must go there and back: 1 after the first click, 0 after the
        // second.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(fixture.query.value(1, 0), data::Variant::fromDouble(1));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(fixture.query.value(1, 0), data::Variant::fromDouble(0));

        tree->setFocus();
        view.setFocusedRow(3);
        // Space acts on the current cell, so after the row is focused its check box column is made
        // current too.
        tree->setCurrentIndex(view.indexOfRow(3, 0));
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(fixture.query.value(3, 0), data::Variant::fromDouble(1));
        QCOMPARE(view.value(3, sel).toString(), QString("1"));
    }

    void customDrawHookSeesTheRowAndPaintsItsColours()
    {
        EntryGrid grid;
        // The rule below reads this column's text while it is hidden, which works because a hidden
        // column keeps its field.
        grid.ativo->setVisible(false);
        // The lookup rule: the focused row white on navy, inactive rows red, the others black.
        struct Call
        {
            int row;
            QString column;
            QString text;
            bool focused;
        };
        QList<Call> calls;
        grid.view.setCustomDrawCell([&](GridCellStyle &style) {
            calls.append({style.row, style.column->name(), style.text, style.focused});
            if (style.focused) {
                style.textColor = Qt::white;
                style.backgroundColor = QColor(10, 36, 106);
            } else {
                const bool active = style.view->displayText(style.row, grid.ativo) == "1";
                style.textColor = active ? Qt::black : Qt::red;
                style.backgroundColor = active ? Qt::white : QColor(255, 230, 230);
            }
        });
        grid.show();
        grid.fixture.open();
        // Grabbing the viewport paints it, which calls the hook for the cells in sight, and gives
        // the image whose pixels are checked below.
        const QImage image = grid.view.treeView()->viewport()->grab().toImage();

        bool sawPicanhaWeight = false;
        for (const Call &call : std::as_const(calls)) {
            QVERIFY(call.row >= 0 && call.row < 5);
            // The focused flag must be true for row 0, focused by the open, and for no other row.
            QCOMPARE(call.focused, call.row == 0);
            if (call.row == 2 && call.column == "cxGrid1DBBandedTableView1PESO")
                sawPicanhaWeight = call.text == "412,000";
        }
        QVERIFY(sawPicanhaWeight);
        GridTreeView *tree = grid.view.treeView();
        const QRect focusedCell = tree->visualRect(grid.view.indexOfRow(0, 1));
        // Row 2, Picanha, is inactive and not focused, so it takes the second branch of the hook
        // and the pale red background.
        const QRect inactiveCell = tree->visualRect(grid.view.indexOfRow(2, 1));
        // The style may shade a selected row's background a little.
        QVERIFY(near(image.pixelColor(focusedCell.right() - 2, focusedCell.center().y()), QColor(10, 36, 106)));
        QCOMPARE(image.pixelColor(inactiveCell.right() - 2, inactiveCell.center().y()), QColor(255, 230, 230));
    }

    void autoWidthFillsAndBestFitSizesToContent()
    {
        EntryGrid grid;
        grid.show();
        grid.fixture.open();
        grid.view.setColumnAutoWidth(true);
        QHeaderView *header = grid.view.header();
        int total = 0;
        // Hidden sections count as 0, so that the sum is the width really taken up. It must match
        // the viewport exactly, with no rounding gap left at the right.
        for (int c = 0; c < header->count(); ++c)
            total += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        QCOMPARE(total, grid.view.treeView()->viewport()->width());
        // Proportions are kept: the weight column stays wider than the active flag.
        QVERIFY(header->sectionSize(2) > header->sectionSize(4));

        // The new minimum applies at once to the header, without another call to fit the widths.
        grid.produto->setMinWidth(200);
        QVERIFY(header->sectionSize(1) >= 200);

        // Fitting to the content switches automatic width off, as both cannot decide the widths.
        // The weight column must then hold its formatted text and still stay below 200.
        grid.view.applyBestFit();
        QVERIFY(!grid.view.columnAutoWidth());
        const int fitted = header->sectionSize(2);
        QVERIFY(fitted >= grid.view.fontMetrics().horizontalAdvance("1.234,500"));
        QVERIFY(fitted < 200);
    }

    void emptyGridSaysSoAndDoubleClickIsReported()
    {
        GridFixture fixture;
        DataGridView view;
        view.setDataSource(&fixture.source);
        // The query is not opened in this test, so the grid has a column but no rows.
        view.addColumn("c", "Produto", "CODIGO_PRODUTO", 100);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(GridTreeView::noDataText(), QString("<No data to display>"));
        QSignalSpy doubleClicks(&view, &DataGridView::doubleClicked);
        // No row lies under the point, yet the double click must still be reported by the view.
        QTest::mouseDClick(view.treeView()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(doubleClicks.count(), 1);
    }

    void firstScreenShowsTheFirstRowsFormatted_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("a screen and a bit") << 40;
        QTest::newRow("many screens") << 3000;
    }
    void firstScreenShowsTheFirstRowsFormatted()
    {
        QFETCH(int, rows);
        LongGrid grid(rows);
        QMap<int, QString> painted; // query row: the weight painted
        // Keyed by query row, so a cell painted twice counts once and the size of the map is the
        // number of distinct rows painted.
        grid.view.setCustomDrawCell([&](GridCellStyle &style) {
            if (style.column == grid.peso)
                painted.insert(style.row, style.text);
        });
        // repaint paints before it returns, unlike update, so the map is filled when the checks
        // start.
        grid.view.treeView()->viewport()->repaint();

        // The rows from the top down, as many as the viewport holds, and not one beyond.
        GridTreeView *tree = grid.view.treeView();
        const int rowHeight = tree->visualRect(grid.view.indexOfRow(0, 1)).height();
        // Rounds up so that a row cut off at the bottom counts: a height of 250 with rows of 20
        // gives 269 / 20 = 13, twelve whole rows and one in part.
        const int inSight = (tree->viewport()->height() + rowHeight - 1) / rowHeight;
        QCOMPARE(painted.size(), inSight);
        QCOMPARE(painted.firstKey(), 0);
        QCOMPARE(painted.lastKey(), inSight - 1);
        QCOMPARE(painted.value(0), QString("1,500"));
        QCOMPARE(painted.value(9), QString("10,500"));
        QCOMPARE(grid.view.focusedRow(), 0);
        // The scroll bar reaches the last row.
        QCOMPARE(tree->verticalScrollBar()->maximum() + tree->verticalScrollBar()->pageStep(),
                 tree->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? rows
                                                                                : rows * rowHeight);
    }

    void displayFormatChangeRepaintsTheRowsInSight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("focused");
        // Long columns are repainted by the rows in sight, short ones as Qt finds them.
        QTest::newRow("short column") << 40 << false << 0;
        QTest::newRow("long column, at the top") << 3000 << false << 0;
        QTest::newRow("long column, scrolled to the end") << 3000 << false << 2999;
        // Row 1234 lies in the third date group, rows 1000 to 1499, so group rows stand above it
        // and its place in the tree differs from its query row.
        QTest::newRow("long column, grouped by date") << 3000 << true << 1234;
    }
    void displayFormatChangeRepaintsTheRowsInSight()
    {
        QFETCH(int, rows);
        QFETCH(bool, grouped);
        QFETCH(int, focused);
        LongGrid grid(rows);
        if (grouped)
            grid.groupByDate();
        grid.view.setFocusedRow(focused);
        // Works off the painting still pending from the scroll, before the hook is there to record
        // it.
        QApplication::processEvents();
        QMap<int, QString> painted;
        grid.view.setCustomDrawCell([&](GridCellStyle &style) {
            if (style.column == grid.peso)
                painted.insert(style.row, style.text);
        });
        QApplication::processEvents(); // the hook repaints the rows in sight
        // QMap returns its keys sorted, so the two lists can be compared whatever the order of
        // painting.
        const QList<int> inSight = painted.keys();
        QVERIFY(inSight.contains(focused));
        painted.clear();

        grid.fixture.query.fieldByName("PESO")->setDisplayFormat("#,##0.0");
        QApplication::processEvents();
        // The same rows as before must be painted, none missing and none beyond the viewport.
        QCOMPARE(painted.keys(), inSight);
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        // The weight follows from the row number: row 1234 holds 1235.5, and with the new format
        // it must read 1.235,5.
        for (auto it = painted.cbegin(); it != painted.cend(); ++it)
            QCOMPARE(it.value(), brazil.toString(it.key() + 1.5, 'f', 1));
    }

    void longChangeReachesTheEditorOpenOnTheCurrentCell()
    {
        // Uses the tree alone on a plain item model. With 1000 rows the change is longer than the
        // 500 that the grid repaints row by row.
        QStandardItemModel model(1000, 2);
        for (int r = 0; r < 1000; ++r)
            model.setItem(r, 1, new QStandardItem(QString::number(r)));
        GridTreeView tree;
        tree.setModel(&model);
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QModelIndex cell = model.index(700, 1);
        tree.setCurrentIndex(cell);
        tree.edit(cell);
        // indexWidget returns the editor that edit opened on the cell; for text, Qt's default
        // editor is a line edit.
        auto *editor = qobject_cast<QLineEdit *>(tree.indexWidget(cell));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("700"));

        // A whole column changed and announced at once.
        {
            // Keeps setText from announcing each item by itself. The block has to end before the
            // emit below, since the blocker would silence that signal too.
            const QSignalBlocker quiet(model);
            for (int r = 0; r < 1000; ++r)
                model.item(r, 1)->setText(QString("n%1").arg(r));
        }
        emit model.dataChanged(model.index(0, 1), model.index(999, 1));
        // The editor must take over the new text of row 700 even though the signal named the whole
        // column and not this cell.
        QCOMPARE(editor->text(), QString("n700"));
    }

    void keysMoveTheFocusOverALongResult_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<int>("focused"); // the query row, -1 for a group row; -2: a page down
        QTest::newRow("down") << false << QList<QKeyCombination> {Qt::Key_Down} << 1;
        QTest::newRow("ctrl+end to the last row")
                << false << QList<QKeyCombination> {Qt::CTRL | Qt::Key_End} << 2999;
        QTest::newRow("end to the last row")
                << false << QList<QKeyCombination> {Qt::Key_End} << 2999;
        QTest::newRow("ctrl+end then ctrl+home")
                << false << QList<QKeyCombination> {Qt::CTRL | Qt::Key_End, Qt::CTRL | Qt::Key_Home}
                << 0;
        QTest::newRow("end then up")
                << false << QList<QKeyCombination> {Qt::Key_End, Qt::Key_Up} << 2998;
        // The distance depends on the height of a row on the machine at hand, so -2 stands in
        // until the test can measure it.
        QTest::newRow("page down") << false << QList<QKeyCombination> {Qt::Key_PageDown} << -2;
        QTest::newRow("page down and up")
                << false << QList<QKeyCombination> {Qt::Key_PageDown, Qt::Key_PageUp} << 0;
        QTest::newRow("grouped: ctrl+end to the last row of the last group")
                << true << QList<QKeyCombination> {Qt::CTRL | Qt::Key_End} << 2999;
        QTest::newRow("grouped: ctrl+home to the first group")
                << true << QList<QKeyCombination> {Qt::CTRL | Qt::Key_Home} << -1;
        // The grouped cases start on row 499, the last with the first date, so one step down
        // reaches the group row of the second date, which has no query row.
        QTest::newRow("grouped: down from the last row of a group to the next group")
                << true << QList<QKeyCombination> {Qt::Key_Down} << -1;
    }
    void keysMoveTheFocusOverALongResult()
    {
        QFETCH(bool, grouped);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(int, focused);
        LongGrid grid(3000);
        if (grouped) {
            grid.groupByDate();
            grid.view.setFocusedRow(499); // the last row of the first day
        }
        GridTreeView *tree = grid.view.treeView();
        tree->setFocus();
        for (QKeyCombination key : keys)
            QTest::keyClick(tree, key.key(), key.keyboardModifiers());
        // Rounds down here, since whole rows count: a height of 250 with rows of 20 moves the
        // focus from row 0 to row 12.
        if (focused == -2) // a viewport's height of rows further down
            focused = tree->viewport()->height()
                    / tree->visualRect(grid.view.indexOfRow(0, 1)).height();
        QCOMPARE(grid.view.focusedRow(), focused);
        // On a group row the view reports -1, which says nothing about the query's cursor, so that
        // is compared for data rows alone.
        if (focused >= 0)
            QCOMPARE(grid.fixture.query.currentRow(), focused);
        // The focused row is in sight.
        QVERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
    }

    // More rows than a 16-bit count holds: the smallest result that shows a row number, a
    // footer count or a scroll range kept in 16 bits.
    void rowsBeyondSixteenBitsOpenAndTheLastCanBeFocused()
    {
        // Sixteen bits end at 65535. A count cut to that size would show 70000 - 65536 = 4464.
        const int rows = 70000;
        GridFixture fixture;
        fixture.db.run({"create table grande (n number)"});
        engine::Connection &connection = fixture.db.handle().connection();
        sqlite3_exec(connection.handle(), "BEGIN", nullptr, nullptr, nullptr); // one write, not one per row
        auto insert = connection.prepare("insert into grande values (:n)");
        // Counts from 1 so that N in the last row equals the number of rows.
        for (int i = 1; i <= rows; ++i) {
            insert->bind("N", engine::Value::fromInteger(i));
            insert->execute();
        }
        sqlite3_exec(connection.handle(), "COMMIT", nullptr, nullptr, nullptr);
        DataGridView view;
        view.setDataSource(&fixture.source);
        GridColumn *n = view.addColumn("n", "N", "N", 100);
        n->setFooterSummary(FooterSummary::Kind::Count, "#,0");
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fixture.open({"select n from grande order by n"});
        QCOMPARE(view.treeView()->model()->rowCount(), rows);
        view.setFocusedRow(rows - 1);
        // The cursor counts from 0 and N from 1, so the last row is number 69999 and holds 70000.
        QCOMPARE(fixture.query.currentRow(), rows - 1);
        QCOMPARE(fixture.query.fieldByName("N")->asInteger(), rows);
        QCOMPARE(view.footerText(n), QString("70.000"));
    }
};

QTEST_MAIN(TestDataGridView)
#include "tst_datagridview.moc"
