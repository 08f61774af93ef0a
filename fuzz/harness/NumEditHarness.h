#pragma once

#include <QByteArrayView>

namespace talqo::fuzz {

// Runs one input of the numeric edit's fuzzer: the key rules driven the way the edit box drives
// them. Byte 0 chooses the decimals (0 to 6), byte 1 the separators (pt-BR or C); then pairs of
// bytes are actions: a key (digits, separators, minus, Backspace, Ctrl+C/V/X, other characters)
// pressed and, when the rules let it through, applied by the edit box; or a new selection.
// Aborts when the rules leave a selection outside the text, which the widget would then apply.
class NumEditHarness
{
public:
    static void run(QByteArrayView input);
};

} // namespace talqo::fuzz
