/*
 * Installs the suite's schema on a PostgreSQL database by compiling Oracle-dialect statements and
 * running them there. The settings and the database are checked first; then one transaction takes
 * the owner role, the server scripts, the schemas, their objects, the suite role and the grants,
 * in that order. A private in-memory database receives the same object DDL as the server, because
 * each statement is compiled against the objects made before it. A failure inside the transaction
 * rolls it back and reaches the caller.
 */
#include "ServerInstall.h"

#include "Catalog.h"
#include "Connection.h"
#include "CreateIndexStatement.h"
#include "CreateSequenceStatement.h"
#include "CreateTableStatement.h"
#include "CreateViewStatement.h"
#include "EngineError.h"
#include "Parser.h"
#include "PgConnection.h"
#include "PgExecution.h"
#include "PostgresCompiler.h"
#include "PostgresDdlWriter.h"
#include "PostgresQueryWriter.h"
#include "RolePassword.h"
#include "Statement.h"

#include <QRegularExpression>

namespace talqo::suitedb {

namespace {

using engine::EngineError;
using engine::PostgresQueryWriter;

[[noreturn]] void refuse(const QString &message)
{
    throw EngineError(20000, message);
}

// One row of one query, every value as text; an empty list when there is no row.
QStringList firstRow(data::PgConnection &server, const QString &sql, const QStringList &texts = {})
{
    QList<data::PgParameter> parameters;
    // Placeholders count from 1 and the list from 0: texts[0] is bound as P1 and fills $1.
    for (qsizetype i = 0; i < texts.size(); ++i)
        parameters.push_back({QStringLiteral("P%1").arg(i + 1), {int(i) + 1}, data::pg::TypeOid::Text});
    auto s = server.prepare(sql, parameters);
    for (qsizetype i = 0; i < texts.size(); ++i)
        s->bind(QStringLiteral("P%1").arg(i + 1), engine::Value::fromText(texts[i]));
    s->execute();
    QStringList row;
    if (s->next()) {
        for (int i = 0; i < s->columnCount(); ++i)
            row << s->value(i).text;
    }
    // The remaining rows are read and dropped, so the result is used up before the connection
    // takes its next statement.
    while (s->next()) {
    }
    return row;
}

// An Oracle name that goes into the text of the statements made here.
bool isPlainName(const QString &name)
{
    // One capital letter, then up to 29 more characters, 30 in all: A_1 matches, 1A and a1 do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
    return plain.match(name).hasMatch();
}

// The schema an object of the suite's DDL is created in; empty for other statements.
QString schemaOf(const engine::SqlStatement &s)
{
    const engine::QualifiedName *name = nullptr;
    switch (s.kind) {
    case engine::StatementKind::CreateTable:
        name = &static_cast<const engine::CreateTableStatement &>(s).table;
        break;
    case engine::StatementKind::CreateView:
        name = &static_cast<const engine::CreateViewStatement &>(s).view;
        break;
    case engine::StatementKind::CreateSequence:
        name = &static_cast<const engine::CreateSequenceStatement &>(s).sequence;
        break;
    case engine::StatementKind::CreateIndex:
        // An index is reported under its table's schema, since PostgreSQL keeps an index in the
        // schema of its table.
        name = &static_cast<const engine::CreateIndexStatement &>(s).table;
        break;
    default:
        return {};
    }
    // Only a name of two or more parts carries a schema: A.B gives A, while B alone gives an empty
    // text, which the caller skips.
    return name->size() > 1 ? name->front().normalized() : QString();
}

// Only reads, and runs before the transaction begins, so a refusal here has nothing to undo.
void checkDatabase(data::PgConnection &server, const QStringList &schemas)
{
    const QStringList super = firstRow(server, QStringLiteral("SELECT CASE WHEN rolsuper THEN 'S' ELSE 'N' END FROM pg_roles "
                                                              "WHERE rolname = current_user"));
    // value(0) of an empty list is an empty text, so finding no row for the current user refuses
    // just as 'N' does.
    if (super.value(0) != u"S")
        refuse(QStringLiteral("a instalação da suíte precisa de um superusuário do servidor"));
    const QStringList db = firstRow(server, QStringLiteral("SELECT current_database(), datcollate, datctype, "
                                                           "pg_encoding_to_char(encoding) FROM pg_database "
                                                           "WHERE datname = current_database()"));
    // The character type passes by its ending, in either case: C.UTF-8 and en_US.utf8 both do,
    // plain C does not. The collation, in contrast, must be exactly C or POSIX.
    static const QRegularExpression utf8(QStringLiteral("utf-?8$"), QRegularExpression::CaseInsensitiveOption);
    const bool binary = db.value(1) == u"C" || db.value(1) == u"POSIX";
    if (!binary || !utf8.match(db.value(2)).hasMatch() || db.value(3) != u"UTF8")
        refuse(QStringLiteral("o banco de dados %1 usa a ordenação %2, os caracteres %3 e a codificação %4; a suíte "
                              "precisa de ordenação binária e caracteres UTF-8: crie-o com ENCODING 'UTF8' "
                              "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0")
                       .arg(db.value(0), db.value(1), db.value(2), db.value(3)));
    // The schema names travel as one text, A and B as "A,B", which the server splits again. A
    // single one of them already there is enough to refuse, even without the catalogue table.
    const QStringList installed = firstRow(
            server, QStringLiteral("SELECT 1 WHERE to_regclass('talqo_ora.catalog_ddl') IS NOT NULL "
                                   "OR EXISTS (SELECT FROM pg_namespace WHERE nspname = ANY (string_to_array($1, ',')))"),
            {schemas.join(u',')});
    if (!installed.isEmpty())
        refuse(QStringLiteral("o banco de dados %1 já contém o esquema da suíte; nada foi alterado").arg(db.value(0)));
}

// Runs one compiled statement; a failure names the Oracle statement unless it holds a secret.
void run(data::PgConnection &server, engine::Catalog &catalog, const QString &oracle, bool secret = false)
{
    try {
        // Must come before compiling: install() adds objects to the database behind this catalogue
        // between calls, and the compiler has to see them.
        catalog.refresh();
        engine::PostgresCompiler compiler(catalog);
        data::executeCompiled(server, compiler.compile(oracle));
    } catch (const EngineError &e) {
        // The statement's text holds the password, so the error goes on without it.
        if (secret)
            throw;
        throw EngineError(e.code(), e.message() + QStringLiteral("\n-- in: ") + oracle.simplified());
    }
}

// Expects an open transaction and leaves commit and rollback to its caller. The names in the
// options must already have been checked, as they are put into statement text.
void install(data::PgConnection &server, const ServerInstallOptions &options, const QStringList &statements,
             const QStringList &schemas)
{
    const QString owner = PostgresQueryWriter::quote(options.ownerRole);
    const QString role = PostgresQueryWriter::quote(options.roleName);
    // The owner belongs to the cluster and may be made at the same moment by the install of
    // another suite database: whoever comes second takes the one the first made. (The name was
    // checked to be letters, digits and '_'.)
    if (firstRow(server, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {options.ownerRole}).isEmpty())
        server.execute(QStringLiteral("DO $$BEGIN CREATE ROLE %1 NOLOGIN; "
                                      "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$")
                               .arg(owner));
    for (const QString &script : postgresServerScripts())
        data::executeScript(server, script);
    for (const QString &schema : schemas) {
        const QString name = PostgresQueryWriter::quote(schema);
        // checkDatabase() has refused a database that held one of these schemas, so IF NOT EXISTS
        // matters only for one made since.
        server.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(name));
        server.execute(QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(name, owner));
        // USAGE lets every login reach names in the schema, not the rows; rights on the objects
        // themselves go to the suite role further down.
        server.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO PUBLIC").arg(name));
    }

