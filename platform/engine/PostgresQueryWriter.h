#pragma once

#include "QueryWriter.h"

#include <optional>
#include <vector>

namespace talqo::engine {

// Writes queries as PostgreSQL 15 text with Oracle's semantics (QueryWriter for PostgreSQL), for a
// database whose objects carry their Oracle names quoted upper case ("SCHEMA"."TABLE"). Numbers
// are numeric, dates timestamp(0), texts varchar/text; what the server does otherwise than Oracle
// goes through the functions of schema talqo_ora (suitedb/postgres): numbers written as text,
// division, dates plus days, TRUNC/TO_CHAR/TO_DATE, SYSDATE, implicit conversions. '' is NULL:
// a concatenation that comes out empty is NULL. Parameters are $1..$n, one per :name however
// often it occurs. What it does not write yet fails with EngineError rather than being written
// otherwise than Oracle would run it.
class PostgresQueryWriter final : public QueryWriter
{
public:
    PostgresQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                        const QHash<QString, ExprType> &parameterTypes = {});

    static QString quote(const QString &identifier); // "name" with inner quotes doubled
    static QString literal(const QString &text);     // 'text' with inner quotes doubled
    // A table of the catalogue as the server names it: "SCHEMA"."TABLE"; the session's own copy
    // pg_temp."SCHEMA.TABLE" of a per-session table (talqo_ora.create_session_tables).
    static QString serverTable(Catalog &catalog, const QString &table);

private:
    // PostgresQueryWriter.cpp: PostgreSQL's text
    QString quotedName(const QString &identifier) const override { return quote(identifier); }
    QString textLiteral(const QString &text) const override;
    QString dateLiteral(const QDate &date) const override;
    QString tableReference(const QString &table, bool aliased) const override;
    QString anonymousAlias() override;
    QString parameterReference(const QString &name) const override;
    QString sysdate() const override;
    QString currentUser() const override;
    QString rowid(const QString &qualifier) const override;
    QString sequenceValue(const QString &sequence, bool next) const override;
    QString conversion(const Emitted &x, const Expr &source, ColumnType from, ColumnType to) const override;
    Emitted arithmetic(const Expr &e, const Scope *scope) override;
    QString comparison(const QString &left, const QString &op, const QString &right, bool exact) const override;
    QString concatenationOperand(const Emitted &v, const Expr &source) const override;
    QString concatenation(const QStringList &operands) const override;
    // PostgreSQL's comma binds looser than JOIN: "a, b LEFT JOIN c ON a.x = c.x" cannot see a.
    QString tableListSeparator() const override { return QStringLiteral(" CROSS JOIN "); }
    QString truthValue(bool value) const override { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    QString scalarSubqueryText(const Query &q) const override;
    QString outsideValue(qsizetype index) const override;
    QString serverCall(const QString &qualifiedName, const std::vector<Emitted> &arguments) const override;

    // PostgresGroupedJoins.cpp: correlated scalar aggregates as LEFT JOINs of grouped tables
    struct GroupedJoin
    {
        const Scope *scope = nullptr; // the block it joins
        QString join;                 // " LEFT JOIN (...) AS alias ON ..."
        QString value;                // the aggregate's column
        bool grouped = false;         // the block groups: the value joins its GROUP BY
    };
    Query scalarSubquery(const SelectStatement &s, const Scope *scope) override;
    std::optional<Query> groupedJoin(const SelectStatement &s, const Scope *scope);
    QString blockWritten(const SelectCore &c, Scope &scope, const Block &b) override;
    void blockClosed(const Scope &scope) override;

    // PostgresQueryWriterFunctions.cpp: the writings of the catalog's functions
    // (OracleFunction::postgresWriting); a function with neither is not written yet.
    friend struct OracleFunction;
    Emitted functionCall(const OracleFunction &f, const Expr &e, const Scope *scope) override;
    Emitted writePlainCall(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeDecode(const OracleFunction &f, const Expr &e, const Scope *scope);
    QString decodeMatch(const Expr &e, const std::vector<Emitted> &a, size_t i) const;
    QString whereCondition(const Expr &w, const Scope *scope) override;
    bool sameText(const Expr &a, const Expr &b) const;
    Emitted writeCoalesce(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeGreatestOrLeast(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeToChar(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeToNumber(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeTextArgument(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeTruncOrRound(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeExtract(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeTrim(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCast(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeListagg(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCount(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeSysdate(const OracleFunction &f, const Expr &e, const Scope *scope);
    // The arguments from `from` on, each converted to the type of the call (NVL, COALESCE, ...).
    [[noreturn]] void unsupported(const Expr &at, const QString &what) const;

    const QStringList &m_parameterNames;
    int m_anonymousAliases = 0;
    std::vector<GroupedJoin> m_groupedJoins; // of the blocks being written
    int m_groupedJoinCount = 0;
};

} // namespace talqo::engine
