#include "Kits/GIKit/AlbedoBuffers.h"

#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "Kits/GIKit/Log.h"
#include "Kits/GIKit/Memory.h"

namespace gikit
{
// Per cluster: a staged and a published (r, g, b, 0), behind this header. The main thread writes the
// staged half; the published half is written and read under the lock.
struct ClusterBuffer
{
    uint32_t tag;
    int32_t clusterCount;
    std::atomic<uint32_t> lock;
    uint32_t unused;

    float* Staged() { return reinterpret_cast<float*>(this + 1); }
    float* Published() { return Staged() + 4 * size_t(clusterCount); }
};
static_assert(sizeof(ClusterBuffer) == 16, "values start 16-byte aligned");

struct AlbedoBuffer : ClusterBuffer
{
};
struct EmissiveBuffer : ClusterBuffer
{
};

struct DynamicMaterial
{
    uint32_t dynamic;
    float colour[4];
    uint32_t unused[3];
};

struct DynamicMaterialWorkspace
{
    uint32_t tag;
    int32_t instanceCount;
    uint32_t unused[2];

    DynamicMaterial* Materials() { return reinterpret_cast<DynamicMaterial*>(this + 1); }
};

namespace
{
constexpr uint32_t kAlbedoTag = 0x41424C44;    // "ALBD"
constexpr uint32_t kEmissiveTag = 0x45424C44;  // "EBLD"
constexpr uint32_t kWorkspaceTag = 0x444D5753; // "DMWS"

size_t ClusterBufferSize(const InputWorkspace* workspace)
{
    return workspace != nullptr ? sizeof(ClusterBuffer) + 32 * size_t(workspace->clusterCount) : 0;
}

template <class Buffer>
Buffer* InitialiseClusterBuffer(void* block, size_t size, const InputWorkspace* workspace, uint32_t tag)
{
    if (block == nullptr || workspace == nullptr || size < ClusterBufferSize(workspace) ||
        reinterpret_cast<uintptr_t>(block) % 16 != 0)
    {
        LogError("cluster buffer: a block of %zu bytes cannot hold %d clusters", size,
                 workspace != nullptr ? workspace->clusterCount : 0);
        return nullptr;
    }
    std::memset(block, 0, ClusterBufferSize(workspace));
    Buffer* buffer = new (block) Buffer();
    buffer->tag = tag;
    buffer->clusterCount = workspace->clusterCount;
    return buffer;
}

class BufferLock
{
public:
    explicit BufferLock(ClusterBuffer& buffer) : m_Buffer(buffer)
    {
        while (m_Buffer.lock.exchange(1, std::memory_order_acquire) != 0)
            std::this_thread::yield();
    }
    ~BufferLock() { m_Buffer.lock.store(0, std::memory_order_release); }

private:
    ClusterBuffer& m_Buffer;
};

bool Matches(const GeoGuid& id, const GeoGuid& instance, const GeoGuid& mask1, const GeoGuid& mask2)
{
    const GeoGuid difference{id.A ^ instance.A, id.B ^ instance.B, id.C ^ instance.C, id.D ^ instance.D};
    return (difference & mask1 & mask2).IsZero();
}

bool CheckWorkspace(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                    const char* what)
{
    if (workspace != nullptr && materialData != nullptr && workspace->tag == kWorkspaceTag &&
        workspace->instanceCount == materialData->instanceCount)
        return true;
    LogError("%s: the workspace does not belong to the material data", what);
    return false;
}

// The image and the buffer both fit the material data.
bool CheckImage(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                const TextureParams& texture, int channels, const ClusterBuffer* buffer, uint32_t tag,
                const char* what)
{
    if (!CheckWorkspace(workspace, materialData, what)) return false;
    if (buffer == nullptr || buffer->tag != tag || buffer->clusterCount != materialData->clusterCount)
    {
        LogError("%s: the buffer does not hold the material data's %d clusters", what,
                 materialData->clusterCount);
        return false;
    }
    if (channels != kTextureChannelsRGBA || texture.data == nullptr || texture.width != materialData->width ||
        texture.height != materialData->height || int64_t(texture.rowBytes) < 4 * int64_t(texture.width))
    {
        LogError("%s: a %d x %d image (%d bytes a row, channels %d) for %d x %d texels", what, texture.width,
                 texture.height, texture.rowBytes, channels, materialData->width, materialData->height);
        return false;
    }
    return true;
}

// Mean per cluster of `value(texel, materialTexel)`, into the staged half.
template <class Value>
void AverageIntoStaged(const ClusterAlbedoData& materialData, const TextureParams& texture,
                       ClusterBuffer& buffer, Value value)
{
    const size_t clusters = size_t(materialData.clusterCount);
    Vector<double> sums(clusters * 3, 0.0);
    Vector<size_t> counts(clusters, 0);
    for (int y = 0; y < materialData.height; ++y)
    {
        const uint8_t* row = texture.data + size_t(y) * size_t(texture.rowBytes);
        for (int x = 0; x < materialData.width; ++x)
        {
            const TexelMaterial& m = materialData.texels[size_t(y) * size_t(materialData.width) + size_t(x)];
            if (m.cluster < 0) continue;
            double rgb[3];
            value(row + 4 * x, m, rgb);
            for (int k = 0; k < 3; ++k)
                sums[3 * size_t(m.cluster) + size_t(k)] += rgb[k];
            ++counts[m.cluster];
        }
    }
    float* staged = buffer.Staged();
    for (size_t c = 0; c < clusters; ++c)
    {
        for (int k = 0; k < 3; ++k)
            staged[4 * c + size_t(k)] =
                counts[c] != 0 ? float(sums[3 * c + size_t(k)] / double(counts[c])) : 0.0f;
        staged[4 * c + 3] = 0.0f;
    }
}

int Publish(ClusterBuffer* buffer, uint32_t tag, const DynamicMaterialWorkspace* workspace,
            const ClusterAlbedoData* materialData, const char* what)
{
    if (!CheckWorkspace(workspace, materialData, what)) return 0;
    if (buffer == nullptr || buffer->tag != tag || buffer->clusterCount != materialData->clusterCount)
    {
        LogError("%s: the buffer does not hold the material data's clusters", what);
        return 0;
    }
    BufferLock hold(*buffer);
    std::memcpy(buffer->Published(), buffer->Staged(), 16 * size_t(buffer->clusterCount));
    return 1;
}

bool CopyPublished(ClusterBuffer* buffer, uint32_t tag, int clusterCount, float* out)
{
    if (buffer == nullptr || buffer->tag != tag || buffer->clusterCount != clusterCount) return false;
    BufferLock hold(*buffer);
    std::memcpy(out, buffer->Published(), 16 * size_t(clusterCount));
    return true;
}

// Marks the matched instances in the lookup workspace; their count.
int LookUpInstances(const ClusterAlbedoData& materialData, const GeoGuid& instance, const GeoGuid& mask1,
                    const GeoGuid& mask2, uint8_t* matched)
{
    int count = 0;
    for (int i = 0; i < materialData.instanceCount; ++i)
    {
        matched[i] = Matches(materialData.instances[i], instance, mask1, mask2) ? 1 : 0;
        count += matched[i];
    }
    return count;
}
} // namespace

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoData* materialData)
{
    return materialData != nullptr ? sizeof(DynamicMaterialWorkspace) +
                                         sizeof(DynamicMaterial) * size_t(materialData->instanceCount)
                                   : 0;
}

