#include "NumEditHarness.h"

#include "NumEditRules.h"

#include <cstdio>
#include <cstdlib>

namespace talqo::fuzz {

namespace {

using talqo::framework::NumberSeparators;
using talqo::framework::NumEditRules;

const char16_t keys[] = {u'0',
                         u'1',
                         u'5',
                         u'9',
                         u',',
                         u'.',
                         u'-',
                         NumEditRules::Backspace,
                         NumEditRules::CtrlC,
                         NumEditRules::CtrlV,
                         NumEditRules::CtrlX,
                         u'a',
                         u' ',
                         u'+',
                         u'e',
                         u'\u00e9'};

void check(bool holds, const NumEditRules::State &s, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: text \"%s\", selection %d+%d\n", what, qPrintable(s.text), s.selStart,
                 s.selLength);
    std::abort();
}

bool selectionInText(const NumEditRules::State &s)
{
    return s.selStart >= 0 && s.selLength >= 0 && s.selStart + s.selLength <= s.text.size();
}

} // namespace

void NumEditHarness::run(QByteArrayView input)
{
    if (input.size() < 2)
        return;
    const auto byte = [&](qsizetype i) { return uchar(input[i]); };
    const int decimals = byte(0) % 7;
    const NumberSeparators separators
            = byte(1) % 2 == 0 ? NumberSeparators {u',', u'.'} : NumberSeparators {u'.', u','};
    const NumEditRules rules(decimals, separators,
                             byte(1) % 4 >= 2 ? QStringLiteral("0,00") : QString());

    NumEditRules::State s;
    for (qsizetype i = 2; i + 1 < input.size(); i += 2) {
        const uchar action = byte(i);
        const uchar argument = byte(i + 1);
        if (action % 4 == 3) {
            // The user moves the caret or selects: always within the text, as the edit box allows.
            const int length = int(s.text.size());
            s.selStart = argument % (length + 1);
            s.selLength = (action / 4) % (length - s.selStart + 1);
            continue;
        }
        const QChar key(keys[argument % std::size(keys)]);
        const NumEditRules::Outcome outcome = rules.keyPress(s, key);
        check(selectionInText(s), s, "selection outside the text after the rules");
        if (!outcome.key.isNull()) {
            NumEditRules::editBox(s, outcome.key);
            check(selectionInText(s), s, "selection outside the text after the edit box");
        }
        rules.value(s.text);
    }
    const double v = rules.value(s.text);
    NumEditRules::formatFixed(v, decimals, separators);
    NumEditRules::formatNumber(v, decimals, separators);
}

} // namespace talqo::fuzz
