#include "OracleFunctionTable.h"

namespace talqo::engine {

namespace {

using R = MappedFunction::Result;

const MappedFunction mappedFunctions[] = {
        {"UPPER", "ora_upper", 1, 1, R::Text},
        {"LOWER", "ora_lower", 1, 1, R::Text},
        {"INITCAP", "ora_initcap", 1, 1, R::Text},
        {"SUBSTR", "ora_substr", 2, 3, R::Text},
        {"INSTR", "ora_instr", 2, 4, R::WholeNumber},
        {"LENGTH", "ora_length", 1, 1, R::WholeNumber},
        {"LPAD", "ora_lpad", 2, 3, R::Text},
        {"RPAD", "ora_rpad", 2, 3, R::Text},
        {"LTRIM", "ora_ltrim", 1, 2, R::Text},
        {"RTRIM", "ora_rtrim", 1, 2, R::Text},
        {"REPLACE", "ora_replace", 2, 3, R::Text},
        {"TRANSLATE", "ora_translate", 3, 3, R::Text},
        {"CONCAT", "ora_concat", 2, 2, R::Text},
        {"REGEXP_REPLACE", "ora_regexp_replace", 2, 6, R::Text},
        {"REGEXP_SUBSTR", "ora_regexp_substr", 2, 6, R::Text},
        {"MOD", "ora_mod", 2, 2, R::Number},
        {"CEIL", "ora_ceil", 1, 1, R::WholeNumber},
        {"FLOOR", "ora_floor", 1, 1, R::WholeNumber},
        {"SIGN", "ora_sign", 1, 1, R::WholeNumber},
        {"POWER", "ora_power", 2, 2, R::Number},
        {"SQRT", "ora_sqrt", 1, 1, R::Number},
        {"ABS", "abs", 1, 1, R::FirstArgument},
        {"ADD_MONTHS", "ora_add_months", 2, 2, R::Date},
        {"LAST_DAY", "ora_last_day", 1, 1, R::Date},
        {"NEXT_DAY", "ora_next_day", 2, 2, R::Date},
        {"MONTHS_BETWEEN", "ora_months_between", 2, 2, R::Number},
        {"TO_DATE", "ora_to_date", 1, 2, R::Date},
        {"TO_NUMBER", "ora_to_number", 1, 2, R::Number},
        {"CHR", "char", 1, 1, R::Text},
        {"ASCII", "unicode", 1, 1, R::WholeNumber},
        {"NULLIF", "nullif", 2, 2, R::FirstArgument},
        {"COUNT", "count", 1, 1, R::WholeNumber},
        {"SUM", "sum", 1, 1, R::Number},
        {"AVG", "avg", 1, 1, R::Number},
        {"MIN", "min", 1, 1, R::FirstArgument},
        {"MAX", "max", 1, 1, R::FirstArgument},
        {"ROW_NUMBER", "row_number", 0, 0, R::WholeNumber},
        {"RANK", "rank", 0, 0, R::WholeNumber},
        {"DENSE_RANK", "dense_rank", 0, 0, R::WholeNumber},
        {"NTILE", "ntile", 1, 1, R::WholeNumber},
        {"LAG", "lag", 1, 3, R::FirstArgument},
        {"LEAD", "lead", 1, 3, R::FirstArgument},
        {"FIRST_VALUE", "first_value", 1, 1, R::FirstArgument},
        {"LAST_VALUE", "last_value", 1, 1, R::FirstArgument},
};

} // namespace

const MappedFunction *MappedFunction::find(const QString &name)
{
    for (const MappedFunction &f : mappedFunctions) {
        if (name == QLatin1String(f.oracle))
            return &f;
    }
    return nullptr;
}

} // namespace talqo::engine
