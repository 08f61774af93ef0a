/*
 * Tests a proxy model that shows a table's rows flat, or as a tree under group rows once grouping
 * columns are set. Most fixture tests chain a data source, QueryTableModel and GroupingProxyModel,
 * attach a QAbstractItemModelTester and only then open the fixture, so that loading the rows is
 * checked too. They compare outlines, index mapping and emitted signals with the fixture's five
 * rows. Other tests feed the proxy a QStandardItemModel, to show that grouping does not depend on
 * the query table, and the last one checks the key comparison alone.
 */
#include "GridFixture.h"
#include "GroupingProxyModel.h"
#include "QueryTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace talqo;
using namespace talqo::ui;

namespace {
QueryTableModel::Column column(const QString &field, const QString &caption)
{
    QueryTableModel::Column c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

// Columns: 0 Data, 1 Produto, 2 Peso, 3 Ativo.
struct GroupedGrid
{
    GroupedGrid()
    {
        table.setColumns({column("DATA", "Data"), column("CODIGO_PRODUTO", "Produto"), column("PESO", "Peso"),
                          column("ATIVO", "Ativo")});
        // The fixture is still closed here. Each test opens it, after attaching whatever has to
        // see the rows arrive.
        table.setDataSource(&fixture.source);
        proxy.setKeyRole(QueryTableModel::KeyRole);
        proxy.setSourceModel(&table);
    }

    // The products under each group, as "group text: products".
    QStringList outline() const
    {
        // Reads two levels only, the root rows and their direct children. With nested grouping
        // those children are group rows themselves, whose column 1 is empty, so the product lists
        // would come out blank.
        QStringList lines;
        for (int g = 0; g < proxy.rowCount(); ++g) {
            const QModelIndex group = proxy.index(g, 0);
            QStringList products;
            for (int r = 0; r < proxy.rowCount(group); ++r)
                products << proxy.index(r, 1, group).data().toString();
            lines << group.data().toString() + ": " + products.join(' ');
        }
        return lines;
    }

    // Declaration order matters: members are destroyed in reverse, so the proxy goes before the
    // table it reads, and the table before the fixture that holds its data source.
    GridFixture fixture;
    QueryTableModel table;
    GroupingProxyModel proxy;
};
} // namespace

// QtTest runs each private slot as a test, except that a slot named like a test plus "_data" fills
// the table whose rows that test is run with.
class TestGroupingProxyModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldPassAFlatTableThroughWithoutGroups()
    {
        GroupedGrid grid;
        // Checks the model's consistency whenever it signals a change, and reports a breach as a
        // failure of the running test. It has to exist before the change it is meant to watch.
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.fixture.open();
        QCOMPARE(grid.proxy.rowCount(), 5);
        QCOMPARE(grid.proxy.columnCount(), 4);
        for (int r = 0; r < 5; ++r) {
            const QModelIndex index = grid.proxy.index(r, 1);
            QVERIFY(!grid.proxy.isGroupRow(index));
            // Without groups a proxy row has the same number as its source row, and the mapping
            // must hold in both directions.
            QCOMPARE(grid.proxy.mapToSource(index), grid.table.index(r, 1));
            QCOMPARE(grid.proxy.mapFromSource(grid.table.index(r, 1)), index);
            QVERIFY(!grid.proxy.hasChildren(index));
        }
        QCOMPARE(grid.proxy.headerData(2, Qt::Horizontal).toString(), QString("Peso"));
    }

    void shouldForgetADestroyedSource()
    {
        GridFixture fixture;
        // On the heap so that the test can delete it while the proxy, a local, is still alive.
        auto *table = new QueryTableModel;
        table->setColumns({column("DATA", "Data"), column("CODIGO_PRODUTO", "Produto")});
        table->setDataSource(&fixture.source);
        GroupingProxyModel proxy;
        proxy.setKeyRole(QueryTableModel::KeyRole);
        proxy.setSourceModel(table);
        fixture.open();
        proxy.setGroupColumns({0});
        QCOMPARE(proxy.rowCount(), 3);
        // The proxy holds three date groups at this point. It must drop them with the source,
        // since any index kept would lead to freed memory.
        delete table;
        QCOMPARE(proxy.sourceModel(), nullptr);
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
        QVERIFY(!proxy.index(0, 0).isValid());
    }

