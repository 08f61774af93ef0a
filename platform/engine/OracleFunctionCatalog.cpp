#include "OracleFunctionCatalog.h"

#include "SqliteQueryWriter.h"

#include <algorithm>

namespace talqo::engine {

const OracleFunction *OracleFunction::find(const QString &name)
{
    const std::span<const OracleFunction> functions = all();
    const auto it = std::find_if(functions.begin(), functions.end(),
                                 [&](const OracleFunction &f) { return name == QLatin1String(f.name); });
    return it == functions.end() ? nullptr : &*it;
}

std::span<const OracleFunction> OracleFunction::all()
{
    using T = OracleFunction::Type;
    using W = SqliteQueryWriter;
    constexpr int any = anyNumber;
    // Defined here, a member of OracleFunction, so that it may name the writers' own members.
    static const OracleFunction functions[] = {
            // Text
            {"UPPER", 1, 1, T::Text, "ora_upper"},
            {"LOWER", 1, 1, T::Text, "ora_lower"},
            {"INITCAP", 1, 1, T::Text, "ora_initcap"},
            {"SUBSTR", 2, 3, T::Text, "ora_substr"},
            {"INSTR", 2, 4, T::WholeNumber, "ora_instr"},
            {"LENGTH", 1, 1, T::WholeNumber, "ora_length"},
            {"LPAD", 2, 3, T::Text, "ora_lpad"},
            {"RPAD", 2, 3, T::Text, "ora_rpad"},
            {"LTRIM", 1, 2, T::Text, "ora_ltrim"},
            {"RTRIM", 1, 2, T::Text, "ora_rtrim"},
            {"TRIM", 1, 2, T::FixedText, "ora_trim_set", &W::writeTrim},
            {"REPLACE", 2, 3, T::Text, "ora_replace"},
            {"TRANSLATE", 3, 3, T::Text, "ora_translate"},
            {"CONCAT", 2, 2, T::Text, "ora_concat"},
            {"REGEXP_LIKE", 2, 3, T::Condition, "ora_regexp_like", &W::writeRegexpLike},
            {"REGEXP_REPLACE", 2, 6, T::Text, "ora_regexp_replace"},
            {"REGEXP_SUBSTR", 2, 6, T::Text, "ora_regexp_substr"},
            {"CHR", 1, 1, T::Text, "char"},
            {"ASCII", 1, 1, T::WholeNumber, "unicode"},
            // Numbers
            {"MOD", 2, 2, T::Number, "ora_mod"},
            {"CEIL", 1, 1, T::WholeNumber, "ora_ceil"},
            {"FLOOR", 1, 1, T::WholeNumber, "ora_floor"},
            {"SIGN", 1, 1, T::WholeNumber, "ora_sign"},
            {"POWER", 2, 2, T::Number, "ora_power"},
            {"SQRT", 1, 1, T::Number, "ora_sqrt"},
            {"ABS", 1, 1, T::FirstArgument, "abs"},
            {"TRUNC", 1, 2, T::TruncRound, "ora_trunc", &W::writeTruncOrRound},
            {"ROUND", 1, 2, T::TruncRound, "ora_round", &W::writeTruncOrRound},
            // Dates
            {"SYSDATE", 0, any, T::FixedDate, nullptr, &W::writeSysdate},
            {"ADD_MONTHS", 2, 2, T::Date, "ora_add_months"},
            {"LAST_DAY", 1, 1, T::Date, "ora_last_day"},
            {"NEXT_DAY", 2, 2, T::Date, "ora_next_day"},
            {"MONTHS_BETWEEN", 2, 2, T::Number, "ora_months_between"},
            {"EXTRACT", 1, 1, T::WholeNumber, "ora_extract", &W::writeExtract},
            // Conversions
            {"TO_CHAR", 1, 3, T::FixedText, "ora_to_char", &W::writeToChar},
            {"TO_DATE", 1, 2, T::Date, "ora_to_date"},
            {"TO_NUMBER", 1, 2, T::Number, "ora_to_number"},
            {"CAST", 1, 1, T::Cast, nullptr, &W::writeCast},
            // Conditions and NULL
            {"DECODE", 3, 255, T::Decode, nullptr, &W::writeDecode},
            {"NVL", 2, 2, T::FirstKnown, "coalesce", &W::writeCoalesce},
            {"NVL2", 3, 3, T::SecondKnown, nullptr, &W::writeNvl2},
            {"COALESCE", 2, 255, T::Branches, "coalesce", &W::writeCoalesce},
            {"NULLIF", 2, 2, T::FirstArgument, "nullif"},
            {"GREATEST", 1, 255, T::FirstKnown, "max", &W::writeGreatestOrLeast},
            {"LEAST", 1, 255, T::FirstKnown, "min", &W::writeGreatestOrLeast},
            // Aggregates
            {"COUNT", 1, 1, T::WholeNumber, "count", &W::writeCount, true},
            {"SUM", 1, 1, T::Sum, "sum"},
            {"AVG", 1, 1, T::Number, "avg"},
            {"MIN", 1, 1, T::FirstArgument, "min"},
            {"MAX", 1, 1, T::FirstArgument, "max"},
            {"LISTAGG", 1, 2, T::FixedText, "ora_listagg", &W::writeListagg},
            // Window functions
            {"ROW_NUMBER", 0, 0, T::WholeNumber, "row_number"},
            {"RANK", 0, 0, T::WholeNumber, "rank"},
            {"DENSE_RANK", 0, 0, T::WholeNumber, "dense_rank"},
            {"NTILE", 1, 1, T::WholeNumber, "ntile"},
            {"LAG", 1, 3, T::FirstArgument, "lag"},
            {"LEAD", 1, 3, T::FirstArgument, "lead"},
            {"FIRST_VALUE", 1, 1, T::FirstArgument, "first_value"},
            {"LAST_VALUE", 1, 1, T::FirstArgument, "last_value"},
    };
    return functions;
}

} // namespace talqo::engine