    // The catalogue that the statements are compiled against grows with them, as a client's
    // replay of talqo_ora.catalog_ddl would.
    engine::Connection::Options memory;
    memory.file = QStringLiteral(":memory:");
    memory.create = true;
    auto shadow = engine::Connection::open(memory);
    // Reads through the shadow connection's handle, so shadow is declared first and is destroyed
    // after it.
    engine::Catalog catalog(shadow->handle());
    for (const QString &statement : statements) {
        run(server, catalog, statement);
        // The server goes first, so a statement it rejects does not enter the shadow. Only the
        // kinds the DDL writer handles are repeated there; a view created later can then be
        // compiled against the tables created earlier.
        if (engine::PostgresDdlWriter::writes(engine::Parser::parse(statement)->kind))
            shadow->execute(statement);
    }
    // The role name stands unquoted, which its check as a plain name allows; the password is
    // quoted. The last argument keeps this statement out of error messages.
    run(server, catalog,
        QStringLiteral("CREATE ROLE %1 IDENTIFIED BY %2").arg(options.roleName, RolePassword::quoted(options.rolePassword)),
        true);
    // Every user of the suite database holds the role; its password is what enables it.
    run(server, catalog, QStringLiteral("GRANT %1 TO PUBLIC").arg(options.roleName));