    void shouldGroupByDateInValueOrderKeepingRowOrderWithin()
    {
        GroupedGrid grid;
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.fixture.open();
        grid.proxy.setGroupColumns({0});
        // Source rows 0 to 4 are P10, P10, P20, P30 and P40, dated 15, 16, 15, 16 and 14 December.
        // The last row therefore supplies the first group.
        QCOMPARE(grid.outline(), QStringList({"Data : 14/12/2026: P40", "Data : 15/12/2026: P10 P20",
                                              "Data : 16/12/2026: P10 P30"}));
        const QModelIndex group = grid.proxy.index(1, 0);
        QVERIFY(grid.proxy.isGroupRow(group));
        QCOMPARE(group.data(GroupingProxyModel::GroupRowRole).toBool(), true);
        QCOMPARE(group.data(GroupingProxyModel::GroupLevelRole).toInt(), 0);
        QVERIFY(!grid.proxy.index(1, 2).data().isValid()); // other columns of a group row are empty
        QVERIFY(!grid.proxy.mapToSource(group).isValid());
        // Group 1 is 15/12, which holds source rows 0 and 2. The invalid index below stands for
        // the root and gives all the rows in displayed order: 4, then 0 and 2, then 1 and 3.
        QCOMPARE(grid.proxy.sourceRowsUnder(group), QList<int>({0, 2}));
        QCOMPARE(grid.proxy.sourceRowsUnder(QModelIndex()), QList<int>({4, 0, 2, 1, 3}));
        // Round trip of every source row.
        for (int r = 0; r < 5; ++r) {
            const QModelIndex mapped = grid.proxy.mapFromSource(grid.table.index(r, 2));
            QCOMPARE(grid.proxy.mapToSource(mapped), grid.table.index(r, 2));
            QVERIFY(grid.proxy.isGroupRow(mapped.parent()));
        }
    }

    void nullsFormTheFirstGroup()
    {
        GroupedGrid grid;
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.fixture.open();
        grid.proxy.setGroupColumns({2});
        QCOMPARE(grid.proxy.rowCount(), 5);
        // The group's own text is "Peso : " with nothing after it, as the value is null; outline()
        // then adds ": " and the product.
        QCOMPARE(grid.outline().first(), QString("Peso : : P30"));
        // Last because 1234.5 is the largest weight. Ordered as text, "1.234,500" would come
        // before any weight starting with 2 to 9.
        QCOMPARE(grid.outline().last(), QString("Peso : 1.234,500: P10"));
    }

    void shouldNestGroupsOuterFirst()
    {
        GroupedGrid grid;
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.fixture.open();
        grid.proxy.setGroupColumns({3, 0}); // active flag, then date
        QCOMPARE(grid.proxy.rowCount(), 2);
        const QModelIndex inactive = grid.proxy.index(0, 0);
        // The flag's value 0 sorts before 1, so the inactive rows, source rows 4 and 2, come
        // first.
        QCOMPARE(inactive.data().toString(), QString("Ativo : 0"));
        QCOMPARE(grid.proxy.rowCount(inactive), 2); // 14/12 and 15/12
        const QModelIndex day = grid.proxy.index(1, 0, inactive);
        QCOMPARE(day.data().toString(), QString("Data : 15/12/2026"));
        QCOMPARE(day.data(GroupingProxyModel::GroupLevelRole).toInt(), 1);
        QCOMPARE(grid.proxy.index(0, 1, day).data().toString(), QString("P20"));
        // Depth-first through both levels: inactive gives 4 (14/12) and 2 (15/12), active gives 0
        // (15/12), then 1 and 3 (16/12).
        QCOMPARE(grid.proxy.sourceRowsUnder(QModelIndex()), QList<int>({4, 2, 0, 1, 3}));
        // An empty list removes the grouping, and the five rows are top-level again.
        grid.proxy.setGroupColumns({});
        QCOMPARE(grid.proxy.rowCount(), 5);
    }

