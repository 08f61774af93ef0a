#include "ServerObjects.h"

#include <QHash>
#include <QReadWriteLock>

namespace talqo::engine {

namespace {

struct Registry
{
    QReadWriteLock lock;
    QHash<QString, std::shared_ptr<const FunctionInfo>> functions; // keys upper-case
    QHash<QString, std::shared_ptr<const ServerProcedure>> procedures;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void ServerObjects::addFunction(const QString &qualifiedName, FunctionInfo info)
{
    Registry &r = registry();
    const QWriteLocker locker(&r.lock);
    r.functions.insert(qualifiedName.toUpper(),
                       std::make_shared<const FunctionInfo>(std::move(info)));
}

void ServerObjects::addProcedure(const QString &qualifiedName, ServerProcedure procedure)
{
    Registry &r = registry();
    const QWriteLocker locker(&r.lock);
    r.procedures.insert(qualifiedName.toUpper(),
                        std::make_shared<const ServerProcedure>(std::move(procedure)));
}

std::shared_ptr<const FunctionInfo> ServerObjects::function(const QString &qualifiedName)
{
    Registry &r = registry();
    const QReadLocker locker(&r.lock);
    return r.functions.value(qualifiedName.toUpper());
}

std::shared_ptr<const ServerProcedure> ServerObjects::procedure(const QString &qualifiedName)
{
    Registry &r = registry();
    const QReadLocker locker(&r.lock);
    return r.procedures.value(qualifiedName.toUpper());
}

QStringList ServerObjects::functionNames()
{
    Registry &r = registry();
    const QReadLocker locker(&r.lock);
    return r.functions.keys();
}

} // namespace talqo::engine
