#pragma once

#include "Field.h"
#include "Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace talqo::data {

// The rows of an open query, held column by column: numbers and dates as doubles, integers as
// 32-bit integers, text as an index into one table of the result's distinct strings, and a null
// flag per cell. A month of weighings repeats a few dozen texts over hundreds of thousands of
// rows, so each repeated text is held once.
//
// Every column holds one type. A column created Unknown takes the type of the first value that is
// not null; the caller converts each value to the column's type before it appends or sets it
// (Query does), and a value of another type is refused with DataError. Rows are appended while
// fetching and then read at random; a cell may be changed in place.
class ResultSet
{
public:
    explicit ResultSet(const std::vector<FieldType> &types);

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    // A column's type; Unknown while it has held nothing but nulls.
    FieldType type(int column) const { return m_columns[size_t(column)].type; }

    // Appends one value to the column of the row being filled; endRow() closes the row once
    // every column has its value.
    void append(int column, const Variant &value);
    void endRow() { ++m_rows; }
    // Gives a column that held nothing but nulls its type (the field's, once the fetch is done).
    void settleUnknown(int column, FieldType type);

    // No bounds checks: the caller checks rows and columns.
    bool isNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }
    Variant value(int row, int column) const;
    // A Float or DateTime cell as a double; 0 for Null and for other types.
    double number(int row, int column) const;
    void setValue(int row, int column, const Variant &value);

    // The first row from `from` on whose cell equals `key` exactly (same type and value, Null
    // matching Null); -1 when none does.
    int find(int column, const Variant &key, int from = 0) const;

    // Bytes held by the cells and the string table, for benchmarks.
    qint64 memoryUsed() const;

private:
    // Values of one column in blocks of 16,384: a result of hundreds of thousands of rows grows
    // without copying what it holds into ever larger buffers (and touching their memory twice);
    // the first block grows as a vector does, so a small result stays small.
    template<typename T> class Blocks
    {
    public:
        static constexpr size_t shift = 14;
        static constexpr size_t blockSize = size_t(1) << shift;

        void push_back(T value)
        {
            if (m_blocks.empty() || m_blocks.back().size() == blockSize) {
                m_blocks.emplace_back();
                if (m_blocks.size() > 1)
                    m_blocks.back().reserve(blockSize);
            }
            m_blocks.back().push_back(value);
            ++m_size;
        }
        void resize(size_t size)
        {
            while (m_size < size)
                push_back(T{});
        }
        T &operator[](size_t i) { return m_blocks[i >> shift][i & (blockSize - 1)]; }
        const T &operator[](size_t i) const { return m_blocks[i >> shift][i & (blockSize - 1)]; }
        size_t size() const { return m_size; }
        size_t capacity() const
        {
            size_t total = 0;
            for (const std::vector<T> &block : m_blocks)
                total += block.capacity();
            return total;
        }

    private:
        std::vector<std::vector<T>> m_blocks;
        size_t m_size = 0;
    };

    struct Column
    {
        FieldType type = FieldType::Unknown;
        std::vector<bool> nulls;
        Blocks<double> reals; // Float, DateTime
        Blocks<qint32> codes; // Integer values; String: index into m_strings
        qint32 lastCode = -1;      // String: the code stored last, for a run of the same text
    };

    static bool holdsReals(FieldType type)
    {
        return type == FieldType::Float || type == FieldType::DateTime;
    }
    void store(Column &column, size_t row, const Variant &value);
    void settleType(Column &column, const Variant &value);
    qint32 intern(const QString &text);
    // The string's index when the table holds it; -1 otherwise.
    qint32 stringIndex(const QString &text) const { return m_stringIndex.value(text, -1); }

    std::vector<Column> m_columns;
    int m_rows = 0;
    QList<QString> m_strings;
    QHash<QString, qint32> m_stringIndex;
};

} // namespace talqo::data
