#include "Runtime/Core/Compression.h"

#include "Runtime/Core/Lz4Compressor.h"
#include "Runtime/Core/Lz4Decompressor.h"
#include "Runtime/Core/LzmaDecompressor.h"
#include "Runtime/Memory/MemoryManager.h"

ICompressor* CreateCompressor(int compressionType, MemoryLabel label)
{
    if (compressionType == kCompressionLz4)
        return NewObjectWithLabel<Lz4Compressor>(label);
    return nullptr;
}

IDecompressor* CreateDecompressor(int compressionType, MemoryLabel label)
{
    if (compressionType == kCompressionLz4 || compressionType == kCompressionLz4HC)
        return NewObjectWithLabel<Lz4Decompressor>(label);
    if (compressionType == kCompressionLzma)
        return NewObjectWithLabel<LzmaDecompressor>(label);
    return nullptr;
}
