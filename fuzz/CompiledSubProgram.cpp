// Hostile compiled sub-program entries: the type peek and the record reader must refuse or accept
// without reading outside the input or reserving for counts the input cannot hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/GpuProgramParamBlob.h"
#include "Runtime/Shaders/ParserSubProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so any over-read lands outside the allocation.
    std::vector<uint8_t> entry(data, data + size);
    const uint8_t* begin = entry.data();
    const uint8_t* end = begin + entry.size();
    GetProgramKindFromBlob(begin, end);
    delete ReadCompiledSubProgram(begin, end);
    return 0;
}
