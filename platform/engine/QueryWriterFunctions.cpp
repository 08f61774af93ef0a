/*
 * Turns a call in an expression into target SQL. A bare name is tried in the function catalog
 * first, then every call that found nothing there is tried among the registered package routines,
 * and a name known to neither fails as an invalid identifier. Both paths check the number of
 * arguments, the catalog path before any operand is written, the package path after.
 */
#include "QueryWriter.h"

#include "EngineError.h"
#include "OracleFunctionCatalog.h"
#include "ServerObjects.h"

// Calls: functions of the catalog (OracleFunction), written by the target once their arity is
// checked, and routines of the suite's packages (ServerObjects).

namespace talqo::engine {

QueryWriter::Emitted QueryWriter::function(const Expr &e, const Scope *scope)
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();
    if (e.name.size() == 1) {
        if (const OracleFunction *f = OracleFunction::find(name)) {
            const int argc = int(e.list.size());
            // f(*) skips the count test where the function takes a star. Otherwise both limits are
            // inclusive: with 2 and 3, one argument or four fail.
            if (!(f->starArgument && e.starArgument) && (argc < f->minArgs || argc > f->maxArgs))
                fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("invalid number of arguments for %1").arg(name));
            return functionCall(*f, e, scope);
        }
    }
    if (const QString registered = serverFunctionName(e); !registered.isEmpty())
        return serverFunction(e, registered, scope);
    fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(name));
}

std::vector<QueryWriter::Emitted> QueryWriter::arguments(const Expr &e, const Scope *scope,
                                                         bool exactFirst)
{
    std::vector<Emitted> args;
    // args is empty for the first operand alone, so exactFirst affects that one and the rest go
    // through expression.
    for (const auto &a : e.list)
        args.push_back(exactFirst && args.empty() ? exactOperand(*a, scope)
                                                  : expression(*a, scope));
    return args;
}

QueryWriter::Emitted QueryWriter::serverFunction(const Expr &e, const QString &qualifiedName,
                                                 const Scope *scope)
{
    // info is read without a test, so qualifiedName must be a registered name; callers look it up
    // first.
    const auto info = ServerObjects::function(qualifiedName);
    const std::vector<Emitted> args = arguments(e, scope);
    if (int(args.size()) < info->minArgs || int(args.size()) > info->maxArgs)
        fail(e, ErrorCode::MustDeclare,
             QStringLiteral("wrong number or types of arguments in call to '%1'").arg(qualifiedName));
    return {serverCall(qualifiedName, args), ExprType{info->resultType}, false};
}

// The registered name of the server function e calls: its qualified name, or for a bare name the
// one routine registered under it in some package (a public synonym); empty when there is none.
QString QueryWriter::serverFunctionName(const Expr &e) const
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();
    if (e.name.size() > 1)
        return ServerObjects::function(name) ? name : QString();
    QString match;
    int matches = 0;
    for (const QString &candidate : ServerObjects::functionNames()) {
        // The dot makes the whole last part match: FOO finds PKG.FOO, not PKG.XFOO.
        if (candidate.endsWith(u'.' + name)) {
            match = candidate;
            ++matches;
        }
    }
    // A bare name found in two packages is ambiguous and counts as not found.
    return matches == 1 ? match : QString();
}

QueryWriter::Emitted QueryWriter::writeNvl2(const OracleFunction &, const Expr &e, const Scope *scope)
{
    // Both results are converted to the type of the whole call, so the CASE yields one type
    // whichever branch is taken. The three operands are read by index, which relies on the
    // catalog's argument limits.
    const ColumnType result = typeOf(e).type;
    const std::vector<Emitted> a = arguments(e, scope);
    return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                    .arg(a[0].sql, converted(a[1], *e.list[1], result), converted(a[2], *e.list[2], result))};
}

} // namespace talqo::engine