    void shouldRegroupWhenAGroupedValueChanges()
    {
        GroupedGrid grid;
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.fixture.open();
        grid.proxy.setGroupColumns({3});
        // Created after setGroupColumns(), so that only resets caused by the edits below are
        // counted.
        QSignalSpy resets(&grid.proxy, &QAbstractItemModel::modelReset);
        // Moves source row 4 from the inactive group to the active one. The tree changes shape,
        // which the proxy announces as a single reset.
        grid.fixture.query.setCachedValue(4, "ATIVO", data::Variant::fromDouble(1));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(grid.proxy.rowCount(grid.proxy.index(0, 0)), 1); // only P20 inactive now

        // A change outside the grouping columns passes through as the cell's change.
        QSignalSpy changed(&grid.proxy, &QAbstractItemModel::dataChanged);
        grid.fixture.query.setCachedValue(2, "PESO", data::Variant::fromDouble(1));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changed.count(), 1);
        // The first signal argument is the top-left index, in the proxy's terms. It is not
        // persistent, so it can be used only because nothing has restructured the proxy since the
        // signal.
        const QModelIndex cell = changed.at(0).at(0).toModelIndex();
        QCOMPARE(grid.proxy.mapToSource(cell), grid.table.index(2, 2));
        QCOMPARE(cell.data().toString(), QString("1,000"));
    }

    void wholeColumnChangesAreAnnouncedPerGroup()
    {
        GroupedGrid grid;
        QAbstractItemModelTester tester(&grid.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // More rows than a row-by-row announcement is worth.
        for (int i = 5; i < 160; ++i)
            grid.fixture.db.run({QString("insert into producao values (to_date('15/12/2026','DD/MM/YYYY'), 'X%1',"
                                         " 'Extra', %1, 1, %2)").arg(i).arg(i % 2)});
        // The extra rows are inserted before the query opens, so they are part of its result: 5 +
        // 155 = 160. Their last value is i % 2, which spreads them over both flag groups.
        grid.fixture.open();
        QCOMPARE(grid.table.rowCount(), 160);
        grid.proxy.setGroupColumns({3});
        QSignalSpy changed(&grid.proxy, &QAbstractItemModel::dataChanged);
        // Changes how each PESO cell reads but no ATIVO value, so the groups stand and only
        // dataChanged is due. One dataChanged range cannot cross parents, hence at least one
        // signal for each group.
        grid.fixture.query.fieldByName("PESO")->setDisplayFormat("0.0");
        QCOMPARE(changed.count(), 2); // one per group
        // The value 1234.5 now shows one decimal and no thousands separator.
        QCOMPARE(grid.proxy.index(0, 2, grid.proxy.index(1, 0)).data().toString(), QString("1234,5"));
    }

    void shouldFollowStructuralChangesOfAnySource()
    {
        QStandardItemModel source(0, 2);
        GroupingProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);
        proxy.setGroupColumns({0});
        for (const auto &[key, name] : {std::pair{"b", "1"}, {"a", "2"}, {"b", "3"}})
            source.appendRow({new QStandardItem(key), new QStandardItem(name)});
        // Rows b, a, b arrive one at a time and must end up as group a with row 1 and group b with
        // rows 0 and 2.
        QCOMPARE(proxy.rowCount(), 2);
        QCOMPARE(proxy.rowCount(proxy.index(1, 0)), 2);
        // Row 1 was the only one with key "a", so its group has to disappear with it.
        source.removeRow(1);
        QCOMPARE(proxy.rowCount(), 1);
        source.insertColumn(0);
        QCOMPARE(proxy.columnCount(), 3);
        proxy.setSourceModel(nullptr);
        QCOMPARE(proxy.rowCount(), 0);
    }

    // Rows in the grouping column's order are grouped in one pass; any other order must give the
    // same groups: in key order, nulls first, each with its rows in source order.
    void groupsDoNotDependOnTheSourceOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("outline");
        QTest::newRow("ascending, as a result ordered by date")
                << QStringList {"1", "1", "2", "3", "3"} << QStringList {"1: 0 1", "2: 2", "3: 3 4"};
        QTest::newRow("descending") << QStringList {"3", "2", "2", "1"}
                                    << QStringList {"1: 3", "2: 1 2", "3: 0"};
        QTest::newRow("interleaved") << QStringList {"2", "1", "3", "1", "2", "0"}
                                     << QStringList {"0: 5", "1: 1 3", "2: 0 4", "3: 2"};
        QTest::newRow("nulls last in the source, first as groups")
                << QStringList {"1", "2", QString(), QString()} << QStringList {": 2 3", "1: 0", "2: 1"};
        QTest::newRow("one row") << QStringList {"7"} << QStringList {"7: 0"};
    }

    void groupsDoNotDependOnTheSourceOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, outline);
        QStandardItemModel source(0, 2);
        for (qsizetype r = 0; r < keys.size(); ++r) {
            auto *key = new QStandardItem;
            // QString() is null, not merely empty, and leaves the item without data, which makes
            // its key an invalid QVariant. The others are stored as doubles, so they compare as
            // numbers.
            if (!keys.at(r).isNull())
                key->setData(keys.at(r).toDouble(), Qt::EditRole);
            source.appendRow({key, new QStandardItem(QString::number(r))});
        }
        GroupingProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);
        proxy.setGroupColumns({0});
        QStringList lines;
        for (int g = 0; g < proxy.rowCount(); ++g) {
            const QModelIndex group = proxy.index(g, 0);
            QStringList rows;
            for (int r = 0; r < proxy.rowCount(group); ++r)
                rows << proxy.index(r, 1, group).data().toString();
            // Column 1 holds each row's source position, so a line such as "1: 1 3" reads as key 1
            // with source rows 1 and 3. A null key prints as nothing before the colon.
            const QVariant key = group.data(GroupingProxyModel::GroupValueRole);
            lines << (key.isValid() ? QString::number(key.toDouble()) : QString()) + ": " + rows.join(' ');
            QCOMPARE(group.row(), g);
        }
        QCOMPARE(lines, outline);
    }

    void keysOrder_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("less");
        QTest::newRow("null before a number") << QVariant() << QVariant(1.0) << true;
        // As text "10" would come before "9". The pair also mixes a double with an int, which must
        // still compare by value.
        QTest::newRow("numbers by value, not text") << QVariant(9.0) << QVariant(10) << true;
        // 2 December is later than 10 January, though its day number is smaller, so comparing
        // day-first text would give the wrong answer.
        QTest::newRow("dates by time")
                << QVariant(QDateTime(QDate(2026, 12, 2), QTime())) << QVariant(QDateTime(QDate(2026, 1, 10), QTime()))
                << false;
        // The kind decides before the value does: 99 precedes the text "1".
        QTest::newRow("numbers before text") << QVariant(99.0) << QVariant("1") << true;
        // Sorting needs a strict order; a comparison that called equal keys less would break it.
        QTest::newRow("equal is not less") << QVariant("x") << QVariant("x") << false;
    }
    void keysOrder()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, less);
        QCOMPARE(GroupingProxyModel::keyLess(a, b), less);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below, after the
// class definition, or the build fails to link.
QTEST_MAIN(TestGroupingProxyModel)
#include "tst_groupingproxymodel.moc"
