#include "Kits/GIKit/PrecomputedData.h"

#include <cmath>

#include "Kits/GIKit/DataFormat.h"
#include "Kits/GIKit/Memory.h"

namespace gikit
{
namespace
{
// Whether the block holds exactly `count` records behind its header; divided, so no stored count
// can overflow the comparison.
bool HoldsRecords(const DataBlock& block, int64_t count, int64_t recordSize, int64_t headerSize = 0)
{
    const int64_t body = int64_t(block.length) - headerSize;
    return count >= 0 && body >= 0 && body % recordSize == 0 && body / recordSize == count;
}

template <class T, int N>
T* ReadBlocks(EnvelopeReader& reader, T* object, const uint16_t (&types)[N], const bool (&kept)[N])
{
    for (int i = 0; i < N; ++i)
        reader.ReadBlock(types[i], kept[i], object->blocks[i]);
    reader.ReadEnd();
    return object;
}

template <class T> T* Finish(EnvelopeReader& reader, T* object)
{
    if (!reader.Failed()) return object;
    Release(object);
    return nullptr;
}

void PrepareInputWorkspace(EnvelopeReader& reader, InputWorkspace& workspace)
{
    const DataBlock& header = workspace.blocks[0];
    if (header.length != 8)
    {
        reader.Fail("cluster header of %d bytes, expected 8", header.length);
        return;
    }
    workspace.clusterCount = LoadI32(static_cast<const uint8_t*>(header.data));
    const int64_t count = workspace.clusterCount;
    if (!HoldsRecords(workspace.blocks[1], count, 12) || !HoldsRecords(workspace.blocks[2], count, 12))
    {
        reader.Fail("%d clusters do not match positions of %d and normals of %d bytes",
                    workspace.clusterCount, workspace.blocks[1].length, workspace.blocks[2].length);
        return;
    }
    workspace.positions = static_cast<const float*>(workspace.blocks[1].data);
    float* normals = static_cast<float*>(workspace.blocks[2].data);
    workspace.normals = normals;
    for (int64_t c = 0; c < count; ++c)
    {
        float* n = normals + 3 * c;
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0f && std::isfinite(length))
        {
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
        }
        else
        {
            n[0] = n[1] = n[2] = 0.0f;
        }
    }
}

void PrepareClusterAlbedoData(EnvelopeReader& reader, ClusterAlbedoData& data)
{
    const DataBlock& map = data.blocks[1];
    if (map.length < 16)
    {
        reader.Fail("texel-material block of %d bytes holds no header", map.length);
        return;
    }
    const uint8_t* header = static_cast<const uint8_t*>(map.data);
    data.width = LoadI32(header);
    data.height = LoadI32(header + 4);
    data.clusterCount = LoadI32(header + 8);
    data.instanceCount = LoadI32(header + 12);
    if (data.width < 1 || data.height < 1 || data.clusterCount < 0 ||
        !HoldsRecords(map, int64_t(data.width) * data.height, 8, 16))
    {
        reader.Fail("texel-material block of %d bytes does not hold %d x %d texels", map.length, data.width,
                    data.height);
        return;
    }
    if (!HoldsRecords(data.blocks[2], data.instanceCount, 16))
    {
        reader.Fail("%d instances do not fill %d bytes", data.instanceCount, data.blocks[2].length);
        return;
    }
    data.texels = reinterpret_cast<const TexelMaterial*>(header + 16);
    data.instances = static_cast<const GeoGuid*>(data.blocks[2].data);
    const int64_t texels = int64_t(data.width) * data.height;
    for (int64_t t = 0; t < texels; ++t)
    {
        const TexelMaterial& m = data.texels[t];
        if (m.cluster < -1 || m.cluster >= data.clusterCount || m.instance < -1 ||
            m.instance >= data.instanceCount)
        {
            reader.Fail("texel %lld names cluster %d and instance %d of %d and %d", static_cast<long long>(t),
                        m.cluster, m.instance, data.clusterCount, data.instanceCount);
            return;
        }
    }
}

void PrepareRadiosityCore(EnvelopeReader& reader, RadiosityCore& core)
{
    if (core.outputWidth < 1 || core.outputHeight < 1 || core.clusterCount < 0)
    {
        reader.Fail("output of %d x %d texels and %d clusters", core.outputWidth, core.outputHeight,
                    core.clusterCount);
        return;
    }
    const int64_t texels = int64_t(core.outputWidth) * core.outputHeight;
    if (!HoldsRecords(core.blocks[0], texels, 4))
    {
        reader.Fail("texel-to-cluster map of %d bytes for %d x %d texels", core.blocks[0].length,
                    core.outputWidth, core.outputHeight);
        return;
    }
    core.texelClusters = static_cast<const int32_t*>(core.blocks[0].data);
    for (int64_t t = 0; t < texels; ++t)
    {
        if (core.texelClusters[t] < -1 || core.texelClusters[t] >= core.clusterCount)
        {
            reader.Fail("texel %lld names cluster %d of %d", static_cast<long long>(t), core.texelClusters[t],
                        core.clusterCount);
            return;
        }
    }
}
} // namespace

