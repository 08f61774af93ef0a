// The data grid over a large result: the first screen painted once the rows are fetched (the goal:
// within 50 ms of processor time after the fetch, for 1,000,000 rows and for 10,000,000 alike),
// scrolling page by page and to the end, grouping by date with every group expanded, and the
// footer sums. Run by hand (offscreen is fine): bench_grid [rows]
#include "Connection.h"
#include "DataGridView.h"
#include "DataSource.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "GridColumn.h"
#include "GridTreeView.h"
#include "Query.h"
#include "Statement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <ctime>
#include <sqlite3.h>

using namespace talqo;

// Processor time of this process, in milliseconds: steadier than the wall clock on a shared
// machine.
static double cpuMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTextStream out(stdout);

    QTemporaryDir dir;
    engine::Connection::Options options;
    options.file = dir.filePath(QStringLiteral("bench.db"));
    options.create = true;
    data::DatabaseHandle handle(engine::Connection::open(options));
    handle.connection().execute(QStringLiteral(
            "create table pesagem (id number, produto varchar2(40), peso number, data date)"));
    sqlite3_exec(handle.connection().handle(), "BEGIN", nullptr, nullptr, nullptr);
    auto insert = handle.connection().prepare(
            QStringLiteral("insert into pesagem values (:id, :produto, :peso, :data)"));
    for (int i = 0; i < rows; ++i) {
        insert->bind(QStringLiteral("ID"), engine::Value::fromInteger(i));
        insert->bind(QStringLiteral("PRODUTO"), engine::Value::fromText(QStringLiteral("Produto %1").arg(i % 500)));
        insert->bind(QStringLiteral("PESO"), engine::Value::fromReal(10.0 + (i % 1000) / 8.0));
        insert->bind(QStringLiteral("DATA"), engine::Value::fromDate(46000.0 + i % 30));
        insert->execute();
    }
    sqlite3_exec(handle.connection().handle(), "COMMIT", nullptr, nullptr, nullptr);

    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setHandle(&handle);
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("select id, produto, peso, data from pesagem order by data, id")});
    // Connected before the grid's data source, so that it marks the end of the fetch, before the
    // grid hears of the new rows.
    QElapsedTimer timer;
    qint64 fetchedAt = 0;
    double fetchedCpu = 0;
    QObject::connect(&q, &data::Query::opened, [&] {
        fetchedAt = timer.nsecsElapsed();
        fetchedCpu = cpuMilliseconds();
    });
    data::DataSource source;
    source.setDataSet(&q);

    ui::DataGridView view;
    view.resize(800, 600);
    view.setDataSource(&source);
    view.addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("DATA"), 90);
    view.addColumn(QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("ID"), 80);
    view.addColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), QStringLiteral("PRODUTO"), 200);
    ui::GridColumn *peso = view.addColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("PESO"), 100);
    peso->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("##,###,##0.000"));
    view.setFooterVisible(true);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;

    double cpu = 0;
    auto lap = [&](const char *what) {
        QApplication::processEvents();
        view.treeView()->viewport()->repaint();
        const double now = cpuMilliseconds();
        out << what << ": " << timer.elapsed() << " ms, " << qRound(now - cpu) << " ms cpu"
            << Qt::endl;
        timer.restart();
        cpu = now;
    };

    q.setAfterOpen([](data::Query &opened) {
        opened.fieldByName(QStringLiteral("PESO"))->setDisplayFormat(QStringLiteral("##,###,##0.000"));
    });
    timer.start();
    const double startCpu = cpuMilliseconds();
    q.open();
    QApplication::processEvents();
    view.treeView()->viewport()->repaint();
    const qint64 paintedAt = timer.nsecsElapsed();
    cpu = cpuMilliseconds();
    out << "fetch " << q.recordCount() << " rows: " << fetchedAt / 1000000 << " ms, "
        << qRound(fetchedCpu - startCpu) << " ms cpu" << Qt::endl;
    out << "first screen painted after the fetch: " << (paintedAt - fetchedAt) / 1000000 << " ms, "
        << qRound(cpu - fetchedCpu) << " ms cpu" << Qt::endl;
    timer.restart();

    QScrollBar *bar = view.treeView()->verticalScrollBar();
    for (int page = 0; page < 50; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        view.treeView()->viewport()->repaint();
    }
    lap("50 pages down, each painted (the first lay the rows out)");
    for (int page = 0; page < 50; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        view.treeView()->viewport()->repaint();
    }
    lap("50 more pages down, each painted");
    bar->setValue(bar->maximum());
    lap("jump to the end");
    view.setFocusedRow(rows / 2);
    lap("focus the middle row");
    out << "footer " << view.footerText(peso) << Qt::endl;
    lap("footer sum");

    view.columns().first()->setGroupIndex(0);
    view.expandAll();
    lap("group by date and expand all");
    for (int page = 0; page < 50; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        view.treeView()->viewport()->repaint();
    }
    lap("50 grouped pages down, each painted");
    return 0;
}
