#pragma once
// MeshFilter and MeshRenderer objects in their stored layouts, for fixtures of the renderer readers
// and for scenes that draw meshes: the filter names a mesh (under the current field name or the
// former "m_LodMesh"), the renderer lists its materials.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace sample_renderers
{
template <const char* TypeName> struct StoredReference : PPtrBase
{
    StoredReference() = default;
    explicit StoredReference(SInt32 instanceID) { m_InstanceID = instanceID; }
    static const char* GetTypeString() { return TypeName; }
};
inline constexpr char kGameObjectReference[] = "PPtr<GameObject>";
inline constexpr char kMeshReference[] = "PPtr<Mesh>";
inline constexpr char kMaterialReference[] = "PPtr<Material>";
inline constexpr char kTransformReference[] = "PPtr<Transform>";

struct StoredMeshFilter
{
    StoredReference<kGameObjectReference> gameObject;
    StoredReference<kMeshReference> mesh;
    // The data of older files names the field "m_LodMesh".
    bool formerFieldName = false;

    static const char* GetTypeString() { return "MeshFilter"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(mesh, formerFieldName ? "m_LodMesh" : "m_Mesh", 0x800);
    }
};

struct StoredMeshRenderer
{
    StoredReference<kGameObjectReference> gameObject;
    bool enabled = true;
    uint8_t castShadows = 1;
    bool receiveShadows = true;
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t lightmapIndexDynamic = 0xFFFF;
    Vector4f lightmapTilingOffset = Vector4f(1, 1, 0, 0);
    Vector4f lightmapTilingOffsetDynamic = Vector4f(1, 1, 0, 0);
    std::vector<StoredReference<kMaterialReference>> materials;
    std::vector<uint32_t> subsetIndices;
    StoredReference<kTransformReference> staticBatchRoot;
    bool useLightProbes = true;
    int32_t reflectionProbeUsage = 1;
    StoredReference<kTransformReference> probeAnchor;
    int32_t sortingLayerID = 0;
    int16_t sortingOrder = 0;
    StoredReference<kMeshReference> additionalVertexStreams;

    static const char* GetTypeString() { return "MeshRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 1);
        transfer.Align();
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        transfer.Align();
        transfer.Transfer(lightmapIndex, "m_LightmapIndex", 0x800001);
        transfer.Transfer(lightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
        transfer.Transfer(lightmapTilingOffset, "m_LightmapTilingOffset", 0xA00001);
        transfer.Transfer(lightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0xA00001);
        transfer.Transfer(materials, "m_Materials");
        transfer.Transfer(subsetIndices, "m_SubsetIndices", 1);
        transfer.Transfer(staticBatchRoot, "m_StaticBatchRoot", 1);
        transfer.Transfer(useLightProbes, "m_UseLightProbes");
        transfer.Align();
        transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
        transfer.Transfer(probeAnchor, "m_ProbeAnchor");
        transfer.Align();
        transfer.Transfer(sortingLayerID, "m_SortingLayerID", 1);
        transfer.Transfer(sortingOrder, "m_SortingOrder", 1);
        transfer.Align();
        transfer.Transfer(additionalVertexStreams, "m_AdditionalVertexStreams", 1);
    }
};

const int16_t kMeshFilterClassID = 33;
const int16_t kMeshRendererClassID = 23;

inline void AddSampleMeshFilter(SerializedFileWriter& writer, SInt64 pathID, StoredMeshFilter& filter)
{
    writer.AddObjectFromTransfer(pathID, kMeshFilterClassID, filter, "MeshFilter");
}

inline void AddSampleMeshRenderer(SerializedFileWriter& writer, SInt64 pathID, StoredMeshRenderer& renderer)
{
    writer.AddObjectFromTransfer(pathID, kMeshRendererClassID, renderer, "MeshRenderer");
}
} // namespace sample_renderers
