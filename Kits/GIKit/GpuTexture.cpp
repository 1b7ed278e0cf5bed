#include "Kits/GIKit/GpuTexture.h"

#include <cstring>

#include "Kits/GIKit/Memory.h"

namespace gikit
{
namespace
{
class KitCpuTextureUpdater : public IGpuTextureUpdater
{
public:
    KitCpuTextureUpdater(uint8_t* memory, int rowBytes, uint32_t flags)
        : m_Memory(memory), m_RowBytes(rowBytes), m_Flags(flags)
    {
    }
    ~KitCpuTextureUpdater() override { GIKIT_FREE(m_Memory, "kit texture memory"); }
    void Release() override { Delete(this, "kit texture updater"); }
    uint8_t* GetOutputMemory(int) override { return m_Memory; }
    int GetRowBytes() const override { return m_RowBytes; }
    int GetSlicePitch() const override { return 0; }
    int GetSliceCount() const override { return 1; }
    void BeginWrite() override {}
    void EndWrite() override {}
    void Commit() override {}
    void Invalidate() override {}
    bool MatchesFlags(uint32_t flags) const override { return flags == m_Flags; }

private:
    uint8_t* m_Memory;
    int m_RowBytes;
    uint32_t m_Flags;
};

class KitCpuTexture : public IGpuTexture
{
public:
    explicit KitCpuTexture(KitCpuTextureUpdater* updater) : m_Updater(updater) {}
    ~KitCpuTexture() override { m_Updater->Release(); }
    void Release() override { Delete(this, "kit texture"); }
    IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    KitCpuTextureUpdater* m_Updater;
};
} // namespace

IGpuTexture* CreateKitCpuTexture(int width, int height, uint32_t flags)
{
    if (width < 1 || height < 1) return nullptr;
    const size_t rowBytes = 4 * size_t(width);
    const size_t size = rowBytes * size_t(height);
    if (rowBytes > 0x7FFFFFFF) return nullptr;
    uint8_t* memory = static_cast<uint8_t*>(GIKIT_ALLOCATE(size, 16, "kit texture memory"));
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, size);
    KitCpuTextureUpdater* updater =
        New<KitCpuTextureUpdater>("kit texture updater", memory, int(rowBytes), flags);
    if (updater == nullptr)
    {
        GIKIT_FREE(memory, "kit texture memory");
        return nullptr;
    }
    KitCpuTexture* texture = New<KitCpuTexture>("kit texture", updater);
    if (texture == nullptr) updater->Release();
    return texture;
}
} // namespace gikit
