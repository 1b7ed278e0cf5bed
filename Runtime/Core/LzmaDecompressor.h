#pragma once
#include "Runtime/Core/Compression.h"

// LZMA decoding through the LZMA SDK. The source starts with the 5-byte properties header
// (lc/lp/pb byte, little-endian dictionary size). A stream state keeps the decoder and its
// dictionary between calls, so a block can be fed in pieces: each call passes the unconsumed
// rest of the input again.
class LzmaDecompressor : public IDecompressor
{
public:
    static constexpr uint32_t kPropertiesSize = 5;
    // The stream decoder allocates the dictionary the header asks for; a damaged or hostile
    // header must not make it allocate gigabytes, so larger dictionaries are refused.
    static constexpr uint32_t kMaxStreamDictionarySize = 256u << 20;

    int GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    bool CreateStreamState(void** state) override;
    void DestroyStreamState(void* state) override;
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, DecompressFinishMode finishMode) override;
};
