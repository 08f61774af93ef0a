#include "ServerObjects.h"

#include <QHash>

namespace talqo::engine {

namespace {
QHash<QString, FunctionInfo> &functions()
{
    static QHash<QString, FunctionInfo> table;
    return table;
}
QHash<QString, ServerProcedure> &procedures()
{
    static QHash<QString, ServerProcedure> table;
    return table;
}
} // namespace

void ServerObjects::addFunction(const QString &qualifiedName, FunctionInfo info)
{
    functions().insert(qualifiedName.toUpper(), std::move(info));
}

void ServerObjects::addProcedure(const QString &qualifiedName, ServerProcedure procedure)
{
    procedures().insert(qualifiedName.toUpper(), std::move(procedure));
}

const FunctionInfo *ServerObjects::function(const QString &qualifiedName)
{
    auto it = functions().constFind(qualifiedName.toUpper());
    return it == functions().constEnd() ? nullptr : &it.value();
}

const ServerProcedure *ServerObjects::procedure(const QString &qualifiedName)
{
    auto it = procedures().constFind(qualifiedName.toUpper());
    return it == procedures().constEnd() ? nullptr : &it.value();
}

QStringList ServerObjects::functionNames()
{
    return functions().keys();
}

} // namespace talqo::engine
