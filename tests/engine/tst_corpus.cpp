#include "EngineTestSupport.h"

#include "EngineError.h"
#include "ServerObjects.h"

#include <QFile>
#include <QRegularExpression>

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

// Statements of a corpus file: entries end with a line holding only "/"; comment lines before the
// first entry are the file's own header.
QStringList readCorpus(const QString &name)
{
    QFile f(QStringLiteral(TALQO_CORPUS_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    QStringList statements;
    QStringList lines;
    const QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &line : all) {
        if (line.trimmed() == u"/") {
            statements << lines.join(u'\n');
            lines.clear();
        } else if (!(statements.isEmpty() && lines.isEmpty() && line.startsWith(QLatin1String("--")))) {
            lines << line;
        }
    }
    return statements;
}

// Values for the parameters of the window's statements: dates for DATA_*, 'A' for the format,
// 0 ("all") for the filters.
Value sampleValue(const QString &name)
{
    if (name.startsWith(QLatin1String("DATA")))
        return Value::fromDate(46371);
    if (name == u"FORMATO" || name == u"PALAVRA_PESQUISA")
        return Value::fromText(QStringLiteral("A"));
    return Value::fromInteger(0);
}

void registerRoutines()
{
    const auto none = [](Connection &, const QVector<Value> &) { };
    for (const char *p : {"TALQO.SET_NLS_PARAMETERS", "TALQO.PKG_TALQO.SET_EMPRESA",
                          "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                          "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"})
        ServerObjects::addProcedure(QString::fromLatin1(p), none);
    const auto one = [](Connection &, const QVector<Value> &) { return Value::fromInteger(1); };
    ServerObjects::addFunction(QStringLiteral("TALQO.PKG_TALQO.GET_EMPRESA"), {one, 0, 0, ColumnType::Number});
    ServerObjects::addFunction(QStringLiteral("TALQO.PERMISSAO_EMPRESA"), {one, 1, 1, ColumnType::Number});
    ServerObjects::addFunction(QStringLiteral("TALQO.PKG_ERRO.MENSAGEM_ERRO"),
                               {[](Connection &, const QVector<Value> &a) { return a.value(0); }, 1, 1, ColumnType::Text});
}

} // namespace

class TestCorpus : public QObject
{
    Q_OBJECT
    Database m_db;
    std::unique_ptr<Connection> m_c;

private Q_SLOTS:
    void initTestCase()
    {
        registerRoutines();
        m_c = m_db.open();
        for (const QString &ddl : readCorpus(QStringLiteral("schema.sql")))
            m_c->execute(ddl);
    }

    void goodStatementsRun_data()
    {
        QTest::addColumn<QString>("sql");
        const QStringList statements = readCorpus(QStringLiteral("good.sql"));
        QVERIFY(statements.size() > 20);
        for (int i = 0; i < statements.size(); ++i)
            QTest::addRow("good %d: %s", i + 1, qPrintable(statements[i].simplified().left(60))) << statements[i];
    }

    void goodStatementsRun()
    {
        QFETCH(QString, sql);
        try {
            auto s = m_c->prepare(sql);
            for (const QString &name : s->parameterNames())
                s->bind(name, sampleValue(name));
            s->execute();
            while (s->next()) { }
        } catch (const EngineError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void badStatementsFailWithPosition_data()
    {
        QTest::addColumn<QString>("sql");
        const QStringList statements = readCorpus(QStringLiteral("bad.sql"));
        QVERIFY(statements.size() > 20);
        for (int i = 0; i < statements.size(); ++i)
            QTest::addRow("bad %d: %s", i + 1, qPrintable(statements[i].simplified().left(60))) << statements[i];
    }

    void badStatementsFailWithPosition()
    {
        QFETCH(QString, sql);
        static const QRegularExpression position(QStringLiteral("line \\d+, column \\d+"));
        try {
            m_c->prepare(sql);
            QFAIL("translated");
        } catch (const EngineError &e) {
            QVERIFY2(position.match(e.message()).hasMatch(), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
