#include "GroupedRows.h"

#include "EngineError.h"
#include "ExactAggregates.h"
#include "SqliteStmt.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace talqo::engine {

const char *const groupedRowsPointerType = "talqo_grouped_rows";

namespace {

// A double that SQLite compares equal to some 64-bit integer: that integer.
bool wholeValue(double d, std::int64_t *whole)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    const auto i = std::int64_t(d);
    if (double(i) != d)
        return false;
    *whole = i;
    return true;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

std::uint64_t hashBytes(const unsigned char *p, int n, std::uint64_t tag)
{
    std::uint64_t h = 0xcbf29ce484222325ULL ^ tag;
    for (int i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

constexpr std::uint64_t nullTag = 0x6e756c6cULL;
constexpr std::uint64_t textTag = 0x74657874ULL;
constexpr std::uint64_t blobTag = 0x626c6f62ULL;

// A key column of the current row, read once.
struct KeyValue
{
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    const void *bytes = nullptr;
    int size = 0;
};

KeyValue keyValue(sqlite3_stmt *s, int c)
{
    KeyValue v;
    v.type = sqlite3_column_type(s, c);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.integer = sqlite3_column_int64(s, c);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_column_double(s, c);
        break;
    case SQLITE_TEXT:
        v.bytes = sqlite3_column_text(s, c);
        v.size = sqlite3_column_bytes(s, c);
        break;
    case SQLITE_BLOB:
        v.bytes = sqlite3_column_blob(s, c);
        v.size = sqlite3_column_bytes(s, c);
        break;
    default:
        break;
    }
    return v;
}

std::uint64_t hashOf(const KeyValue &v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        return std::uint64_t(v.integer);
    case SQLITE_FLOAT: {
        std::int64_t whole = 0;
        if (wholeValue(v.real, &whole))
            return std::uint64_t(whole);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v.real, sizeof bits);
        return bits;
    }
    case SQLITE_TEXT:
        return hashBytes(static_cast<const unsigned char *>(v.bytes), v.size, textTag);
    case SQLITE_BLOB:
        return hashBytes(static_cast<const unsigned char *>(v.bytes), v.size, blobTag);
    default:
        return nullTag;
    }
}

bool sameBytes(const GroupedRows::Cell &cell, const KeyValue &v, const std::string &arena)
{
    return cell.size == std::uint32_t(v.size)
            && (v.size == 0 || std::memcmp(arena.data() + cell.offset, v.bytes, size_t(v.size)) == 0);
}

bool equals(const GroupedRows::Cell &cell, const KeyValue &v, const std::string &arena)
{
    std::int64_t whole = 0;
    switch (v.type) {
    case SQLITE_NULL:
        return cell.type == SQLITE_NULL;
    case SQLITE_INTEGER:
        return (cell.type == SQLITE_INTEGER && cell.integer == v.integer)
                || (cell.type == SQLITE_FLOAT && wholeValue(cell.real, &whole) && whole == v.integer);
    case SQLITE_FLOAT:
        return (cell.type == SQLITE_FLOAT && cell.real == v.real)
                || (cell.type == SQLITE_INTEGER && wholeValue(v.real, &whole) && whole == cell.integer);
    case SQLITE_TEXT:
        return cell.type == SQLITE_TEXT && sameBytes(cell, v, arena);
    default:
        return cell.type == SQLITE_BLOB && sameBytes(cell, v, arena);
    }
}

// A cell with v's value; its bytes, if any, appended to the arena.
GroupedRows::Cell cellOf(const KeyValue &v, std::string &arena)
{
    GroupedRows::Cell cell;
    cell.type = v.type;
    switch (v.type) {
    case SQLITE_INTEGER:
        cell.integer = v.integer;
        break;
    case SQLITE_FLOAT:
        cell.real = v.real;
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        cell.offset = arena.size();
        cell.size = std::uint32_t(v.size);
        if (v.size > 0)
            arena.append(static_cast<const char *>(v.bytes), size_t(v.size));
        break;
    default:
        break;
    }
    return cell;
}