DynamicMaterialWorkspace* InitialiseDynamicMaterialWorkspace(void* block, size_t size,
                                                             const ClusterAlbedoData* materialData)
{
    const size_t needed = CalcDynamicMaterialWorkspaceSize(materialData);
    if (block == nullptr || materialData == nullptr || size < needed ||
        reinterpret_cast<uintptr_t>(block) % 16 != 0)
    {
        LogError("dynamic material workspace: a block of %zu bytes is too small", size);
        return nullptr;
    }
    std::memset(block, 0, needed);
    DynamicMaterialWorkspace* workspace = new (block) DynamicMaterialWorkspace();
    workspace->tag = kWorkspaceTag;
    workspace->instanceCount = materialData->instanceCount;
    return workspace;
}

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return ClusterBufferSize(workspace);
}

AlbedoBuffer* InitialiseAlbedoBuffer(void* block, size_t size, const InputWorkspace* workspace)
{
    return InitialiseClusterBuffer<AlbedoBuffer>(block, size, workspace, kAlbedoTag);
}

size_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return ClusterBufferSize(workspace);
}

EmissiveBuffer* InitialiseEmissiveBuffer(void* block, size_t size, const InputWorkspace* workspace)
{
    return InitialiseClusterBuffer<EmissiveBuffer>(block, size, workspace, kEmissiveTag);
}

int InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                      const ClusterAlbedoData* materialData, const TextureParams& texture,
                                      int channels, AlbedoBuffer* buffer)
{
    if (!CheckImage(workspace, materialData, texture, channels, buffer, kAlbedoTag, "albedo buffer"))
        return 0;
    AverageIntoStaged(*materialData, texture, *buffer,
                      [](const uint8_t* texel, const TexelMaterial&, double rgb[3])
                      {
                          for (int k = 0; k < 3; ++k)
                              rgb[k] = texel[k] / 255.0;
                      });
    return 1;
}

int InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                        const ClusterAlbedoData* materialData, const TextureParams& texture,
                                        float fixedPointMaximum, int channels, EmissiveBuffer* buffer)
{
    if (!CheckImage(workspace, materialData, texture, channels, buffer, kEmissiveTag, "emissive buffer"))
        return 0;
    const DynamicMaterial* materials = workspace->Materials();
    AverageIntoStaged(*materialData, texture, *buffer,
                      [&](const uint8_t* texel, const TexelMaterial& m, double rgb[3])
                      {
                          const bool dynamic = m.instance >= 0 && materials[m.instance].dynamic != 0;
                          for (int k = 0; k < 3; ++k)
                              rgb[k] =
                                  dynamic ? double(materials[m.instance].colour[k])
                                          : texel[k] / 255.0 * (texel[3] / 255.0) * double(fixedPointMaximum);
                      });
    return 1;
}

int UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                       AlbedoBuffer* buffer)
{
    return Publish(buffer, kAlbedoTag, workspace, materialData, "albedo buffer");
}

int UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                         EmissiveBuffer* buffer)
{
    return Publish(buffer, kEmissiveTag, workspace, materialData, "emissive buffer");
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoData* materialData)
{
    return materialData != nullptr && materialData->instanceCount > 0 ? size_t(materialData->instanceCount)
                                                                      : 1;
}

int InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                        const ClusterAlbedoData* materialData, const GeoGuid& instance,
                                        const GeoGuid& mask1, const GeoGuid& mask2, void* lookupWorkspace)
{
    if (!CheckWorkspace(workspace, materialData, "dynamic emission") || lookupWorkspace == nullptr) return 0;
    uint8_t* matched = static_cast<uint8_t*>(lookupWorkspace);
    if (LookUpInstances(*materialData, instance, mask1, mask2, matched) == 0) return 0;
    DynamicMaterial* materials = workspace->Materials();
    for (int i = 0; i < materialData->instanceCount; ++i)
        if (matched[i] != 0 && materials[i].dynamic == 0)
        {
            materials[i].dynamic = 1;
            std::memset(materials[i].colour, 0, sizeof(materials[i].colour));
        }
    return 1;
}

int SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                              const GeoGuid& instance, const GeoGuid& mask1, const GeoGuid& mask2,
                              const float colour[4], void* lookupWorkspace)
{
    if (!CheckWorkspace(workspace, materialData, "emissive colour") || lookupWorkspace == nullptr ||
        colour == nullptr)
        return 0;
    uint8_t* matched = static_cast<uint8_t*>(lookupWorkspace);
    if (LookUpInstances(*materialData, instance, mask1, mask2, matched) == 0) return 0;
    DynamicMaterial* materials = workspace->Materials();
    int set = 0;
    for (int i = 0; i < materialData->instanceCount; ++i)
        if (matched[i] != 0 && materials[i].dynamic != 0)
        {
            std::memcpy(materials[i].colour, colour, sizeof(materials[i].colour));
            ++set;
        }
    return set != 0 ? 1 : 0;
}

bool CopyPublishedAlbedo(AlbedoBuffer* buffer, int clusterCount, float* out)
{
    return CopyPublished(buffer, kAlbedoTag, clusterCount, out);
}

bool CopyPublishedEmission(EmissiveBuffer* buffer, int clusterCount, float* out)
{
    return CopyPublished(buffer, kEmissiveTag, clusterCount, out);
}
} // namespace gikit
