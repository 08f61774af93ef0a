#include "OracleFunctionCatalog.h"

#include "PostgresQueryWriter.h"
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
    using P = PostgresQueryWriter;
    constexpr int any = anyNumber;
    // Defined here, a member of OracleFunction, so that it may name the writers' own members.
    static const OracleFunction functions[] = {
            // Text
            {"UPPER", 1, 1, T::Text, "ora_upper", nullptr, false, "upper"},
            {"LOWER", 1, 1, T::Text, "ora_lower", nullptr, false, "lower"},
            {"INITCAP", 1, 1, T::Text, "ora_initcap", nullptr, false, "initcap"},
            {"SUBSTR", 2, 3, T::Text, "ora_substr", nullptr, false, "talqo_ora.substr"},
            {"INSTR", 2, 4, T::WholeNumber, "ora_instr", nullptr, false, "talqo_ora.instr"},
            {"LENGTH", 1, 1, T::WholeNumber, "ora_length", nullptr, false, "talqo_ora.length"},
            {"LPAD", 2, 3, T::Text, "ora_lpad", nullptr, false, "talqo_ora.lpad"},
            {"RPAD", 2, 3, T::Text, "ora_rpad", nullptr, false, "talqo_ora.rpad"},
            {"LTRIM", 1, 2, T::Text, "ora_ltrim", nullptr, false, "talqo_ora.ltrim"},
            {"RTRIM", 1, 2, T::Text, "ora_rtrim", nullptr, false, "talqo_ora.rtrim"},
            {"TRIM", 1, 2, T::FixedText, "ora_trim_set", &W::writeTrim, false, nullptr, &P::writeTrim},
            {"REPLACE", 2, 3, T::Text, "ora_replace", nullptr, false, "talqo_ora.replace"},
            {"TRANSLATE", 3, 3, T::Text, "ora_translate", nullptr, false, "talqo_ora.translate"},
            {"CONCAT", 2, 2, T::Text, "ora_concat", nullptr, false, "talqo_ora.concat"},
            {"REGEXP_LIKE", 2, 3, T::Condition, "ora_regexp_like", &W::writeRegexpLike, false, "talqo_ora.regexp_like"},
            {"REGEXP_REPLACE", 2, 6, T::Text, "ora_regexp_replace", nullptr, false, "talqo_ora.regexp_replace"},
            {"REGEXP_SUBSTR", 2, 6, T::Text, "ora_regexp_substr", nullptr, false, "talqo_ora.regexp_substr"},
            {"CHR", 1, 1, T::Text, "char"},
            {"ASCII", 1, 1, T::WholeNumber, "unicode", nullptr, false, "ascii"},
            // Numbers
            {"MOD", 2, 2, T::Number, "ora_mod", nullptr, false, "talqo_ora.mod"},
            {"CEIL", 1, 1, T::WholeNumber, "ora_ceil", nullptr, false, "ceil"},
            {"FLOOR", 1, 1, T::WholeNumber, "ora_floor", nullptr, false, "floor"},
            {"SIGN", 1, 1, T::WholeNumber, "ora_sign", nullptr, false, "sign"},
            {"POWER", 2, 2, T::Number, "ora_power", nullptr, false, "talqo_ora.power"},
            {"SQRT", 1, 1, T::Number, "ora_sqrt", nullptr, false, "talqo_ora.sqrt"},
            {"ABS", 1, 1, T::FirstArgument, "abs", nullptr, false, "abs"},
            {"TRUNC", 1, 2, T::TruncRound, "ora_trunc", &W::writeTruncOrRound, false, "trunc", &P::writeTruncOrRound},
            {"ROUND", 1, 2, T::TruncRound, "ora_round", &W::writeTruncOrRound, false, "round", &P::writeTruncOrRound},
            // Dates
            {"SYSDATE", 0, any, T::FixedDate, nullptr, &W::writeSysdate, false, nullptr, &P::writeSysdate},
            {"ADD_MONTHS", 2, 2, T::Date, "ora_add_months", nullptr, false, "talqo_ora.add_months"},
            {"LAST_DAY", 1, 1, T::Date, "ora_last_day", nullptr, false, "talqo_ora.last_day"},
            {"NEXT_DAY", 2, 2, T::Date, "ora_next_day", nullptr, false, "talqo_ora.next_day"},
            {"MONTHS_BETWEEN", 2, 2, T::Number, "ora_months_between", nullptr, false, "talqo_ora.months_between"},
            {"EXTRACT", 1, 1, T::WholeNumber, "ora_extract", &W::writeExtract, false, nullptr, &P::writeExtract},
            // Conversions
            {"TO_CHAR", 1, 3, T::FixedText, "ora_to_char", &W::writeToChar, false, "talqo_ora.to_char", &P::writeToChar},
            {"TO_DATE", 1, 2, T::Date, "ora_to_date", nullptr, false, "talqo_ora.to_date", &P::writeTextArgument},
            {"TO_NUMBER", 1, 2, T::Number, "ora_to_number", nullptr, false, "talqo_ora.to_number", &P::writeToNumber},
            {"CAST", 1, 1, T::Cast, nullptr, &W::writeCast, false, nullptr, &P::writeCast},
            // Conditions and NULL
            {"DECODE", 3, 255, T::Decode, nullptr, &W::writeDecode, false, nullptr, &P::writeDecode},
            {"NVL", 2, 2, T::FirstKnown, "coalesce", &W::writeCoalesce, false, "coalesce", &P::writeCoalesce},
            {"NVL2", 3, 3, T::SecondKnown, nullptr, &W::writeNvl2, false, nullptr, &P::writeNvl2},
            {"COALESCE", 2, 255, T::Branches, "coalesce", &W::writeCoalesce, false, "coalesce", &P::writeCoalesce},
            {"NULLIF", 2, 2, T::FirstArgument, "nullif", nullptr, false, "nullif"},
            {"GREATEST", 1, 255, T::FirstKnown, "max", &W::writeGreatestOrLeast, false, "greatest", &P::writeGreatestOrLeast},
            {"LEAST", 1, 255, T::FirstKnown, "min", &W::writeGreatestOrLeast, false, "least", &P::writeGreatestOrLeast},
            // Aggregates
            {"COUNT", 1, 1, T::WholeNumber, "count", &W::writeCount, true, "count", &P::writeCount},
            {"SUM", 1, 1, T::Sum, "sum", nullptr, false, "sum"},
            {"AVG", 1, 1, T::Number, "avg", nullptr, false, "talqo_ora.avg"},
            {"MIN", 1, 1, T::FirstArgument, "min", nullptr, false, "min"},
            {"MAX", 1, 1, T::FirstArgument, "max", nullptr, false, "max"},
            {"LISTAGG", 1, 2, T::FixedText, "ora_listagg", &W::writeListagg, false, "string_agg", &P::writeListagg},
            // Window functions
            {"ROW_NUMBER", 0, 0, T::WholeNumber, "row_number", nullptr, false, "row_number"},
            {"RANK", 0, 0, T::WholeNumber, "rank", nullptr, false, "rank"},
            {"DENSE_RANK", 0, 0, T::WholeNumber, "dense_rank", nullptr, false, "dense_rank"},
            {"NTILE", 1, 1, T::WholeNumber, "ntile", nullptr, false, "ntile"},
            {"LAG", 1, 3, T::FirstArgument, "lag", nullptr, false, "lag"},
            {"LEAD", 1, 3, T::FirstArgument, "lead", nullptr, false, "lead"},
            {"FIRST_VALUE", 1, 1, T::FirstArgument, "first_value", nullptr, false, "first_value"},
            {"LAST_VALUE", 1, 1, T::FirstArgument, "last_value", nullptr, false, "last_value"},
    };
    return functions;
}

} // namespace talqo::engine
