#include "EngineTestSupport.h"

#include "EngineError.h"
#include "ServerObjects.h"

#include <QFile>
#include <QRegularExpression>

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

// One entry of a corpus file: the statement, and what it must give.
struct Entry
{
    QString sql;
    bool checksRows = false; // lines "-- rows: a|b" or "-- no rows"
    QStringList rows;
    int code = 0; // a line "-- ORA-nnnnn"
};

// Entries of a corpus file: they end with a line holding only "/"; comment lines before the first
// entry are the file's own header; "-- rows:", "-- no rows" and "-- ORA-" lines are expectations.
std::vector<Entry> readCorpus(const QString &name)
{
    QFile f(QStringLiteral(TALQO_CORPUS_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    std::vector<Entry> entries;
    Entry entry;
    QStringList lines;
    const QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &line : all) {
        if (line.trimmed() == u"/") {
            entry.sql = lines.join(u'\n');
            entries.push_back(entry);
            entry = Entry();
            lines.clear();
        } else if (line.startsWith(QLatin1String("-- rows: "))) {
            entry.checksRows = true;
            entry.rows << line.mid(9);
        } else if (line == u"-- no rows") {
            entry.checksRows = true;
        } else if (line.startsWith(QLatin1String("-- ORA-"))) {
            entry.code = line.mid(7).toInt();
        } else if (!(entries.empty() && lines.isEmpty() && line.startsWith(QLatin1String("--")))) {
            lines << line;
        }
    }
    return entries;
}

QStringList statements(const QString &name)
{
    QStringList out;
    for (const Entry &e : readCorpus(name))
        out << e.sql;
    return out;
}

// Values for the parameters of the window's statements: dates for DATA_*, 'A' for the format, a
// pattern for the lookups' word, company 1 for the session, 0 ("all") for the filters.
Value sampleValue(const QString &name)
{
    if (name.startsWith(QLatin1String("DATA")))
        return Value::fromDate(46371);
    if (name == u"FORMATO")
        return Value::fromText(QStringLiteral("A"));
    if (name == u"PALAVRA_PESQUISA")
        return Value::fromText(QStringLiteral("%BOV%"));
    if (name == u"EMPRESA")
        return Value::fromInteger(1);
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

// Runs an entry with the sample values and gives its rows as the table tests write them.
QStringList run(Connection &c, const QString &sql)
{
    auto s = c.prepare(sql);
    for (const QString &name : s->parameterNames())
        s->bind(name, sampleValue(name));
    s->execute();
    QStringList out;
    while (s->next()) {
        QStringList cells;
        for (int i = 0; i < s->columnCount(); ++i)
            cells << (s->columnType(i) == ColumnType::Date ? QStringLiteral("<date>") : render(s->value(i)));
        out << cells.join(u'|');
    }
    return out;
}

class TestCorpus : public QObject
{
    Q_OBJECT
    Database m_db;
    std::unique_ptr<Connection> m_c; // the corpus tables, empty
    Database m_plantDb;
    std::unique_ptr<Connection> m_plant; // the corpus tables holding data.sql

private Q_SLOTS:
    void initTestCase()
    {
        registerRoutines();
        m_c = m_db.open();
        m_plant = m_plantDb.open();
        for (const QString &ddl : statements(QStringLiteral("schema.sql"))) {
            m_c->execute(ddl);
            m_plant->execute(ddl);
        }
        for (const QString &sql : statements(QStringLiteral("data.sql")))
            m_plant->execute(sql);
    }

    void goodStatementsRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("checksRows");
        QTest::addColumn<QStringList>("expected");
        const std::vector<Entry> entries = readCorpus(QStringLiteral("good.sql"));
        QVERIFY(entries.size() > 20);
        for (size_t i = 0; i < entries.size(); ++i)
            QTest::addRow("good %d: %s", int(i + 1), qPrintable(entries[i].sql.simplified().left(60)))
                    << entries[i].sql << entries[i].checksRows << entries[i].rows;
    }

    // In file order, on the tables holding rows: statements that change them come before those
    // that read the change.
    void goodStatementsRun()
    {
        QFETCH(QString, sql);
        QFETCH(bool, checksRows);
        QFETCH(QStringList, expected);
        try {
            const QStringList rows = run(*m_plant, sql);
            if (checksRows)
                QCOMPARE(rows, expected);
        } catch (const EngineError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // The grouped entry statement on a small plant: two weighings of one product on the last day
    // of the period (one just inside, one just after 0.9999 of the day), one of another user's line.
    void entryStatementOnAPlant()
    {
        const char *const data[] = {
                "INSERT INTO TALQO_FIS.EMPRESA VALUES (1, 'Frigorífico Sul')",
                "INSERT INTO TALQO_PCP.TABELA_PCP VALUES (10, 100, 7, 1, 'OP 10', DATE '2026-12-01')",
                "INSERT INTO TALQO_PCP.TABELA_PCP VALUES (11, 100, 8, 1, 'OP 11', DATE '2026-12-01')",
                "INSERT INTO TALQO_PCP.FAMILIA VALUES (100, 5, 'Bovinos', 60, 'S')",
                "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO VALUES (1000, 1, 10, DATE '2026-12-15')",
                "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO VALUES (1001, 1, 11, DATE '2026-12-15')",
                "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO VALUES (7, 'TESTER')",
                "INSERT INTO TALQO_VEN.PRODUTO VALUES (500, 'DIA-01', 'Dianteiro', NULL, NULL)",
                "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA VALUES (1, 1000, 500, DATE '2026-12-15' + 86390 / 86400, 3, 'TESTER', 100.5, 1, 2, 3, 0.5, 0.25, NULL)",
                "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA VALUES (2, 1000, 500, DATE '2026-12-15' + 0.5, NULL, 'TESTER', 99.5, 1, 2, 3, 0.5, 0.25, NULL)",
                "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA VALUES (3, 1000, 500, DATE '2026-12-15' + 86395 / 86400, 3, 'TESTER', 50, 1, 2, 3, 0.5, 0.25, NULL)",
                "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA VALUES (4, 1001, 500, DATE '2026-12-15' + 0.5, 3, 'TESTER', 70, 1, 2, 3, 0.5, 0.25, NULL)",
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (500, DATE '2026-12-10', 10)",
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (500, DATE '2026-12-14', 20)",
        };
        for (const char *sql : data)
            m_c->execute(QString::fromUtf8(sql));
        QString entry;
        for (const QString &sql : statements(QStringLiteral("good.sql"))) {
            if (sql.contains(QStringLiteral("NÃO POSSUE")))
                entry = sql;
        }
        auto s = m_c->prepare(entry);
        s->bind(QStringLiteral("CODIGO_EMPRESA"), Value::fromReal(1));
        s->bind(QStringLiteral("DATA_INICIAL"), Value::fromDate(46366)); // 10/12/2026
        s->bind(QStringLiteral("DATA_FINAL"), Value::fromDate(46371));   // 15/12/2026
        s->bind(QStringLiteral("ID_LOCAL_PRODUCAO"), Value::fromReal(0));
        s->bind(QStringLiteral("ID_LINHA_PRODUCAO"), Value::fromReal(0));
        s->bind(QStringLiteral("CODIGO_FAMILIA"), Value::fromReal(0));
        s->bind(QStringLiteral("FORMATO"), Value::fromText(QStringLiteral("S")));
        s->execute();
        QVERIFY(s->next());
        auto column = [&](const char *name) {
            for (int i = 0; i < s->columnCount(); ++i) {
                if (s->columnName(i) == QLatin1String(name))
                    return render(s->value(i));
            }
            return QStringLiteral("<no column %1>").arg(QLatin1String(name));
        };
        QCOMPARE(column("P_EMPRESA"), QStringLiteral("Empresa :  01 - Frigorífico Sul"));
        QCOMPARE(column("P_PERIODO"), QStringLiteral("Período : 10/12/2026 à 15/12/2026"));
        QCOMPARE(column("DESCRICAO_FAMILIA"), QStringLiteral("Bovinos"));
        QCOMPARE(column("QUANTIDADE"), QStringLiteral("2"));
        QCOMPARE(column("PESO"), QStringLiteral("200"));
        QCOMPARE(column("MEDIA"), QStringLiteral("100"));
        QCOMPARE(column("PESO_TOTAL"), QStringLiteral("200"));
        QCOMPARE(column("QUANTIDADE_TOTAL"), QStringLiteral("2"));
        QCOMPARE(column("ID_LOCAL_PRODUCAO"), QStringLiteral("0"));
        QCOMPARE(column("DESCRICAO_LOCAL"), QStringLiteral(" "));
        QCOMPARE(column("LOCAL_PRODUCAO"), QStringLiteral(" - "));
        QCOMPARE(column("DATA"), QStringLiteral("NULL"));
        QCOMPARE(column("VALOR_UNITARIO"), QStringLiteral("15"));
        QCOMPARE(s->columnType(10), ColumnType::Date); // DATA
        QVERIFY(!s->next());
    }

    void badStatementsFailWithTheirCode_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        const std::vector<Entry> entries = readCorpus(QStringLiteral("bad.sql"));
        QVERIFY(entries.size() > 20);
        for (size_t i = 0; i < entries.size(); ++i)
            QTest::addRow("bad %d: %s", int(i + 1), qPrintable(entries[i].sql.simplified().left(60)))
                    << entries[i].sql << entries[i].code;
    }

    // Refused when translated, naming where; or, for what only the rows decide, when run.
    void badStatementsFailWithTheirCode()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        static const QRegularExpression position(QStringLiteral("line \\d+, column \\d+"));
        std::unique_ptr<Statement> s;
        try {
            s = m_plant->prepare(sql);
        } catch (const EngineError &e) {
            QVERIFY2(e.code() == code, qPrintable(e.text()));
            QVERIFY2(position.match(e.message()).hasMatch(), qPrintable(e.text()));
            return;
        }
        try {
            run(*m_plant, sql);
            QFAIL("ran");
        } catch (const EngineError &e) {
            QVERIFY2(e.code() == code, qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
