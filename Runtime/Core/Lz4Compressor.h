#pragma once
#include "Runtime/Core/Compression.h"

// LZ4 block compression with limited output; no streaming.
class Lz4Compressor : public ICompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) override;
    bool CreateStreamState(void**) override { return false; }
    void DestroyStreamState(void*) override {}
    bool CompressStream(void*, const void*, uint32_t*, void*, uint32_t*) override { return false; }
};
