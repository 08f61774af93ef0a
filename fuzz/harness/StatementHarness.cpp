#include "StatementHarness.h"

#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "ServerObjects.h"
#include "SqliteStmt.h"
#include "StatementCompiler.h"
#ifdef TALQO_FUZZ_SERVER
#include "TwoTargets.h"
#endif

#include <QFile>
#include <QStringList>

namespace talqo::fuzz {

namespace {

using namespace talqo::engine;

// Entries of a corpus file: statements ended by a line holding only "/".
QStringList corpusEntries(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QStringList entries;
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed() == u"/") {
            entries << lines.join(u'\n');
            lines.clear();
        } else if (!line.startsWith(QLatin1String("--"))) {
            lines << line;
        }
    }
    return entries;
}

// The suite's server routines by name and arity; statements are never run, so they do nothing.
void registerStandIns()
{
    const auto none = [](Connection &, const QVector<Value> &) {};
    for (const char *p : {"TALQO.SET_NLS_PARAMETERS", "TALQO.PKG_TALQO.SET_EMPRESA",
                          "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                          "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                          "TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA",
                          "TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA"})
        ServerObjects::addProcedure(QString::fromLatin1(p), none);
    const auto null = [](Connection &, const QVector<Value> &) { return Value(); };
    ServerObjects::addFunction(QStringLiteral("TALQO.PKG_TALQO.GET_EMPRESA"),
                               {null, 0, 0, ColumnType::Number});
    ServerObjects::addFunction(QStringLiteral("TALQO.PERMISSAO_EMPRESA"),
                               {null, 1, 1, ColumnType::Number});
    ServerObjects::addFunction(QStringLiteral("TALQO.PKG_ERRO.MENSAGEM_ERRO"),
                               {null, 1, 1, ColumnType::Text});
}

struct Engine
{
    Engine()
    {
        registerStandIns();
        connection = Connection::open({QStringLiteral(":memory:"), QStringLiteral("FUZZ"), true});
        for (const QString &ddl : corpusEntries(QStringLiteral(TALQO_FUZZ_SCHEMA)))
            connection->execute(ddl);
        catalog = std::make_unique<Catalog>(connection->handle());
        catalog->refresh();
        compiler = std::make_unique<StatementCompiler>(*catalog);
    }

    std::unique_ptr<Connection> connection;
    std::unique_ptr<Catalog> catalog;
    std::unique_ptr<StatementCompiler> compiler;
};

Engine &engine()
{
    static Engine e;
    return e;
}

template<typename Step> void refused(Step step)
{
    try {
        step();
    } catch (const EngineError &) {
    }
}

} // namespace

void StatementHarness::run(QByteArrayView input)
{
    Engine &e = engine();
    const QString text = QString::fromUtf8(input);
    parameterNames(text);
    // The compiler parses the text (tokenizer and parser) and walks the tree, without the
    // connection's cache, so that every input is translated; nothing is tokenized or parsed twice.
    refused([&] {
        const auto translation = e.compiler->compile(text);
        for (const GroupingSource &source : translation->groupingSources)
            refused([&] { SqliteStmt prepared(e.connection->handle(), source.sql); });
        for (const QString &subquery : translation->cachedSubqueries)
            refused([&] { SqliteStmt prepared(e.connection->handle(), subquery); });
        for (const StatementPlan::Step &step : translation->steps) {
            if (!step.sql.isEmpty())
                refused([&] { SqliteStmt prepared(e.connection->handle(), step.sql); });
        }
    });
#ifdef TALQO_FUZZ_SERVER
    TwoTargets::check(text);
#endif
}

} // namespace talqo::fuzz
