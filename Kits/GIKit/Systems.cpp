#include "Kits/GIKit/Systems.h"

#include "Kits/GIKit/Log.h"

namespace gikit
{
void BaseSystem::SetSystemEnvironmentId(const GeoGuid& id)
{
    m_EnvironmentId = id;
    m_UpdateCounter = -1;
}

CpuSystemCommon::CpuSystemCommon(const SystemData& data)
    : BaseSystem(data.core->id), m_Data(data), m_Albedo(4 * size_t(data.core->clusterCount), 0.0f),
      m_Emission(4 * size_t(data.core->clusterCount), 0.0f),
      m_Incident(4 * size_t(data.core->clusterCount), 0.0f)
{
    if (data.defaultAlbedo)
        for (size_t i = 0; i < m_Albedo.size(); i += 4)
            m_Albedo[i] = m_Albedo[i + 1] = m_Albedo[i + 2] = 1.0f;
}

void CpuSystemCommon::SetSystemAlbedoData(const SystemAlbedoData& data)
{
    const int clusters = GetClusterCount();
    if (data.m_Version != 1)
    {
        LogError("albedo data of version %d refused", data.m_Version);
        return;
    }
    if (data.m_AlbedoBuffers != nullptr &&
        !CopyPublishedAlbedo(data.m_AlbedoBuffers, clusters, m_Albedo.data()))
        LogError("albedo buffers do not hold the system's %d clusters", clusters);
    if (data.m_EmissiveBuffers != nullptr &&
        !CopyPublishedEmission(data.m_EmissiveBuffers, clusters, m_Emission.data()))
        LogError("emissive buffers do not hold the system's %d clusters", clusters);
    SetUpdateCounter(-1);
}

CpuSystem::CpuSystem(const SystemData& data, int inputLightingPrecisionHint)
    : CpuSystemCommon(data), m_InputLightingPrecisionHint(inputLightingPrecisionHint)
{
}

void CpuSystem::Release()
{
    // The most derived object's block, whatever class the factory made.
    void* block = dynamic_cast<void*>(this);
    this->~CpuSystem();
    GIKIT_FREE(block, "system");
}

CpuSystem::~CpuSystem()
{
    for (IGpuTexture*& texture : m_OutputTextures)
    {
        if (texture == nullptr) continue;
        texture->GetUpdater()->Invalidate();
        texture->Release();
        texture = nullptr;
    }
}

IGpuTexture* CpuSystem::CreateOutputTexture(IGpuTextureAllocator* allocator, int index, uint32_t flags)
{
    if (index < 0 || index >= kMaxOutputs) return nullptr;
    IGpuTexture* texture =
        allocator != nullptr
            ? allocator->CreateTexture2D(GetOutputWidth(), GetOutputHeight(), kOutputFormatRGBM, flags)
            : nullptr;
    if (texture == nullptr) texture = CreateKitCpuTexture(GetOutputWidth(), GetOutputHeight(), flags);
    m_OutputTextures[index] = texture;
    return texture;
}

bool CpuSystem::HasUsableOutput(int index) const
{
    IGpuTexture* texture = GetOutputTexture(index);
    IGpuTextureUpdater* updater = texture != nullptr ? texture->GetUpdater() : nullptr;
    return updater != nullptr && updater->GetOutputMemory(0) != nullptr &&
           int64_t(updater->GetRowBytes()) >= 4 * int64_t(GetOutputWidth()) && updater->GetSliceCount() >= 1;
}

void CpuSystem::CommitOutput()
{
    for (int i = 0; i < kMaxOutputs; ++i)
    {
        if (!m_OutputUpdated[i]) continue;
        if (m_OutputTextures[i] != nullptr) m_OutputTextures[i]->GetUpdater()->Commit();
        m_OutputUpdated[i] = false;
    }
}

void BaseProbeSet::SetProbeSetEnvironmentId(const GeoGuid& id)
{
    m_EnvironmentId = id;
    m_UpdateCounter = -1;
}

CpuProbeSet::CpuProbeSet(const ProbeSetCore& core, int probeCount, float* output)
    : BaseProbeSet(core.id), m_ProbeCount(probeCount), m_Output(output)
{
}

void CpuProbeSet::Release()
{
    Delete(this, "probe set");
}
} // namespace gikit
