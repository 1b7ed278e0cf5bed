#include "Runtime/Textures/ASTCDecoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#define ASTCENC_DYNAMIC_LIBRARY
#include <astcenc.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
const int kBlockSizes[6] = {4, 5, 6, 8, 10, 12};

// A decode-only codec context per block size. A context decodes one image at a time, so each has
// its own lock; the tables behind all of them are built once under the set-up lock.
struct CodecContext
{
    astcenc_context* context = nullptr;
    std::mutex lock;
};

RecursiveMutex gSetupLock;
bool gSetupDone = false;
CodecContext gContexts[6];

struct ContextRelease
{
    ~ContextRelease()
    {
        for (CodecContext& entry : gContexts)
            if (entry.context) astcenc_context_free(entry.context);
    }
} gContextRelease;

void SetUpCodec()
{
    RecursiveMutexGuard guard(gSetupLock);
    if (gSetupDone) return;
    for (int i = 0; i < 6; ++i)
    {
        astcenc_config config;
        astcenc_error error = astcenc_config_init(ASTCENC_PRF_LDR, kBlockSizes[i], kBlockSizes[i], 1,
                                                  ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
        if (error == ASTCENC_SUCCESS) error = astcenc_context_alloc(&config, 1, &gContexts[i].context);
        if (error != ASTCENC_SUCCESS)
        {
            gContexts[i].context = nullptr;
            AstcCodecInternalError(__FILE__, __LINE__);
        }
    }
    gSetupDone = true;
}

CodecContext* GetContext(int blockSize)
{
    SetUpCodec();
    for (int i = 0; i < 6; ++i)
        if (kBlockSizes[i] == blockSize) return gContexts[i].context ? &gContexts[i] : nullptr;
    return nullptr;
}
} // namespace

void AstcCodecInternalError(const char* file, int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

bool DecodeASTCImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                     int blockSize, int destinationWidth, int destinationHeight)
{
    if (destination == nullptr || blocks == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    const size_t columns = (size_t(width) + blockSize - 1) / blockSize;
    const size_t rows = (size_t(height) + blockSize - 1) / blockSize;
    if (columns * rows > blockBytes / 16) return false;
    CodecContext* codec = GetContext(blockSize);
    if (codec == nullptr) return false;

    // A destination shaped like the level takes the pixels directly; otherwise a codec image does.
    const bool direct = destinationWidth == width && destinationHeight >= height;
    uint8_t* pixels = direct ? destination
                             : static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(
                                   kMemTempAlloc, size_t(width) * size_t(height) * 4, 16));
    void* slices[1] = {pixels};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error error;
    {
        std::lock_guard<std::mutex> guard(codec->lock);
        error = astcenc_decompress_image(codec->context, blocks, columns * rows * 16, &image, &swizzle, 0);
        astcenc_decompress_reset(codec->context);
    }
    if (error != ASTCENC_SUCCESS)
    {
        AstcCodecInternalError(__FILE__, __LINE__);
        if (!direct) TOVRA_FREE(kMemTempAlloc, pixels);
        return false;
    }
    if (!direct)
    {
        const size_t rowsToCopy = size_t(std::min(height, destinationHeight));
        const size_t bytes = size_t(std::min(width, destinationWidth)) * 4;
        for (size_t y = 0; y < rowsToCopy; ++y)
            memcpy(destination + y * size_t(destinationWidth) * 4, pixels + y * size_t(width) * 4, bytes);
        TOVRA_FREE(kMemTempAlloc, pixels);
    }
    return true;
}
