#include "TwoTargets.h"

#include "Connection.h"
#include "EngineError.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgExecution.h"
#include "PgServerSession.h"
#include "Statement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace talqo::fuzz::TwoTargets {

namespace {

using namespace talqo::engine;

// Statement texts ended by a line holding only "/", comment lines left out.
QStringList entries(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QStringList out;
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed() == u"/") {
            out << lines.join(u'\n');
            lines.clear();
        } else if (!line.startsWith(QLatin1String("--"))) {
            lines << line;
        }
    }
    return out;
}

// A few rows with NULLs, repeated keys and dates, the same on both sides.
const char *const rows[] = {
        "INSERT INTO TALQO_FIS.EMPRESA VALUES (1, 'Matriz')",
        "INSERT INTO TALQO_FIS.EMPRESA VALUES (2, NULL)",
        "INSERT INTO TALQO_VEN.PRODUTO VALUES (10, 'P10', 'Picanha', 1, 100)",
        "INSERT INTO TALQO_VEN.PRODUTO VALUES (11, 'P11', NULL, NULL, NULL)",
        "INSERT INTO TALQO_VEN.PRODUTO VALUES (12, NULL, 'Costela', 2, 101)",
        "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (10, TO_DATE('2026-03-02', 'YYYY-MM-DD'), 12.5)",
        "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (10, TO_DATE('2026-03-09 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 13.25)",
        "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (11, NULL, NULL)",
        "INSERT INTO TALQO_PCP.CUSTO_PRODUTO VALUES (NULL, TO_DATE('2026-03-03', 'YYYY-MM-DD'), 7)",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (1, 'Sala 1')",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (2, NULL)",
        "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_PESAGEM, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) "
        "VALUES (1, 10, TO_DATE('2026-03-02 08:00:00', 'YYYY-MM-DD HH24:MI:SS'), 1, 'ANA', 10.125)",
        "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_PESAGEM, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) "
        "VALUES (2, 10, TO_DATE('2026-03-02 23:59:58', 'YYYY-MM-DD HH24:MI:SS'), NULL, 'BIA', 3)",
        "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_PESAGEM, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) "
        "VALUES (3, 12, TO_DATE('2026-03-03 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 2, NULL, NULL)",
        "INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_PESAGEM, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) "
        "VALUES (4, NULL, NULL, 1, 'ANA', 0.333)",
};

// A cell as both sides must show it: numbers to 14 significant digits (the embedded engine hands
// them on as doubles, the server as exact decimals), dates to the second.
QString cell(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Null: return QStringLiteral("NULL");
    case Value::Kind::Integer:
    case Value::Kind::Real: return QStringLiteral("N:") + QString::number(v.toDouble(), 'g', 14);
    case Value::Kind::Date: return QStringLiteral("D:") + QString::number(std::llround(v.real * 86400.0));
    case Value::Kind::Text: return QStringLiteral("T:") + v.text;
    }
    return {};
}

struct Outcome
{
    QString error;    // "ORA-nnnnn", or empty
    QStringList rows; // sorted
    bool tooMany = false;
};

constexpr int maxRows = 200;

Outcome run(Statement &s)
{
    Outcome out;
    s.execute();
    while (s.next()) {
        if (out.rows.size() == maxRows) {
            out.tooMany = true;
            break;
        }
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
            cells << cell(s.value(i));
        out.rows << cells.join(u'|');
    }
    std::sort(out.rows.begin(), out.rows.end());
    return out;
}

QString code(const EngineError &e)
{
    return QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
}

struct Targets
{
    std::unique_ptr<Connection> embedded;
    std::unique_ptr<data::PgServerSession> server;
};

