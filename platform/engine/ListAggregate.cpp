#include "ListAggregate.h"

#include "EngineError.h"

#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace talqo::engine {

namespace {

// One ordering key of a row: NULL, a number, or a text (numbers sort before texts).
struct Key
{
    int type = SQLITE_NULL;
    double number = 0;
    QString text;
};

struct Row
{
    QString value;
    std::vector<Key> keys;
};

struct State
{
    std::vector<Row> rows;
    QString separator;
    QString flags;
};

QString textOf(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// Negative when a sorts before b under the flags of key i.
int compare(const Key &a, const Key &b, QChar direction, QChar nulls)
{
    const bool aNull = a.type == SQLITE_NULL;
    const bool bNull = b.type == SQLITE_NULL;
    if (aNull || bNull) {
        if (aNull && bNull)
            return 0;
        return (aNull == (nulls == u'F')) ? -1 : 1;
    }
    int c = 0;
    const bool aText = a.type == SQLITE_TEXT;
    const bool bText = b.type == SQLITE_TEXT;
    if (aText != bText)
        c = aText ? 1 : -1;
    else if (aText)
        c = a.text.compare(b.text);
    else
        c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return direction == u'D' ? -c : c;
}

State **stateOf(sqlite3_context *context, bool create)
{
    return static_cast<State **>(
            sqlite3_aggregate_context(context, create ? int(sizeof(State *)) : 0));
}

void step(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    State **slot = stateOf(context, true);
    if (!slot)
        return sqlite3_result_error_nomem(context);
    if (!*slot) {
        *slot = new State;
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
            (*slot)->separator = textOf(argv[1]);
        (*slot)->flags = textOf(argv[2]);
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_bytes(argv[0]) == 0)
        return;
    Row row;
    row.value = textOf(argv[0]);
    for (int i = 3; i < argc; ++i) {
        Key k;
        k.type = sqlite3_value_type(argv[i]);
        if (k.type == SQLITE_INTEGER || k.type == SQLITE_FLOAT)
            k.number = sqlite3_value_double(argv[i]);
        else if (k.type != SQLITE_NULL)
            k.type = SQLITE_TEXT, k.text = textOf(argv[i]);
        row.keys.push_back(std::move(k));
    }
    (*slot)->rows.push_back(std::move(row));
}

void final(sqlite3_context *context)
{
    State **slot = stateOf(context, false);
    State *state = slot ? *slot : nullptr;
    if (!state || state->rows.empty()) {
        delete state;
        return sqlite3_result_null(context);
    }
    const QString flags = state->flags;
    std::stable_sort(state->rows.begin(), state->rows.end(), [&](const Row &a, const Row &b) {
        for (size_t i = 0; i < a.keys.size() && 2 * i + 1 < size_t(flags.size()); ++i) {
            const int c = compare(a.keys[i], b.keys[i], flags[int(2 * i)], flags[int(2 * i + 1)]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QString out;
    for (size_t i = 0; i < state->rows.size(); ++i) {
        if (i > 0)
            out += state->separator;
        out += state->rows[i].value;
    }
    delete state;
    const QByteArray utf8 = out.toUtf8();
    if (utf8.size() > 4000) {
        const QByteArray error
                = EngineError(ErrorCode::ConcatenationTooLong,
                              QStringLiteral("result of string concatenation is too long"))
                          .text()
                          .toUtf8();
        return sqlite3_result_error(context, error.constData(), int(error.size()));
    }
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerListAggregate(sqlite3 *db)
{
    const int rc = sqlite3_create_function_v2(db, "ora_listagg", -1, SQLITE_UTF8, nullptr, nullptr,
                                              step, final, nullptr);
    if (rc != SQLITE_OK)
        throw EngineError(ErrorCode::Internal,
                          QStringLiteral("cannot register ora_listagg: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace talqo::engine
