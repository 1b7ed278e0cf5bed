// LZ4 blocks come from archives and caches on disk. The first two bytes choose the output
// capacity (so undersized buffers are exercised); the rest is the block. The output buffer is
// exactly that large, so any overrun is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Lz4Decompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint32_t capacity = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    capacity = capacity * 4 + 1;
    std::vector<uint8_t> output(capacity);
    uint32_t sourceSize = uint32_t(size - 2);
    uint32_t outputSize = capacity;
    Lz4Decompressor decompressor;
    if (decompressor.Decompress(data + 2, &sourceSize, output.data(), &outputSize))
    {
        if (outputSize == 0 || outputSize > capacity)
            __builtin_trap();
    }
    else if (outputSize != capacity)
        __builtin_trap(); // sizes are written only on success
    return 0;
}
