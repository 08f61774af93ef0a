#pragma once

#include <QByteArrayView>

namespace talqo::fuzz {

// Runs one input of the format fuzzer: the format models of TO_CHAR, TO_DATE and TO_NUMBER.
// Input: 8 bytes of a double (a day count or a number), then UTF-8 text: the model, a newline,
// and the text to read with it. The model is read as a date model and as a number model; the
// double is written with each (as TO_CHAR would, with American and Brazilian Portuguese names),
// the text read with each (as TO_DATE and TO_NUMBER would). Model and text, when both are
// numbers, are added, subtracted, multiplied and divided as the decimal functions do.
// EngineError is the expected refusal.
class FormatHarness
{
public:
    static void run(QByteArrayView input);
};

} // namespace talqo::fuzz
