#pragma once
#include <cstdint>

#include "Kits/GIKit/GpuTexture.h"

// The engine's side of the kit's output textures. A system's output stays in CPU memory the engine
// owns (its atlas texture's pixels); these only describe that memory to the kit. Every value is
// fixed at creation, so the kit's threads may call them freely.
class TovraGPUTextureUpdater : public gikit::IGpuTextureUpdater
{
public:
    TovraGPUTextureUpdater(uint32_t flags, int rowBytes, uint8_t* memory, int width, int height,
                           int colorSpace, int formatCode, int outputIndex);
    // Destroys and frees the updater through the kit's allocator.
    void Release() override;
    ~TovraGPUTextureUpdater() override {}

    // The same memory whatever the argument.
    uint8_t* GetOutputMemory(int) override { return m_Memory; }
    int GetRowBytes() const override { return m_RowBytes; }
    int GetSlicePitch() const override { return 0; }
    int GetSliceCount() const override { return 1; }
    void BeginWrite() override {}
    void EndWrite() override {}
    void Commit() override {}
    void Invalidate() override {}
    bool MatchesFlags(uint32_t flags) const override { return flags == m_Flags; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorSpace() const { return m_ColorSpace; }
    int GetFormatCode() const { return m_FormatCode; }
    int GetOutputIndex() const { return m_OutputIndex; }

private:
    uint32_t m_Flags;
    int m_RowBytes;
    int m_Width;
    int m_Height;
    uint8_t* m_Memory;
    int m_ColorSpace;
    int m_FormatCode;
    int m_OutputIndex;
};

// One output texture: it owns its updater.
class TovraGPUTexture : public gikit::IGpuTexture
{
public:
    explicit TovraGPUTexture(TovraGPUTextureUpdater* updater) : m_Updater(updater) {}
    // Releases the updater, then destroys and frees the texture through the kit's allocator.
    void Release() override;
    ~TovraGPUTexture() override {}
    gikit::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    TovraGPUTextureUpdater* m_Updater;
};

// Makes no texture objects: systems make their own over atlas memory. A dynamic cube map is created
// as a GI cube map for the engine, yet none is handed back.
class TovraGPUTextureAllocator : public gikit::IGpuTextureAllocator
{
public:
    ~TovraGPUTextureAllocator() override {}
    gikit::IGpuTexture* CreateTexture2D(int, int, int, uint32_t) override { return nullptr; }
    gikit::IGpuTexture* CreateTexture3D(int, int, int, int, uint32_t) override { return nullptr; }
    gikit::IGpuTexture* CreateDynamicCubemapTexture(int faceSize, bool mipMaps) override;
    gikit::IGpuTexture* CreateCubemapTexture(int, int, uint32_t) override { return nullptr; }
};

// Null when the kit's allocator gives no memory.
TovraGPUTextureUpdater* CreateTovraGPUTextureUpdater(uint32_t flags, int rowBytes, uint8_t* memory, int width,
                                                     int height, int colorSpace, int formatCode,
                                                     int outputIndex);
// Null for a null updater or without memory.
TovraGPUTexture* CreateTovraGPUTexture(TovraGPUTextureUpdater* updater);