InputWorkspace* LoadInputWorkspace(IGeoStream& stream)
{
    EnvelopeReader reader(stream, "input workspace");
    uint8_t fixed[kInputWorkspaceFixedSize];
    if (!reader.ReadHeader(kInputWorkspaceVersion) || !reader.ReadFixed(fixed, sizeof(fixed))) return nullptr;
    InputWorkspace* workspace = New<InputWorkspace>("InputWorkspace");
    if (workspace == nullptr)
    {
        reader.Fail("no memory for the object");
        return nullptr;
    }
    workspace->id = GeoGuid::FromBytes(fixed);
    static const uint16_t kTypes[] = {kInputWorkspaceClusterHeader, kInputWorkspaceClusterPositions,
                                      kInputWorkspaceClusterNormals, kInputWorkspaceReserved4,
                                      kInputWorkspaceReserved5};
    static const bool kKept[] = {true, true, true, true, true};
    ReadBlocks(reader, workspace, kTypes, kKept);
    if (!reader.Failed()) PrepareInputWorkspace(reader, *workspace);
    return Finish(reader, workspace);
}

ClusterAlbedoData* LoadClusterAlbedoData(IGeoStream& stream)
{
    EnvelopeReader reader(stream, "cluster albedo data");
    uint8_t fixed[kClusterAlbedoDataFixedSize];
    if (!reader.ReadHeader(kClusterAlbedoDataVersion) || !reader.ReadFixed(fixed, sizeof(fixed)))
        return nullptr;
    ClusterAlbedoData* data = New<ClusterAlbedoData>("ClusterAlbedoData");
    if (data == nullptr)
    {
        reader.Fail("no memory for the object");
        return nullptr;
    }
    data->id = GeoGuid::FromBytes(fixed);
    static const uint16_t kTypes[] = {kClusterAlbedoReserved, kClusterAlbedoTexelMaterials,
                                      kClusterAlbedoInstances};
    static const bool kKept[] = {false, true, true};
    ReadBlocks(reader, data, kTypes, kKept);
    if (!reader.Failed()) PrepareClusterAlbedoData(reader, *data);
    return Finish(reader, data);
}

RadiosityCore* LoadRadiosityCore(IGeoStream& stream)
{
    EnvelopeReader reader(stream, "radiosity core");
    uint8_t fixed[kRadiosityCoreFixedSize];
    if (!reader.ReadHeader(kRadiosityCoreVersion) || !reader.ReadFixed(fixed, sizeof(fixed))) return nullptr;
    RadiosityCore* core = New<RadiosityCore>("RadiosityCore");
    if (core == nullptr)
    {
        reader.Fail("no memory for the object");
        return nullptr;
    }
    core->id = GeoGuid::FromBytes(fixed);
    core->outputWidth = LoadI32(fixed + 16);
    core->outputHeight = LoadI32(fixed + 20);
    core->clusterCount = LoadI32(fixed + 24);
    core->flags = LoadU32(fixed + 28);
    static const uint16_t kTypes[] = {kRadiosityCoreTexelClusters, kRadiosityCoreReserved2,
                                      kRadiosityCoreReserved3, kRadiosityCoreReserved4};
    static const bool kKept[] = {true, false, true, false};
    ReadBlocks(reader, core, kTypes, kKept);
    if (!reader.Failed()) PrepareRadiosityCore(reader, *core);
    return Finish(reader, core);
}

