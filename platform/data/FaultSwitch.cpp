/*
 * Plants one failure in statement execution and counts what runs while it is armed. pass() wraps a
 * newly prepared statement in a FaultyStatement when a plan is active; the wrapper then asks
 * strikes() before it executes, fetches or commits, and raise() throws the planned error. The plan
 * hangs on one process-wide atomic pointer that arm() and disarm() swap, so wrappers on different
 * handles share the same counts. Arming has to come before the prepare, because a statement handed
 * back unwrapped is not counted later.
 */
#include "FaultSwitch.h"

#include "Connection.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgServerSession.h"
#include "Statement.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>

namespace talqo::data {

namespace {

// The armed fault with its running counts, owned by activePlan. It is replaced whole, so a new
// fault starts from zero counts and not fired.
struct Plan
{
    FaultSwitch::Fault fault;
    FaultSwitch::Counts counts;
    bool fired = false;
};

// Null while the switch is off: the one thing a prepare looks at.
std::atomic<Plan *> activePlan {nullptr};

// Counts one occurrence of `step`; true when it is the one that must fail.
bool strikes(FaultSwitch::Step step)
{
    Plan *plan = activePlan.load(std::memory_order_acquire);
    if (!plan)
        return false;
    int &count = step == FaultSwitch::Step::Execute ? plan->counts.executions
            : step == FaultSwitch::Step::Fetch      ? plan->counts.fetches
                                                    : plan->counts.commits;
    // Counting comes before the comparison, so the first occurrence is 1 and an nth of 0 matches
    // none. With nth 2, the second call brings the count to 2 and strikes; the third brings it to
    // 3 and passes.
    ++count;
    return !plan->fired && plan->fault.step == step && plan->fault.nth == count;
}

// Call it only after strikes() returned true: the plan is used without a null check.
[[noreturn]] void raise()
{
    Plan *plan = activePlan.load(std::memory_order_acquire);
    plan->fired = true;
    throw engine::EngineError(plan->fault.code, plan->fault.message);
}

// Whether a statement run now on the handle's database commits by itself, and the undoing of
// its changes when the switch makes that commit fail.
class CommitPoint
{
public:
    explicit CommitPoint(DatabaseHandle &handle) : m_handle(handle) { }

    // Ask before the statement runs, since begin() itself opens a transaction. The server side
    // counts as autocommit when libpq reports an idle session with no transaction block.
    bool autocommit() const
    {
        if (m_handle.isServer())
            return PQtransactionStatus(m_handle.server().server().handle()) == PQTRANS_IDLE;
        return sqlite3_get_autocommit(m_handle.connection().handle()) != 0;
    }
    void begin() { run("SAVEPOINT talqo_fault", "BEGIN"); }
    void undo()
    {
        if (m_handle.isServer()) {
            m_handle.server().server().execute(QStringLiteral("ROLLBACK"));
            return;
        }
        // ROLLBACK TO drops the changes but keeps the savepoint and its transaction open. RELEASE
        // then ends both, with nothing left to commit, and SQLite is back in autocommit.
        run("ROLLBACK TO talqo_fault", nullptr);
        run("RELEASE talqo_fault", nullptr);
    }

private:
    void run(const char *embedded, const char *server)
    {
        if (m_handle.isServer()) {
            m_handle.server().server().execute(QString::fromLatin1(server));
            return;
        }
        char *error = nullptr;
        if (sqlite3_exec(m_handle.connection().handle(), embedded, nullptr, nullptr, &error)
            != SQLITE_OK) {
            // Copy the text before sqlite3_free releases the buffer it comes from.
            const QString text = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            throw engine::EngineError(600, text);
        }
    }

    DatabaseHandle &m_handle;
};

// Holds the handle by reference, so the handle must outlive the statement. After disarm() the
// wrapper simply forwards, as strikes() finds no plan.
class FaultyStatement : public engine::Statement
{
public:
    FaultyStatement(std::unique_ptr<engine::Statement> inner, DatabaseHandle &handle)
        : m_inner(std::move(inner)), m_handle(handle)
    {
    }

    bool isQuery() const override { return m_inner->isQuery(); }
    QStringList parameterNames() const override { return m_inner->parameterNames(); }
    void bind(const QString &name, const engine::Value &value) override { m_inner->bind(name, value); }
    void clearBindings() override { m_inner->clearBindings(); }

    void execute() override
    {
        // An Execute fault strikes before the inner statement is touched, so there is nothing to
        // undo and no commit is counted.
        if (strikes(FaultSwitch::Step::Execute))
            raise();
        CommitPoint commit(m_handle);
        if (m_inner->isQuery() || !commit.autocommit()) {
            m_inner->execute();
            return;
        }
        // The commit is counted before the statement runs, because begin() must precede the
        // changes it may have to undo.
        if (!strikes(FaultSwitch::Step::Commit)) {
            m_inner->execute();
            return;
        }
        commit.begin();
        try {
            m_inner->execute();
        } catch (...) {
            // The statement's own error goes on to the caller in place of the planned one, and the
            // fault stays unfired though its commit was counted.
            commit.undo();
            throw;
        }
        // The statement succeeded, yet its changes are rolled back before the error is raised, so
        // the caller sees a commit that failed.
        commit.undo();
        raise();
    }
    bool next() override
    {
        if (strikes(FaultSwitch::Step::Fetch))
            raise();
        return m_inner->next();
    }
    engine::Value value(int column) const override { return m_inner->value(column); }
    qint64 rowsAffected() const override { return m_inner->rowsAffected(); }
    int columnCount() const override { return m_inner->columnCount(); }
    QString columnName(int column) const override { return m_inner->columnName(column); }
    engine::ColumnType columnType(int column) const override { return m_inner->columnType(column); }
    QString translatedText() const override { return m_inner->translatedText(); }

private:
    std::unique_ptr<engine::Statement> m_inner;
    DatabaseHandle &m_handle;
};

} // namespace

int FaultSwitch::Counts::of(Step step) const
{
    return step == Step::Execute ? executions : step == Step::Fetch ? fetches : commits;
}

void FaultSwitch::arm(const Fault &fault)
{
    auto *plan = new Plan;
    plan->fault = fault;
    // The exchange publishes the filled plan and hands back the old one for deletion.
    delete activePlan.exchange(plan, std::memory_order_acq_rel);
}

void FaultSwitch::disarm()
{
    delete activePlan.exchange(nullptr, std::memory_order_acq_rel);
}

bool FaultSwitch::isArmed()
{
    return activePlan.load(std::memory_order_acquire) != nullptr;
}

FaultSwitch::Counts FaultSwitch::counts()
{
    const Plan *plan = activePlan.load(std::memory_order_acquire);
    return plan ? plan->counts : Counts {};
}

bool FaultSwitch::fired()
{
    const Plan *plan = activePlan.load(std::memory_order_acquire);
    return plan && plan->fired;
}

std::unique_ptr<engine::Statement> FaultSwitch::pass(std::unique_ptr<engine::Statement> statement,
                                                     DatabaseHandle &handle)
{
    // Relaxed order is enough here: the pointer is only compared with null, and strikes() loads it
    // again with acquire before reading the plan.
    if (!activePlan.load(std::memory_order_relaxed))
        return statement;
    return std::make_unique<FaultyStatement>(std::move(statement), handle);
}

QString FaultSwitch::stepName(Step step)
{
    switch (step) {
    case Step::Execute:
        return QStringLiteral("execute");
    case Step::Fetch:
        return QStringLiteral("fetch");
    case Step::Commit:
        return QStringLiteral("commit");
    }
    return QString();
}

} // namespace talqo::data
