// Compressed texture levels come from asset files. The first byte picks the format code, the
// next four the level and destination sizes (1 to 64); the rest is the block data. The
// destination is exactly as large as its size says, so any write past it is caught, and a refused
// decode must leave it as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Textures/CompressedTextureFallback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    const int format = data[0] == 255 ? 1000 : data[0] % 64;
    const int width = data[1] % 64 + 1, height = data[2] % 64 + 1;
    const int destinationWidth = data[3] % 64 + 1, destinationHeight = data[4] % 64 + 1;
    std::vector<uint8_t> destination(size_t(destinationWidth) * destinationHeight * 4, 0xA5);
    const bool decoded = DecompressNativeTextureFormat(
        format, width, height, data + 5, size - 5, destinationWidth, destinationHeight, destination.data());
    if (!decoded)
        for (uint8_t byte : destination)
            if (byte != 0xA5) __builtin_trap();
    return 0;
}
