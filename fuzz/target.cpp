// The libFuzzer entry points of one fuzz program; the build names its case in FUZZ_CASE.
#include "fuzz/cases.h"
#include "fuzz/findcases.h"
#include "fuzz/sandbox.h"

#include <cstddef>
#include <cstdint>

namespace qm {

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterSandbox();
    return 0;
}

}  // namespace qm

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::string failure = FUZZ_CASE(std::string(reinterpret_cast<const char*>(data), size)); !failure.empty())
        failInput(failure);
    return 0;
}