// Adds the source's column c to a SUM or AVG as SQLite's SUM reads its argument.
void addToSum(ExactSum &sum, sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        sum.addInteger(sqlite3_column_int64(s, c));
        return;
    case SQLITE_FLOAT:
        sum.addReal(sqlite3_column_double(s, c));
        return;
    default: {
        // Text or a blob: read as a number as SUM reads it, through a value of its own.
        sqlite3_value *v = sqlite3_value_dup(sqlite3_column_value(s, c));
        if (!v)
            throw EngineError(ErrorCode::Internal, QStringLiteral("out of memory while grouping"));
        sum.add(v);
        sqlite3_value_free(v);
        return;
    }
    }
}

GroupedRows::Cell resultOf(GroupingSource::Aggregate kind, const ExactSum &a)
{
    GroupedRows::Cell cell;
    switch (kind) {
    case GroupingSource::Aggregate::CountRows:
    case GroupingSource::Aggregate::Count:
        cell.type = SQLITE_INTEGER;
        cell.integer = a.count;
        break;
    case GroupingSource::Aggregate::Sum:
        if (a.count == 0)
            break;
        if (a.hasReal) {
            cell.type = SQLITE_FLOAT;
            cell.real = a.value();
        } else {
            cell.type = SQLITE_INTEGER;
            cell.integer = a.integerSum;
        }
        break;
    case GroupingSource::Aggregate::Avg:
        if (a.count == 0)
            break;
        cell.type = SQLITE_FLOAT;
        cell.real = a.average();
        break;
    }
    return cell;
}

} // namespace

GroupedRows GroupedRows::group(SqliteStmt &source, const GroupingSource &layout)
{
    sqlite3_stmt *s = source.handle();
    const int keys = layout.keys;
    const int kept = layout.keys + layout.decided; // cells copied from a group's first row
    const size_t aggregates = layout.aggregates.size();
    std::vector<int> argument; // the source column of each aggregate; -1 for COUNT(*)
    int next = kept;
    for (const GroupingSource::Aggregate a : layout.aggregates)
        argument.push_back(a == GroupingSource::Aggregate::CountRows ? -1 : next++);

    GroupedRows rows;
    std::vector<Cell> firstRows;        // kept cells, group by group
    std::vector<ExactSum> accumulators; // aggregates, group by group
    std::vector<std::uint64_t> hashes;  // by group
    std::vector<std::uint32_t> buckets(1024, 0); // open addressing: group + 1, 0 free
    size_t groups = 0;

    std::vector<KeyValue> row(static_cast<size_t>(kept));
    while (source.step()) {
        std::uint64_t h = 0x243f6a8885a308d3ULL;
        for (int k = 0; k < keys; ++k) {
            row[size_t(k)] = keyValue(s, k);
            h = mix(h, hashOf(row[size_t(k)]));
        }
        size_t mask = buckets.size() - 1;
        size_t i = size_t(h) & mask;
        size_t g = 0;
        for (;;) {
            const std::uint32_t slot = buckets[i];
            if (slot == 0) {
                g = groups++;
                hashes.push_back(h);
                for (int c = 0; c < keys; ++c)
                    firstRows.push_back(cellOf(row[size_t(c)], rows.m_bytes));
                for (int c = keys; c < kept; ++c)
                    firstRows.push_back(cellOf(keyValue(s, c), rows.m_bytes));
                accumulators.resize(accumulators.size() + aggregates);
                buckets[i] = std::uint32_t(g + 1);
                if (groups * 2 > buckets.size()) {
                    std::vector<std::uint32_t> grown(buckets.size() * 2, 0);
                    mask = grown.size() - 1;
                    for (size_t j = 0; j < groups; ++j) {
                        size_t at = size_t(hashes[j]) & mask;
                        while (grown[at])
                            at = (at + 1) & mask;
                        grown[at] = std::uint32_t(j + 1);
                    }
                    buckets.swap(grown);
                }
                break;
            }
            g = slot - 1;
            if (hashes[g] == h) {
                bool equal = true;
                for (int k = 0; k < keys && equal; ++k)
                    equal = equals(firstRows[g * size_t(kept) + size_t(k)], row[size_t(k)], rows.m_bytes);
                if (equal)
                    break;
            }
            i = (i + 1) & mask;
        }
        ExactSum *a = accumulators.data() + g * aggregates;
        for (size_t j = 0; j < aggregates; ++j) {
            switch (layout.aggregates[j]) {
            case GroupingSource::Aggregate::CountRows:
                ++a[j].count;
                break;
            case GroupingSource::Aggregate::Count:
                if (sqlite3_column_type(s, argument[j]) != SQLITE_NULL)
                    ++a[j].count;
                break;
            case GroupingSource::Aggregate::Sum:
            case GroupingSource::Aggregate::Avg:
                addToSum(a[j], s, argument[j]);
                break;
            }
        }
    }
    source.reset();

    rows.m_width = kept + int(aggregates); // a GROUP BY has a term: never 0
    rows.m_cells.reserve(groups * size_t(rows.m_width));
    for (size_t g = 0; g < groups; ++g) {
        for (int c = 0; c < kept; ++c)
            rows.m_cells.push_back(firstRows[g * size_t(kept) + size_t(c)]);
        for (size_t j = 0; j < aggregates; ++j)
            rows.m_cells.push_back(resultOf(layout.aggregates[j], accumulators[g * aggregates + j]));
    }
    return rows;
}