    // The objects so far belong to the installing superuser. Each schema's tables, views and
    // sequences are handed to the owner role here, and indexes follow their tables.
    for (const QString &schema : schemas) {
        const QString name = PostgresQueryWriter::quote(schema);
        auto objects = server.prepare(QStringLiteral("SELECT c.relname, c.relkind FROM pg_class c "
                                                     "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                     "WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'S') ORDER BY 1"),
                                      {{QStringLiteral("SCHEMA"), {1}, data::pg::TypeOid::Text}});
        objects->bind(QStringLiteral("SCHEMA"), engine::Value::fromText(schema));
        objects->execute();
        // The ALTER statements are collected first and run after the loop, so that the connection
        // is not asked to execute them while the query's rows are still being read.
        QStringList changes;
        while (objects->next()) {
            const QString kind = objects->value(1).text;
            changes << QStringLiteral("ALTER %1 %2.%3 OWNER TO %4")
                               .arg(kind == u"v" ? QLatin1String("VIEW") : kind == u"S" ? QLatin1String("SEQUENCE") : QLatin1String("TABLE"),
                                    name, PostgresQueryWriter::quote(objects->value(0).text), owner);
        }
        for (const QString &change : changes)
            server.execute(change);
        // ALL TABLES takes in views too, but only objects that exist at this moment, so the grants
        // have to follow the statements that create them.
        server.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(name, role));
        server.execute(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(name, role));
    }
}

} // namespace

void installOnServer(data::PgConnection &server, const ServerInstallOptions &options)
{
    const QString passwordProblem = RolePassword::problem(options.rolePassword);
    if (!passwordProblem.isEmpty())
        refuse(passwordProblem);
    // Both names end up in statement text rather than in bound values, so they are checked before
    // anything is sent to the server.
    for (const QString &name : {options.roleName, options.ownerRole}) {
        if (!isPlainName(name))
            refuse(QStringLiteral("o nome de papel %1 não serve: letras maiúsculas, dígitos e _, até 30").arg(name));
    }
    // The statements are parsed here just to learn their schemas, each kept once in order of first
    // appearance; checkDatabase() needs the list before anything is created.
    const QStringList statements = schemaStatements();
    QStringList schemas;
    for (const QString &statement : statements) {
        const QString schema = schemaOf(*engine::Parser::parse(statement));
        if (!schema.isEmpty() && !schemas.contains(schema))
            schemas << schema;
    }
    checkDatabase(server, schemas);

    // PostgreSQL's DDL is transactional, roles included, so one ROLLBACK takes back whatever part
    // of the installation had been done.
    server.execute(QStringLiteral("BEGIN"));
    try {
        install(server, options, statements, schemas);
        server.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // With the connection gone there is nothing to send: the server drops an uncommitted
        // transaction when its session ends.
        if (server.isConnected()) {
            try {
                server.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The installation's own error is the one to report.
            }
        }
        // Passes on the error that stopped the installation, even if the ROLLBACK failed as well.
        throw;
    }
}

} // namespace talqo::suitedb
