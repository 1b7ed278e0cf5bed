#include "Runtime/GI/GIKit/TovraGPUTexture.h"

#include <new>

#include "Kits/GIKit/Memory.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIKit/GITextures.h"

TovraGPUTextureUpdater::TovraGPUTextureUpdater(uint32_t flags, int rowBytes, uint8_t* memory, int width,
                                               int height, int colorSpace, int formatCode, int outputIndex)
    : m_Flags(flags), m_RowBytes(rowBytes), m_Width(width), m_Height(height), m_Memory(memory),
      m_ColorSpace(colorSpace), m_FormatCode(formatCode), m_OutputIndex(outputIndex)
{
}

void TovraGPUTextureUpdater::Release()
{
    this->~TovraGPUTextureUpdater();
    GIKIT_FREE(this, "TovraGPUTextureUpdater");
}

void TovraGPUTexture::Release()
{
    if (m_Updater != nullptr) m_Updater->Release();
    m_Updater = nullptr;
    this->~TovraGPUTexture();
    GIKIT_FREE(this, "TovraGPUTexture");
}

gikit::IGpuTexture* TovraGPUTextureAllocator::CreateDynamicCubemapTexture(int faceSize, bool mipMaps)
{
    if (CreateGICubemap(faceSize, mipMaps) == nullptr)
        ErrorString("Error allocating texture for dynamic cubemap.");
    return nullptr;
}

TovraGPUTextureUpdater* CreateTovraGPUTextureUpdater(uint32_t flags, int rowBytes, uint8_t* memory, int width,
                                                     int height, int colorSpace, int formatCode,
                                                     int outputIndex)
{
    void* block = GIKIT_ALLOCATE(sizeof(TovraGPUTextureUpdater), alignof(TovraGPUTextureUpdater),
                                 "TovraGPUTextureUpdater");
    return block != nullptr ? new (block) TovraGPUTextureUpdater(flags, rowBytes, memory, width, height,
                                                                 colorSpace, formatCode, outputIndex)
                            : nullptr;
}

TovraGPUTexture* CreateTovraGPUTexture(TovraGPUTextureUpdater* updater)
{
    if (updater == nullptr) return nullptr;
    void* block = GIKIT_ALLOCATE(sizeof(TovraGPUTexture), alignof(TovraGPUTexture), "TovraGPUTexture");
    return block != nullptr ? new (block) TovraGPUTexture(updater) : nullptr;
}
