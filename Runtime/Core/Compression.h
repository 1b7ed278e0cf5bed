#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// Compression types, shared with the archive format.
enum CompressionType
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3, // decoded by the LZ4 decoder
};

// How a streamed decode may stop: anywhere, or only at the end of the stream.
enum DecompressFinishMode
{
    kDecompressFinishAny = 0,
    kDecompressFinishEnd = 1,
};

// Sizes are in/out: capacities going in, produced (or consumed) sizes coming out, written only
// on success. The codecs never log; callers report failures in their own words.
class ICompressor
{
public:
    virtual ~ICompressor() = default;
    virtual int GetCompressionType() const = 0;
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceSize) const = 0;
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) = 0;
    virtual bool CreateStreamState(void** state) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    virtual bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize) = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;
    virtual int GetCompressionType() const = 0;
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                            uint32_t* destinationSize) = 0;
    virtual bool CreateStreamState(void** state) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    virtual bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, DecompressFinishMode finishMode) = 0;
};

// Allocated under the label (alignment 16); release with DeleteObjectWithLabel and the same
// label. Null for types without an implementation.
ICompressor* CreateCompressor(int compressionType, MemoryLabel label);
IDecompressor* CreateDecompressor(int compressionType, MemoryLabel label);