std::optional<Targets> setUp()
{
    const QByteArray conninfo = qgetenv("TALQO_FUZZ_CONNINFO");
    if (conninfo.isEmpty())
        return std::nullopt;
    Targets t;
    t.embedded = Connection::open({QStringLiteral(":memory:"), QStringLiteral("FUZZ"), true});
    try {
        data::PgConnection admin(QString::fromUtf8(conninfo));
        const QDir scripts(QStringLiteral(TALQO_FUZZ_PG_SCRIPTS));
        for (const QString &name : scripts.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(scripts.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(f.fileName()));
            data::executeScript(admin, QString::fromUtf8(f.readAll()));
        }
        for (const char *schema : {"TALQO", "TALQO_FIS", "TALQO_PEC", "TALQO_PCP", "TALQO_VEN", "TALQO_MAT"})
            admin.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(QLatin1String(schema)));
        data::PgConnection::Options options;
        options.statementTimeoutMs = 5000;
        t.server = data::PgServerSession::open(QString::fromUtf8(conninfo), data::serverCatalog, options);
        // The tables of the test corpus, without the per-session ones (the server makes a
        // session's copies at connect).
        for (const QString &ddl : entries(QStringLiteral(TALQO_FUZZ_SCHEMA))) {
            if (ddl.contains(QLatin1String("GLOBAL TEMPORARY")))
                continue;
            t.embedded->execute(ddl);
            t.server->prepare(ddl)->execute();
        }
        for (const char *row : rows) {
            t.embedded->execute(QString::fromLatin1(row));
            t.server->prepare(QString::fromLatin1(row))->execute();
        }
        t.server->prepare(QStringLiteral("COMMIT"))->execute();
    } catch (const EngineError &e) {
        qFatal("the server for the second target cannot be set up: %s", qPrintable(e.message()));
    }
    return t;
}

std::optional<Targets> &targets()
{
    static std::optional<Targets> t = setUp();
    return t;
}

// Queries whose outcome may differ without a fault: the clock, the session's user (the file's
// and the server's are different logins), sequences, ROWNUM without an order, locks; and those
// with bind variables (nothing is bound: both refuse, each at its own first check) or a NUL
// character (which the embedded store cannot hold in a name).
bool comparable(const QString &text)
{
    if (text.contains(QChar(0)))
        return false;
    try {
        if (!parameterNames(text).isEmpty())
            return false;
    } catch (const EngineError &) {
        return false;
    }
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varying(
            QStringLiteral("\\b(SYSDATE|SYSTIMESTAMP|CURRENT_DATE|USER|NEXTVAL|CURRVAL|ROWNUM|ROWID|UPDATE|"
                           "PKG_\\w+|PERMISSAO_EMPRESA|EMPRESAS_PERMITIDAS)\\b"),
            QRegularExpression::CaseInsensitiveOption);
    return query.match(text).hasMatch() && !varying.match(text).hasMatch() && !text.contains(u';');
}

// How many queries were compared, told when the process ends, so that a run that compared
// nothing (every input skipped) shows it.
struct Counts
{
    long compared = 0;
    long bothRefused = 0;
    ~Counts()
    {
        if (compared > 0 || bothRefused > 0)
            std::fprintf(stderr, "two targets: %ld queries gave the same rows on both, %ld the same refusal\n",
                         compared, bothRefused);
    }
};

Counts &counts()
{
    static Counts c;
    return c;
}

} // namespace

bool enabled()
{
    return targets().has_value();
}

void check(const QString &text)
{
    std::optional<Targets> &t = targets();
    if (!t || !comparable(text))
        return;
    Outcome file;
    try {
        auto s = t->embedded->prepare(text);
        file = run(*s);
    } catch (const EngineError &e) {
        // What the engine cannot compile is the parser's and the compiler's business, not a
        // comparison's.
        if (e.code() == int(ErrorCode::InvalidSql) || e.code() == 904 || e.code() == 942)
            return;
        file.error = code(e);
    }
    Outcome server;
    try {
        auto s = t->server->prepare(text);
        server = run(*s);
    } catch (const EngineError &e) {
        // Not written for the server (ORA-00900), or stopped by the statement timeout.
        if (e.code() == int(ErrorCode::InvalidSql) || e.code() == 1013)
            return;
        server.error = code(e);
        // A statement that failed on the server leaves no transaction open (autocommit).
    }
    if (file.tooMany || server.tooMany)
        return;
    if (file.error == server.error && file.rows == server.rows) {
        ++(file.error.isEmpty() ? counts().compared : counts().bothRefused);
        return;
    }
    std::fprintf(stderr, "the embedded engine and the server disagree on:\n%s\nfile:   %s %s\nserver: %s %s\n",
                 qPrintable(text), qPrintable(file.error), qPrintable(file.rows.join(QLatin1String(" / "))),
                 qPrintable(server.error), qPrintable(server.rows.join(QLatin1String(" / "))));
    std::abort();
}

} // namespace talqo::fuzz::TwoTargets