ProbeSetCore* LoadProbeSetCore(IGeoStream& stream)
{
    EnvelopeReader reader(stream, "probe-set core");
    uint8_t fixed[kProbeSetCoreFixedSize];
    if (!reader.ReadHeader(kProbeSetCoreVersion) || !reader.ReadFixed(fixed, sizeof(fixed))) return nullptr;
    ProbeSetCore* core = New<ProbeSetCore>("ProbeSetCore");
    if (core == nullptr)
    {
        reader.Fail("no memory for the object");
        return nullptr;
    }
    core->id = GeoGuid::FromBytes(fixed);
    core->probeCount = LoadI32(fixed + 16);
    static const uint16_t kTypes[] = {kProbeSetCoreReserved1, kProbeSetCoreReserved2, kProbeSetCoreReserved3,
                                      kProbeSetCoreReserved4, kProbeSetCoreReserved5, kProbeSetCoreReserved6};
    static const bool kKept[] = {true, false, true, true, true, true};
    ReadBlocks(reader, core, kTypes, kKept);
    if (!reader.Failed() && core->probeCount < 0) reader.Fail("%d probes", core->probeCount);
    return Finish(reader, core);
}

VisibilityData* LoadVisibilityData(IGeoStream& stream)
{
    EnvelopeReader outer(stream, "visibility data");
    uint8_t lengthBytes[4];
    if (stream.Read(lengthBytes, 1, 4) != 4 || !stream.IsOk())
    {
        outer.Fail("the data ends before its length");
        return nullptr;
    }
    const int32_t length = LoadI32(lengthBytes);
    if (length < 1)
    {
        outer.Fail("length %d", length);
        return nullptr;
    }
    uint8_t* bytes = ReadWhole(stream, size_t(length));
    if (bytes == nullptr)
    {
        outer.Fail("%d bytes run past the end of the data", length);
        return nullptr;
    }
    MemoryInputStream inner(bytes, size_t(length));
    EnvelopeReader reader(inner, "visibility data");
    uint8_t fixed[kVisibilityDataFixedSize];
    VisibilityData* visibility = nullptr;
    if (reader.ReadHeader(kVisibilityDataVersion) && reader.ReadFixed(fixed, sizeof(fixed)))
    {
        visibility = New<VisibilityData>("VisibilityData");
        if (visibility == nullptr) reader.Fail("no memory for the object");
    }
    if (visibility != nullptr)
    {
        visibility->id = GeoGuid::FromBytes(fixed);
        visibility->clusterCount = LoadI32(fixed + 16);
        static const uint16_t kTypes[] = {kVisibilityReserved};
        static const bool kKept[] = {true};
        ReadBlocks(reader, visibility, kTypes, kKept);
        if (!reader.Failed() && visibility->clusterCount < 0)
            reader.Fail("%d clusters", visibility->clusterCount);
        if (!reader.Failed() && inner.GetPosition() != uint64_t(length))
            reader.Fail("%llu bytes after the end frame",
                        static_cast<unsigned long long>(uint64_t(length) - inner.GetPosition()));
        visibility = Finish(reader, visibility);
    }
    GIKIT_FREE(bytes, "data block");
    return visibility;
}

void Release(InputWorkspace* object)
{
    if (object == nullptr) return;
    FreeBlocks(object->blocks, kInputWorkspaceBlockCount);
    Delete(object, "InputWorkspace");
}

void Release(ClusterAlbedoData* object)
{
    if (object == nullptr) return;
    FreeBlocks(object->blocks, kClusterAlbedoDataBlockCount);
    Delete(object, "ClusterAlbedoData");
}

void Release(RadiosityCore* object)
{
    if (object == nullptr) return;
    FreeBlocks(object->blocks, kRadiosityCoreBlockCount);
    Delete(object, "RadiosityCore");
}

void Release(ProbeSetCore* object)
{
    if (object == nullptr) return;
    FreeBlocks(object->blocks, kProbeSetCoreBlockCount);
    Delete(object, "ProbeSetCore");
}

void Release(VisibilityData* object)
{
    if (object == nullptr) return;
    FreeBlocks(object->blocks, kVisibilityDataBlockCount);
    Delete(object, "VisibilityData");
}

bool GetTextureSize(const RadiosityCore* core, int level, int& width, int& height)
{
    if (core == nullptr || level < 1) return false;
    width = core->outputWidth;
    height = core->outputHeight;
    for (int l = 1; l < level && (width > 1 || height > 1); ++l)
    {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return true;
}
} // namespace gikit
