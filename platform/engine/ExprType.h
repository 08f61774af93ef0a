#pragma once

#include "Value.h"

namespace talqo::engine {

// What the translator knows of an expression's value before it runs: its type, and for numbers
// whether they are exact decimals with a known number of places, so that arithmetic on them can
// be made exact cheaply (or left alone when they are whole numbers).
struct ExprType
{
    ColumnType type = ColumnType::Unknown;
    int scale = -1; // Number: the value has at most this many decimals exactly; -1: unknown
    int charLength = 0; // CHAR(n) column: blank-padded to n characters; 0 otherwise

    static ExprType number(int scale = -1) { return {ColumnType::Number, scale, 0}; }
    static ExprType text() { return {ColumnType::Text, -1, 0}; }
    static ExprType date() { return {ColumnType::Date, -1, 0}; }

    bool isNumber() const { return type == ColumnType::Number; }
    bool isText() const { return type == ColumnType::Text; }
    bool isDate() const { return type == ColumnType::Date; }
    bool isKnown() const { return type != ColumnType::Unknown; }
    // A number known to be whole: arithmetic on it needs no rounding.
    bool isWhole() const { return type == ColumnType::Number && scale == 0; }
};

} // namespace talqo::engine
