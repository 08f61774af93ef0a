#pragma once

#include <QString>
#include <memory>

namespace talqo::engine {
class Statement;
}

namespace talqo::data {

class DatabaseHandle;

// A failure planted in the data layer, for tests: "the Nth statement execution (or fetch, or
// commit) fails with this server error". Every statement prepared through a DatabaseHandle, on
// the embedded engine or a server, passes the switch; while it is off (always, outside tests)
// that costs one atomic load per prepare and the statement is handed back untouched.
//
// While armed, the process's statements are counted in the order they run:
//   Execute  every execute() of a statement;
//   Fetch    every next() of a query (one per row, and the last one that finds no more);
//   Commit   every execute() of a statement that is not a query and runs in autocommit (no
//            transaction of the caller's open): the point where its changes become permanent.
// The armed step's Nth occurrence throws engine::EngineError(code, message) instead of doing its
// work. A failed commit undoes the statement's changes first (it runs in a savepoint or a
// transaction of the switch's own, rolled back), as a server whose commit fails does. The
// switch fires once; later statements run and are counted as usual.
//
// One process-wide switch: tests arm it from the thread that runs the statements (FaultScope).
class FaultSwitch
{
public:
    enum class Step { Execute, Fetch, Commit };
    struct Fault
    {
        Step step = Step::Execute;
        int nth = 0; // from 1; 0 fails nothing (counting only)
        int code = 3113;
        QString message = QStringLiteral("end-of-file on communication channel");
    };
    struct Counts
    {
        int executions = 0;
        int fetches = 0;
        int commits = 0;
        int of(Step step) const;
    };

    // Arms the switch with `fault`, counting from zero; replaces a fault armed before.
    static void arm(const Fault &fault);
    // Counts statements without failing any.
    static void countOnly() { arm(Fault {}); }
    static void disarm();
    static bool isArmed();
    // What ran since the switch was armed (zeros while it is off).
    static Counts counts();
    // The armed fault has been raised.
    static bool fired();

    // The statement as the handle prepared it, wrapped while the switch is armed.
    static std::unique_ptr<engine::Statement> pass(std::unique_ptr<engine::Statement> statement,
                                                   DatabaseHandle &handle);

    static QString stepName(Step step);
};

// Arms the switch for a scope and turns it off at the end, also when a test fails.
class FaultScope
{
public:
    explicit FaultScope(const FaultSwitch::Fault &fault) { FaultSwitch::arm(fault); }
    ~FaultScope() { FaultSwitch::disarm(); }
    FaultScope(const FaultScope &) = delete;
    FaultScope &operator=(const FaultScope &) = delete;
};

} // namespace talqo::data
