#include "Runtime/Core/LzmaDecompressor.h"

#include "LzmaDec.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
void* LzmaAlloc(void*, size_t size)
{
    return MallocWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void*, void* address)
{
    FreeWithLabel(address, kMemFile);
}

ISzAlloc gLzmaAllocator = {LzmaAlloc, LzmaFree};

struct LzmaStreamState
{
    CLzmaDec decoder;
    bool headerRead;
};
} // namespace

bool LzmaDecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize)
{
    if (*sourceSize < kPropertiesSize)
        return false;
    const Byte* bytes = static_cast<const Byte*>(source);
    SizeT produced = *destinationSize;
    SizeT consumed = *sourceSize - kPropertiesSize;
    ELzmaStatus status;
    SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, bytes + kPropertiesSize, &consumed, bytes,
                             kPropertiesSize, LZMA_FINISH_ANY, &status, &gLzmaAllocator);
    if (result != SZ_OK)
        return false;
    *sourceSize = uint32_t(consumed + kPropertiesSize);
    *destinationSize = uint32_t(produced);
    return true;
}

bool LzmaDecompressor::CreateStreamState(void** state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = static_cast<LzmaStreamState*>(
            MallocWithLabel(sizeof(LzmaStreamState), 16, kMemFile, 0, __FILE__, __LINE__));
        if (stream == nullptr)
            return false;
    }
    else if (stream->headerRead)
        LzmaDec_Free(&stream->decoder, &gLzmaAllocator);
    LzmaDec_Construct(&stream->decoder);
    stream->headerRead = false;
    *state = stream;
    return true;
}

void LzmaDecompressor::DestroyStreamState(void* state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    if (stream->headerRead)
        LzmaDec_Free(&stream->decoder, &gLzmaAllocator);
    FreeWithLabel(stream, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                        uint32_t* destinationSize, DecompressFinishMode finishMode)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    const Byte* input = static_cast<const Byte*>(source);
    SizeT consumed = 0;
    if (!stream->headerRead)
    {
        if (*sourceSize < kPropertiesSize)
            return false;
        uint32_t dictionarySize = uint32_t(input[1]) | uint32_t(input[2]) << 8 | uint32_t(input[3]) << 16 |
                                  uint32_t(input[4]) << 24;
        if (dictionarySize > kMaxStreamDictionarySize ||
            LzmaDec_Allocate(&stream->decoder, input, kPropertiesSize, &gLzmaAllocator) != SZ_OK)
            return false;
        LzmaDec_Init(&stream->decoder);
        stream->headerRead = true;
        consumed = kPropertiesSize;
    }
    Byte* output = static_cast<Byte*>(destination);
    SizeT produced = 0;
    ELzmaFinishMode mode = finishMode == kDecompressFinishEnd ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    while (produced < *destinationSize)
    {
        SizeT outLength = *destinationSize - produced;
        SizeT inLength = *sourceSize - consumed;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outLength, input + consumed, &inLength, mode,
                                &status) != SZ_OK)
            return false;
        consumed += inLength;
        produced += outLength;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // A decoder that neither read nor wrote has nothing more to give for this input.
        if (inLength == 0 && outLength == 0)
            break;
    }
    *sourceSize = uint32_t(consumed);
    *destinationSize = uint32_t(produced);
    return true;
}
