#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace talqo::engine {

class SqliteStmt;

// A grouped query block that the engine groups in memory. SQLite groups by sorting every row of
// the block on all its GROUP BY terms, which on a month of weighings is most of a search's time;
// a hash on the terms does the same work in one pass. The block is then run in two statements:
// the source below reads the block's rows ungrouped, the engine groups them (GroupedRows), and the
// block itself reads one row per group from ora_grouped(@gN) (registerGroupedRowsTable), still
// grouping, ordering and computing its select list, HAVING and window functions in SQLite.
struct GroupingSource
{
    enum class Aggregate { CountRows, Count, Sum, Avg };

    QString sql;     // SELECT keys, decided columns, aggregate arguments FROM ... WHERE ...
    int keys = 0;    // the leading columns: rows with equal values in all of them form a group
    int decided = 0; // the columns after them, one value per group already (the keys decide them)
    std::vector<Aggregate> aggregates; // each but CountRows reads the next column of the source
};

// One run of a GroupingSource: one row per group, its keys, its decided columns (as the group's
// first row has them), then each aggregate's value. Rows are in the order the groups were met.
class GroupedRows
{
public:
    struct Cell
    {
        int type = 5;           // SQLITE_NULL
        std::uint32_t size = 0; // TEXT (UTF-8) and BLOB: the length of its bytes
        union {
            std::int64_t integer = 0;
            double real;
            std::uint64_t offset; // TEXT and BLOB: where its bytes start in bytes()
        };
    };

    // Steps source (bound, freshly reset) to its end. Keys are equal as SQLite's GROUP BY finds
    // them: NULL with NULL, numbers by value (2 and 2.0 alike), text and blobs byte by byte.
    // COUNT, SUM and AVG are SQLite's (SUM and AVG the engine's exact ones, ExactSum).
    static GroupedRows group(SqliteStmt &source, const GroupingSource &layout);

    size_t rowCount() const { return m_width ? m_cells.size() / size_t(m_width) : 0; }
    int width() const { return m_width; }
    const Cell &cell(size_t row, int column) const { return m_cells[row * size_t(m_width) + size_t(column)]; }
    const char *bytes(const Cell &cell) const { return m_bytes.data() + cell.offset; }

private:
    int m_width = 0;
    std::vector<Cell> m_cells; // row by row
    std::string m_bytes;       // of every TEXT and BLOB cell, one after the other
};

// The pointer type under which EngineStatement binds a GroupedRows to @gN.
extern const char *const groupedRowsPointerType;
// The most columns a GroupedRows row can show through ora_grouped.
constexpr int maxGroupedColumns = 100;

// ora_grouped(rows): a table-valued function over a bound GroupedRows, columns c0, c1, ...
void registerGroupedRowsTable(sqlite3 *db);

} // namespace talqo::engine
