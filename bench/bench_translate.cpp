// Translating statements of growing depth and length, without the connection's cache: the time
// per statement should grow with its size, not with its size times its depth. Run by hand:
// bench_translate [runs per statement]
#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "ServerRoutines.h"
#include "StatementCompiler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

using namespace talqo;

namespace {

QString nested(int depth, const QString &open, const QString &inner, const QString &close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

struct Shape
{
    const char *name;
    std::function<QString(int)> statement;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200;
    QTextStream out(stdout);

    suitedb::ServerRoutines::registerAll();
    auto connection = engine::Connection::open({QStringLiteral(":memory:"), QStringLiteral("BENCH"), true});
    connection->execute(QStringLiteral(
            "CREATE TABLE TALQO.T (ID NUMBER(6), PESO NUMBER(12,3), PRECO NUMBER, NOME VARCHAR2(20))"));
    engine::Catalog catalog(connection->handle());
    catalog.refresh();
    engine::StatementCompiler compiler(catalog);

    const Shape shapes[] = {
            {"nested NVL", [](int d) {
                 return QStringLiteral("SELECT ") + nested(d, QStringLiteral("NVL("), QStringLiteral("PRECO"), QStringLiteral(", 1)"))
                         + QStringLiteral(" FROM TALQO.T");
             }},
            {"nested parentheses of +", [](int d) {
                 return QStringLiteral("SELECT ") + nested(d, QStringLiteral("(PRECO + "), QStringLiteral("1"), QStringLiteral(")"))
                         + QStringLiteral(" FROM TALQO.T");
             }},
            {"nested server functions", [](int d) {
                 return QStringLiteral("SELECT ")
                         + nested(d, QStringLiteral("TALQO.PKG_ERRO.MENSAGEM_ERRO("), QStringLiteral("NOME"), QStringLiteral(")"))
                         + QStringLiteral(" FROM TALQO.T");
             }},
            {"nested CASE", [](int d) {
                 return QStringLiteral("SELECT ")
                         + nested(d, QStringLiteral("CASE WHEN ID > 0 THEN "), QStringLiteral("PESO"), QStringLiteral(" END"))
                         + QStringLiteral(" FROM TALQO.T");
             }},
            {"grouped nested NVL", [](int d) {
                 const QString e = nested(d, QStringLiteral("NVL("), QStringLiteral("PRECO"), QStringLiteral(", 1)"));
                 return QStringLiteral("SELECT %1, COUNT(*) FROM TALQO.T GROUP BY %1 ORDER BY %1").arg(e);
             }},
            {"chain of + (terms = 10 x depth)", [](int d) {
                 return QStringLiteral("SELECT PRECO") + QStringLiteral(" + PESO").repeated(d * 10)
                         + QStringLiteral(" FROM TALQO.T");
             }},
    };
    out << "shape, depth: microseconds per translation (per level)\n";
    for (const Shape &shape : shapes) {
        for (int depth : {10, 20, 40, 80, 160}) {
            const QString text = shape.statement(depth);
            QElapsedTimer timer;
            timer.start();
            QString failure;
            for (int i = 0; i < runs; ++i) {
                try {
                    compiler.compile(text);
                } catch (const engine::EngineError &e) {
                    failure = e.text();
                }
            }
            const double micros = double(timer.nsecsElapsed()) / 1000.0 / runs;
            out << shape.name << ", " << depth << ": " << qRound(micros) << " us ("
                << QString::number(micros / depth, 'f', 1) << ")"
                << (failure.isEmpty() ? QString() : QStringLiteral("  [") + failure.left(60) + u']') << "\n";
            out.flush();
        }
    }
    return 0;
}
