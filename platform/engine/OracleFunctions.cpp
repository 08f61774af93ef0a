#include "OracleFunctions.h"

#include "OracleFunctionCall.h"

#include <sqlite3.h>

#include <array>
#include <utility>

namespace talqo::engine {

using namespace oraclefn;

namespace {

// --- Registration -------------------------------------------------------------------------

struct Registration
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    Function function;
    // Registered with SQLite as deterministic: within one run of a statement the same arguments
    // give the same result, because neither the session's settings nor its clock change during a
    // run. SQLite then computes a call whose arguments are constants once per run instead of once
    // per row (a heading built from the bound period, on every row of a month), and reads SYSDATE
    // once per statement as the server does. A call in a branch that is never taken is still never
    // made. Functions that raise or call server routines, which may write, run wherever they stand.
    bool deterministic = true;
};

constexpr Registration registrations[] = {
        {"ora_concat", 0, -1, concatFunction},
        {"ora_add", 2, 3, addFunction},
        {"ora_sub", 2, 3, subtractFunction},
        {"ora_mul", 2, 3, multiplyFunction},
        {"ora_fit_number", 3, 3, fitNumberFunction},
        {"ora_fit_text", 3, 3, fitTextFunction},
        {"ora_raise", 2, 2, raiseFunction, false},
        {"ora_initcap", 1, 1, initcapFunction},
        {"ora_translate", 3, 3, translateFunction},
        {"ora_trim_set", 3, 3, trimSetFunction},
        {"ora_regexp_like", 2, 3, regexpLikeFunction},
        {"ora_regexp_replace", 2, 6, regexpReplaceFunction},
        {"ora_regexp_substr", 2, 6, regexpSubstrFunction},
        {"ora_next_day", 2, 2, nextDayFunction},
        {"ora_extract", 2, 2, extractFunction},
        {"ora_div", 2, 3, divFunction},
        {"ora_compare", 2, 2, compareFunction},
        {"ora_mod", 2, 2, modFunction},
        {"ora_trunc", 1, 2, truncFunction},
        {"ora_round", 1, 2, roundFunction},
        {"ora_to_char", 2, 3, toCharFunction},
        {"ora_to_date", 1, 2, toDateFunction},
        {"ora_to_number", 1, 2, toNumberFunction},
        {"ora_upper", 1, 1, upperFunction},
        {"ora_lower", 1, 1, lowerFunction},
        {"ora_substr", 2, 3, substrFunction},
        {"ora_instr", 2, 4, instrFunction},
        {"ora_length", 1, 1, lengthFunction},
        {"ora_lpad", 2, 3, lpadFunction},
        {"ora_rpad", 2, 3, rpadFunction},
        {"ora_trim", 1, 2, trimFunction},
        {"ora_ltrim", 1, 2, ltrimFunction},
        {"ora_rtrim", 1, 2, rtrimFunction},
        {"ora_replace", 2, 3, replaceFunction},
        {"ora_ceil", 1, 1, ceilFunction},
        {"ora_floor", 1, 1, floorFunction},
        {"ora_sign", 1, 1, signFunction},
        {"ora_power", 2, 2, powerFunction},
        {"ora_sqrt", 1, 1, sqrtFunction},
        {"ora_add_months", 2, 2, addMonthsFunction},
        {"ora_last_day", 1, 1, lastDayFunction},
        {"ora_months_between", 2, 2, monthsBetweenFunction},
        {"ora_sysdate", 0, 1, sysdateFunction},
        {"ora_user", 0, 0, userFunction},
        {"ora_implicit_number", 1, 1, implicitNumberFunction},
        {"ora_implicit_date", 1, 1, implicitDateFunction},
        {"ora_server", 1, -1, serverFunction, false},
};

// The SQLite entry point of every function: checks the argument count, runs the function and
// turns any failure into the SQLite error text "ORA-nnnnn: message".
template<std::size_t Index> void entry(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    constexpr const Registration &r = registrations[Index];
    Call call(context, argc, argv);
    try {
        if (argc < r.minArgs || (r.maxArgs >= 0 && argc > r.maxArgs))
            throw EngineError(909, QStringLiteral("invalid number of arguments"));
        r.function(call);
    } catch (const EngineError &error) {
        call.resultError(error.text());
    } catch (const std::exception &error) {
        call.resultError(EngineError::internal({QString::fromLocal8Bit(error.what())}).text());
    }
}

template<std::size_t... I> constexpr auto entries(std::index_sequence<I...>)
{
    return std::array<void (*)(sqlite3_context *, int, sqlite3_value **), sizeof...(I)> {
            &entry<I>...};
}

} // namespace

void registerOracleFunctions(sqlite3 *db, SessionState *session, Connection *connection)
{
    static constexpr auto functions = entries(std::make_index_sequence<std::size(registrations)>());
    int flags = SQLITE_UTF8 | SQLITE_SUBTYPE;
#ifdef SQLITE_RESULT_SUBTYPE
    flags |= SQLITE_RESULT_SUBTYPE;
#endif
    for (std::size_t i = 0; i < std::size(registrations); ++i) {
        const Registration &r = registrations[i];
        const int rc = sqlite3_create_function_v2(
                db, r.name, -1, flags | (r.deterministic ? SQLITE_DETERMINISTIC : 0),
                new Context {session, connection}, functions[i], nullptr, nullptr,
                [](void *p) { delete static_cast<Context *>(p); });
        if (rc != SQLITE_OK) {
            throw EngineError(
                    ErrorCode::Internal,
                    QStringLiteral("cannot register %1: %2")
                            .arg(QLatin1StringView(r.name), QString::fromUtf8(sqlite3_errmsg(db))));
        }
    }
}

} // namespace talqo::engine
