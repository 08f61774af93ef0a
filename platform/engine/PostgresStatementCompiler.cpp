#include "PostgresStatementCompiler.h"

#include "AlterSessionStatement.h"
#include "BlockStatement.h"
#include "CallStatement.h"
#include "Connection.h"
#include "DateLanguage.h"
#include "EngineError.h"
#include "Parser.h"
#include "PostgresDdlWriter.h"
#include "PostgresQueryWriter.h"
#include "SetRoleStatement.h"
#include "StatementPlan.h"
#include "TransactionStatement.h"

#include <algorithm>

namespace talqo::engine {

namespace {

using Step = PostgresStatementPlan::Step;

// A server statement whose only inputs are the statement's own values, bound at $1..$n.
Step constantStep(const QString &text, const std::vector<Value> &constants)
{
    Step step;
    step.query.text = text;
    step.constants = constants;
    for (size_t i = 0; i < constants.size(); ++i)
        step.query.parameters.push_back({Step::constantName(i), {int(i) + 1}, ColumnType::Text});
    return step;
}

// The setting of the session that the talqo_ora functions read for an NLS parameter; empty for a
// parameter that changes nothing on the server.
QString nlsSetting(const QString &parameter)
{
    if (parameter == u"NLS_DATE_FORMAT")
        return QStringLiteral("talqo.nls_date_format");
    if (parameter == u"NLS_NUMERIC_CHARACTERS")
        return QStringLiteral("talqo.nls_numeric_characters");
    if (parameter == u"NLS_DATE_LANGUAGE" || parameter == u"NLS_LANGUAGE")
        return QStringLiteral("talqo.nls_date_language");
    return QString();
}

} // namespace

PostgresStatementCompiler::PostgresStatementCompiler(Catalog &catalog)
    : m_catalog(catalog), m_compiler(catalog)
{
}

QString PostgresStatementCompiler::routineName(const QString &oracleName)
{
    const qsizetype dot = oracleName.indexOf(u'.');
    if (dot < 0)
        return PostgresQueryWriter::quote(oracleName);
    return PostgresQueryWriter::quote(oracleName.left(dot)) + u'.'
            + PostgresQueryWriter::quote(oracleName.mid(dot + 1));
}

std::shared_ptr<const PostgresStatementPlan>
PostgresStatementCompiler::compile(const QString &oracleText, const QString &parameterTypes)
{
    const QStringList names = parameterNames(oracleText);
    m_source = oracleText;
    m_parameterTypes.clear();
    for (qsizetype i = 0; i < names.size() && i < parameterTypes.size(); ++i) {
        const ColumnType type = StatementPlan::parameterType(parameterTypes[i]).type;
        if (type != ColumnType::Unknown)
            m_parameterTypes.insert(names[i], type);
    }
    const std::unique_ptr<SqlStatement> tree = Parser::parse(oracleText);
    auto plan = std::make_shared<PostgresStatementPlan>();
    plan->source = oracleText;
    plan->parameterTypes = parameterTypes;
    plan->parameters = names;
    statement(*tree, *plan);
    plan->isQuery = tree->kind == StatementKind::Select;
    plan->changesCatalog = tree->kind != StatementKind::CreateRole && tree->kind != StatementKind::Grant
            && PostgresDdlWriter::writes(tree->kind);
    plan->atomic = plan->steps.size() > 1
            || std::any_of(plan->steps.begin(), plan->steps.end(),
                           [](const Step &step) { return !step.procedure.isEmpty(); });
    return plan;
}

void PostgresStatementCompiler::statement(const SqlStatement &s, PostgresStatementPlan &plan)
{
    switch (s.kind) {
    case StatementKind::Block:
        for (const auto &inner : static_cast<const BlockStatement &>(s).statements)
            statement(*inner, plan);
        return;
    case StatementKind::Call:
        return call(static_cast<const CallStatement &>(s), plan);
    case StatementKind::AlterSession:
        return alterSession(static_cast<const AlterSessionStatement &>(s), plan);
    case StatementKind::SetRole:
        return setRole(static_cast<const SetRoleStatement &>(s), plan);
    case StatementKind::Transaction: {
        Step step;
        const bool commit = static_cast<const TransactionStatement &>(s).commit;
        step.kind = commit ? Step::Kind::Commit : Step::Kind::Rollback;
        step.query.text = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
        plan.steps.push_back(std::move(step));
        return;
    }
    default: {
        Step step;
        step.query = m_compiler.compile(s, m_source, m_parameterTypes);
        plan.steps.push_back(std::move(step));
        return;
    }
    }
}

// SCHEMA.PACKAGE.ROUTINE(args) is SELECT "SCHEMA"."PACKAGE.ROUTINE"(args): a procedure is a
// function returning void on the server.
void PostgresStatementCompiler::call(const CallStatement &s, PostgresStatementPlan &plan)
{
    QStringList parts;
    for (const Identifier &id : s.procedure)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();

    QHash<QString, ExprType> types;
    for (auto it = m_parameterTypes.begin(); it != m_parameterTypes.end(); ++it)
        types.insert(it.key(), ExprType{it.value(), -1, 0});
    QStringList names;
    PostgresQueryWriter writer(m_catalog, m_source, names, types);
    QStringList arguments;
    for (const auto &a : s.arguments)
        arguments << writer.expression(*a, nullptr).sql;

    Step step;
    step.procedure = name;
    step.untypedParameters = true;
    step.query.text = QStringLiteral("SELECT %1(%2)").arg(routineName(name), arguments.join(QLatin1String(", ")));
    for (qsizetype i = 0; i < names.size(); ++i)
        step.query.parameters.push_back({names[i], {int(i) + 1}, ColumnType::Unknown});
    plan.steps.push_back(std::move(step));
}

// The same checks and codes as the embedded engine; the value goes to the server bound.
void PostgresStatementCompiler::alterSession(const AlterSessionStatement &s, PostgresStatementPlan &plan)
{
    const QString &parameter = s.parameter;
    QString value = s.value;
    if (parameter == u"NLS_NUMERIC_CHARACTERS" && value.size() != 2)
        EngineError::raiseAt(ErrorCode::InvalidAlterSessionOption, QStringLiteral("invalid NLS_NUMERIC_CHARACTERS value"),
                             s.line, s.column);
    if (!parameter.startsWith(QLatin1String("NLS_")) && parameter != u"CURRENT_SCHEMA" && parameter != u"TIME_ZONE")
        EngineError::raiseAt(ErrorCode::InvalidAlterSessionOption, QStringLiteral("invalid option for ALTER SESSION"),
                             s.line, s.column);
    if (parameter == u"NLS_DATE_LANGUAGE" || parameter == u"NLS_LANGUAGE") {
        const DateLanguage *language = DateLanguage::byName(value);
        if (!language)
            EngineError::raiseAt(ErrorCode::InvalidNlsEnvironment,
                                 QStringLiteral("Cannot access NLS data files or invalid environment specified"),
                                 s.line, s.column);
        // The name the server's functions know the language by.
        value = language == &DateLanguage::american() ? QStringLiteral("AMERICAN")
                                                        : QStringLiteral("BRAZILIAN PORTUGUESE");
    }
    const QString setting = nlsSetting(parameter);
    if (setting.isEmpty())
        return; // accepted, and nothing on the server reads it

    plan.steps.push_back(constantStep(QStringLiteral("SELECT pg_catalog.set_config($1, $2, false)"),
                                      {Value::fromText(setting), Value::fromText(value)}));
}

// SET ROLE r IDENTIFIED BY "pw": talqo_ora.set_role checks the password on the server; a role
// without a password is set as any role the user is a member of; NONE goes back to the login.
void PostgresStatementCompiler::setRole(const SetRoleStatement &s, PostgresStatementPlan &plan)
{
    if (s.roles.empty()) {
        plan.steps.push_back(constantStep(QStringLiteral("SELECT pg_catalog.set_config('role', 'none', false)"), {}));
        return;
    }
    for (const SetRoleStatement::Entry &e : s.roles) {
        const Value role = Value::fromText(e.role.normalized());
        if (e.identified)
            plan.steps.push_back(constantStep(QStringLiteral("SELECT talqo_ora.set_role($1, $2)"),
                                              {role, Value::fromText(e.password)}));
        else
            plan.steps.push_back(constantStep(QStringLiteral("SELECT pg_catalog.set_config('role', $1, false)"), {role}));
    }
}

} // namespace talqo::engine
