#pragma once
#include "Runtime/Core/Compression.h"

// LZ4 safe block decoding (for LZ4 and LZ4 high compression blocks); no streaming.
class Lz4Decompressor : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    bool CreateStreamState(void**) override { return false; }
    void DestroyStreamState(void*) override {}
    bool DecompressStream(void*, const void*, uint32_t*, void*, uint32_t*, DecompressFinishMode) override
    {
        return false;
    }
};
