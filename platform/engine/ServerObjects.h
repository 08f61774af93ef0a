#pragma once

#include "Value.h"

#include <QString>
#include <QVector>
#include <functional>

namespace talqo::engine {

class Connection;

// Process-wide registry of server routines written in C++, found by qualified name without regard
// to case ("TALQO.PKG_TALQO.GET_EMPRESA"). Functions are callable in any expression, with or without
// parentheses when they take no arguments; procedures are called from anonymous blocks.
// A routine may run statements on the connection it is given, and fails by throwing EngineError.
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

    static const FunctionInfo *function(const QString &qualifiedName);
    static const ServerProcedure *procedure(const QString &qualifiedName);
    static QStringList functionNames();
};

} // namespace talqo::engine
