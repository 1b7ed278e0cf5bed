#include "Runtime/GI/GIKit/AtlasedSystem.h"

#include <new>

#include "Kits/GIKit/Memory.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/TovraGPUTexture.h"
#include "Runtime/Math/ActiveColorSpace.h"

namespace
{
// The format code the engine's output textures report: four 8-bit channels.
constexpr int kOutputTextureFormatCode = 5;

// Counts the kit's writes of an update into the atlas record, so that uploads wait for none.
class AtlasOutputUpdater final : public TovraGPUTextureUpdater
{
public:
    AtlasOutputUpdater(GIAtlasTextureRecord& record, uint32_t flags, int rowBytes, uint8_t* memory, int width,
                       int height, int colorSpace, int outputIndex)
        : TovraGPUTextureUpdater(flags, rowBytes, memory, width, height, colorSpace, kOutputTextureFormatCode,
                                 outputIndex),
          m_Record(record)
    {
    }
    void BeginWrite() override { m_Record.BeginKitWrite(); }
    void EndWrite() override { m_Record.EndKitWrite(); }

private:
    GIAtlasTextureRecord& m_Record;
};

TovraGPUTexture* CreateAtlasOutputTexture(GIAtlasTextureRecord& record, uint32_t flags, int rowBytes,
                                          uint8_t* memory, int width, int height, int outputIndex)
{
    void* block = GIKIT_ALLOCATE(sizeof(AtlasOutputUpdater), alignof(AtlasOutputUpdater), "TovraGPUTextureUpdater");
    if (block == nullptr) return nullptr;
    auto* updater = new (block)
        AtlasOutputUpdater(record, flags, rowBytes, memory, width, height, GetActiveColorSpace(), outputIndex);
    TovraGPUTexture* texture = CreateTovraGPUTexture(updater);
    if (texture == nullptr) updater->Release();
    return texture;
}
} // namespace

AtlasedSystem::AtlasedSystem(const gikit::SystemData& data, GIKitRuntimeManager* manager)
    : gikit::CpuSystem(data), m_Manager(manager)
{
    for (bool& updated : m_OutputUpdated)
        updated = false;
}

AtlasedSystem::~AtlasedSystem()
{
    for (int i = 0; i < kMaxOutputs; ++i)
        ReleaseOutput(i);
}

void AtlasedSystem::ReleaseOutput(int index)
{
    if (m_AtlasRecord != nullptr && m_OutputTextures[index] != nullptr) m_AtlasRecord->useCount.fetch_sub(1);
    m_OutputUpdated[index] = false;
    if (m_OutputTextures[index] == nullptr) return;
    m_OutputTextures[index]->Release();
    m_OutputTextures[index] = nullptr;
}

gikit::IGpuTexture* AtlasedSystem::CreateOutputTexture(gikit::IGpuTextureAllocator* allocator, int index,
                                                       uint32_t flags)
{
    if (m_Manager == nullptr) return gikit::CpuSystem::CreateOutputTexture(allocator, index, flags);
    if (index < 0 || index >= kMaxOutputs) return nullptr;
    // A repeated request gives up the texture made before.
    ReleaseOutput(index);
    const int width = GetOutputWidth(), height = GetOutputHeight();
    const Hash128 identifier = ToHash128(GetSystemId());
    const int rowBytes = GetSystemOutputRowBytes(identifier);
    GIAtlasTextureRecord* record = nullptr;
    uint8_t* memory = GetSystemOutputMemory(*m_Manager, identifier, width, height, record, index);
    if (memory == nullptr) return nullptr;
    m_AtlasRecord = record;
    TovraGPUTexture* texture = CreateAtlasOutputTexture(*record, flags, rowBytes, memory, width, height, index);
    if (texture == nullptr)
    {
        record->useCount.fetch_sub(1);
        return nullptr;
    }
    m_OutputTextures[index] = texture;
    return texture;
}

void AtlasedSystem::CommitOutput()
{
    for (int i = 0; i < kMaxOutputs; ++i)
    {
        if (!m_OutputUpdated[i]) continue;
        if (m_OutputTextures[i] != nullptr) m_OutputTextures[i]->GetUpdater()->Commit();
        m_OutputUpdated[i] = false;
        // Outputs 2 to 4 have no texture of an atlas.
        if (m_AtlasRecord != nullptr && (i == 0 || i == 1)) m_AtlasRecord->dirty[i] = true;
    }
}
