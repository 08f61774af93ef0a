#pragma once

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The display formats of an entry result set, set each time it opens: weights, averages and the
// tares of hook rack and trolley with three decimals, the weight total with one, counts whole,
// the unit value with two. The balancing-bar tare keeps the plain form. Columns the result lacks
// are passed over.
class EntradaDisplayFormats
{
public:
    static void apply(data::Query &query);
};

} // namespace talqo::deboning
