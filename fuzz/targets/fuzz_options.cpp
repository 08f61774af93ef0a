#include "OptionsHarness.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry point: one input of the options fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    talqo::fuzz::OptionsHarness::run(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
