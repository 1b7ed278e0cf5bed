#include "Runtime/Core/Lz4Compressor.h"

#include <lz4.h>

uint32_t Lz4Compressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    if (sourceSize > uint32_t(LZ4_MAX_INPUT_SIZE))
        return 0;
    return uint32_t(LZ4_compressBound(int(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize)
{
    if (sourceSize >= 0x7FFFFFFFu || *destinationSize >= 0x7FFFFFFFu)
        return false;
    int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                       int(sourceSize), int(*destinationSize));
    if (written <= 0)
        return false;
    *destinationSize = uint32_t(written);
    return true;
}
