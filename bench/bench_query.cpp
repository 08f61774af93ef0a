// Opening and reading a large result through the data layer, as the grids do: fetch at open,
// locate, walk the rows, format every cell. Run by hand: bench_query [rows]
#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "Query.h"
#include "Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

using namespace talqo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
        insert->bind(QStringLiteral("PRODUTO"),
                     engine::Value::fromText(QStringLiteral("Produto %1").arg(i % 500)));
        insert->bind(QStringLiteral("PESO"), engine::Value::fromReal(10.0 + (i % 1000) / 8.0));
        insert->bind(QStringLiteral("DATA"), engine::Value::fromDate(46000.0 + i % 365));
        insert->execute();
    }
    sqlite3_exec(handle.connection().handle(), "COMMIT", nullptr, nullptr, nullptr);

    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setHandle(&handle);
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("select id, produto, peso, data"), QStringLiteral("from pesagem"),
              QStringLiteral("where peso > :minimo"), QStringLiteral("order by id")});
    q.paramByName(QStringLiteral("minimo")).setAsFloat(0);

    QElapsedTimer timer;
    timer.start();
    q.open();
    out << "open, " << q.recordCount() << " rows: " << timer.elapsed() << " ms\n";

    timer.restart();
    q.locate(QStringLiteral("ID"), data::Variant::fromDouble(rows - 1));
    out << "locate the last row: " << timer.elapsed() << " ms\n";

    timer.restart();
    double sum = 0;
    data::Field *peso = q.fieldByName(QStringLiteral("PESO"));
    for (q.first(); !q.eof(); q.next())
        sum += peso->asFloat();
    out << "walk and sum: " << timer.elapsed() << " ms (sum " << sum << ")\n";

    timer.restart();
    peso->setDisplayFormat(QStringLiteral("##,###,##0.000"));
    qsizetype chars = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        for (int c = 0; c < q.fieldCount(); ++c)
            chars += q.displayText(r, c).size();
    }
    out << "display text of every cell: " << timer.elapsed() << " ms (" << chars << " chars)\n";
    return 0;
}
