#pragma once

#include "Value.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace talqo::engine {

class Connection;

// Process-wide registry of server routines written in C++, found by qualified name without regard
// to case ("TALQO.PKG_TALQO.GET_EMPRESA"). Functions are callable in any expression, with or without
// parentheses when they take no arguments; procedures are called from anonymous blocks.
// A routine may run statements on the connection it is given, and fails by throwing EngineError.
//
// Threads: the registry is filled at start-up and read by every connection, on whatever thread
// each runs; it is locked, and a lookup hands out its own reference to the routine, so that a
// routine registered (or replaced) later never invalidates one in use.
using ServerFunction = std::function<Value(Connection &, const QVector<Value> &args)>;
using ServerProcedure = std::function<void(Connection &, const QVector<Value> &args)>;

struct FunctionInfo
{
    ServerFunction call;
    int minArgs = 0;
    int maxArgs = 0;
    ColumnType resultType = ColumnType::Unknown;
};

class ServerObjects
{
public:
    static void addFunction(const QString &qualifiedName, FunctionInfo info);
    static void addProcedure(const QString &qualifiedName, ServerProcedure procedure);

    // Null when no routine has that name.
    static std::shared_ptr<const FunctionInfo> function(const QString &qualifiedName);
    static std::shared_ptr<const ServerProcedure> procedure(const QString &qualifiedName);
    static QStringList functionNames();
};

} // namespace talqo::engine
