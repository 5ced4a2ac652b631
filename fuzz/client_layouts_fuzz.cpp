// Every client protocol body under hostile bytes: the first byte picks the
// layout (client_layout_cases.h), the rest is the body.
#include "fuzz/client_layout_cases.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    const auto& cases = ClientLayoutCases();
    const CLayoutCase& c = cases[input.Byte() % cases.size()];
    c.fuzz(input.data(), input.size());
    return 0;
}
