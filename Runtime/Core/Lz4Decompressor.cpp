#include "Runtime/Core/Lz4Decompressor.h"

#include <lz4.h>

bool Lz4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize)
{
    if (*sourceSize >= 0x7FFFFFFFu || *destinationSize >= 0x7FFFFFFFu)
        return false;
    int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                       int(*sourceSize), int(*destinationSize));
    if (produced <= 0)
        return false;
    *destinationSize = uint32_t(produced);
    return true;
}
