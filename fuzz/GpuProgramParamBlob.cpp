// Hostile GPU program parameter blobs: the kind query and the full parse must refuse or accept
// without reading outside the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/GpuProgramParamBlob.h"
#include "Runtime/Shaders/GpuProgramParamSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so any over-read lands outside the allocation.
    std::vector<uint8_t> blob(data, data + size);
    const uint8_t* begin = blob.data();
    const uint8_t* end = begin + blob.size();
    GetProgramKindFromBlob(begin, end);
    DestroyGpuProgramParamSet(ParseGpuProgramParamSet(begin, end));
    return 0;
}
