#include "FormatHarness.h"

#include "DateFormat.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "NumberFormat.h"
#include "NumberText.h"

#include <cmath>
#include <cstring>

namespace talqo::fuzz {

namespace {

using namespace talqo::engine;

template<typename Step> void refused(Step step)
{
    try {
        step();
    } catch (const EngineError &) {
    }
}

constexpr double now = 46371.5; // 15/12/2026 12:00, fills in what a date text leaves out

} // namespace

void FormatHarness::run(QByteArrayView input)
{
    if (input.size() < qsizetype(sizeof(double)))
        return;
    double value;
    std::memcpy(&value, input.data(), sizeof value);
    if (std::isnan(value))
        return; // the store holds no NaN: it stores NULL instead
    const QString rest = QString::fromUtf8(input.sliced(sizeof value));
    const qsizetype newline = rest.indexOf(u'\n');
    const QString model = newline < 0 ? rest : rest.left(newline);
    const QString text = newline < 0 ? QString() : rest.mid(newline + 1);

    // TO_CHAR(date, model) and TO_DATE(text, model).
    refused([&] {
        const DateFormat format(model);
        refused([&] { format.format(value); });
        refused([&] { format.parse(text, now); });
        const DateLanguage &portuguese = DateLanguage::brazilianPortuguese();
        refused([&] { format.format(value, portuguese); });
        refused([&] { format.parse(text, now, portuguese); });
    });
    DateLanguage::brazilianPortuguese().weekdayNamed(text);
    refused([&] { DateFormat::cached(model).format(std::fmod(value, 1e6)); });

    // TO_CHAR(number, model) and TO_NUMBER(text, model), with both separator conventions.
    NumberFormat::isNumberModel(model);
    refused([&] {
        const NumberFormat format(model);
        if (std::isfinite(value)) {
            refused([&] { format.format(DecimalNumber::fromDouble(value), u',', u'.'); });
            refused([&] { format.format(DecimalNumber::fromDouble(value, 3), u'.', u','); });
        }
        if (const auto number = DecimalNumber::parse(text, u'.'))
            refused([&] { format.format(*number, u'.', u','); });
        refused([&] { format.parse(text, u',', u'.'); });
        refused([&] { format.parse(text, u'.', u','); });
    });

    // Exact arithmetic as the decimal functions do it: operands at the server's precision.
    const auto left = DecimalNumber::parse(model, u'.');
    const auto right = DecimalNumber::parse(text, u'.');
    if (left && right) {
        const DecimalNumber a = left->toOraclePrecision();
        const DecimalNumber b = right->toOraclePrecision();
        for (const DecimalNumber &r : {a.plus(b), a.minus(b), a.times(b)})
            oracleNumberText(r.toOraclePrecision(), u'.');
        if (!b.isZero())
            oracleNumberText(a.dividedBy(b).toOraclePrecision(), u'.').size();
        DecimalNumber::fromDoubleShortest(std::isfinite(value) ? value : 0.0).toDouble();
    }
    // The numbers TO_NUMBER reads without a model, and what the engine does with them.
    if (const auto number = DecimalNumber::parse(text, u',')) {
        number->toDouble();
        number->toInteger();
        const int places = int(static_cast<signed char>(input[0])) % 50;
        number->rounded(places);
        number->truncated(places);
        number->toPositional(u',', true);
        number->toScientific(u',');
    }
}

} // namespace talqo::fuzz