// --- ora_grouped ---------------------------------------------------------------------------------

namespace {

struct Cursor : sqlite3_vtab_cursor
{
    const GroupedRows *rows = nullptr;
    size_t row = 0;
};

int connectTable(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **table, char **)
{
    std::string schema = "CREATE TABLE x(";
    for (int i = 0; i < maxGroupedColumns; ++i)
        schema += "c" + std::to_string(i) + ", ";
    schema += "rows HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    *table = static_cast<sqlite3_vtab *>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table)
        return SQLITE_NOMEM;
    std::memset(*table, 0, sizeof(sqlite3_vtab));
    return SQLITE_OK;
}

int disconnectTable(sqlite3_vtab *table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Only a scan given its rows: ora_grouped(@gN).
int bestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn == maxGroupedColumns && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1000.0;
            info->estimatedRows = 1000;
            return SQLITE_OK;
        }
    }
    return SQLITE_CONSTRAINT;
}

int openCursor(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = new (std::nothrow) Cursor;
    return *cursor ? SQLITE_OK : SQLITE_NOMEM;
}

int closeCursor(sqlite3_vtab_cursor *cursor)
{
    delete static_cast<Cursor *>(cursor);
    return SQLITE_OK;
}

int filterRows(sqlite3_vtab_cursor *base, int, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = static_cast<Cursor *>(base);
    cursor->rows = argc > 0 ? static_cast<const GroupedRows *>(sqlite3_value_pointer(argv[0], groupedRowsPointerType))
                            : nullptr;
    cursor->row = 0;
    return SQLITE_OK;
}

int nextRow(sqlite3_vtab_cursor *base)
{
    ++static_cast<Cursor *>(base)->row;
    return SQLITE_OK;
}

int atEnd(sqlite3_vtab_cursor *base)
{
    const auto *cursor = static_cast<Cursor *>(base);
    return !cursor->rows || cursor->row >= cursor->rows->rowCount();
}

int columnValue(sqlite3_vtab_cursor *base, sqlite3_context *context, int i)
{
    const auto *cursor = static_cast<Cursor *>(base);
    if (i >= cursor->rows->width()) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    const GroupedRows::Cell &cell = cursor->rows->cell(cursor->row, i);
    switch (cell.type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, cell.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, cell.real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(context, cursor->rows->bytes(cell), int(cell.size), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(context, cursor->rows->bytes(cell), int(cell.size), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(context);
        break;
    }
    return SQLITE_OK;
}

int rowId(sqlite3_vtab_cursor *base, sqlite3_int64 *id)
{
    *id = sqlite3_int64(static_cast<Cursor *>(base)->row) + 1;
    return SQLITE_OK;
}

sqlite3_module groupedRowsModule()
{
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = connectTable;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnectTable;
    m.xOpen = openCursor;
    m.xClose = closeCursor;
    m.xFilter = filterRows;
    m.xNext = nextRow;
    m.xEof = atEnd;
    m.xColumn = columnValue;
    m.xRowid = rowId;
    return m;
}

const sqlite3_module module = groupedRowsModule();

} // namespace

void registerGroupedRowsTable(sqlite3 *db)
{
    if (sqlite3_create_module(db, "ora_grouped", &module, nullptr) != SQLITE_OK)
        throw EngineError(ErrorCode::Internal,
                          QStringLiteral("cannot register ora_grouped: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace talqo::engine
