#pragma once
// MeshFilter, MeshRenderer, SkinnedMeshRenderer and ParticleSystemRenderer objects in their stored layouts, for fixtures of the renderer readers
// and for scenes that draw meshes: the filter names a mesh (under the current field name or the
// former "m_LodMesh"), the renderer lists its materials.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/ClassIDs.h"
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

// The fields every renderer stores first.
struct StoredRendererBase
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

    template <class T> void TransferRendererBase(T& transfer)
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
    }
};

struct StoredMeshRenderer : StoredRendererBase
{
    StoredReference<kMeshReference> additionalVertexStreams;

    static const char* GetTypeString() { return "MeshRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        TransferRendererBase(transfer);
        transfer.Transfer(additionalVertexStreams, "m_AdditionalVertexStreams", 1);
    }
};

// A particle renderer: the quad or mesh settings after the renderer base, then four meshes.
struct StoredParticleSystemRenderer : StoredRendererBase
{
    uint16_t renderMode = 0, sortMode = 0;
    float minParticleSize = 0.0f, maxParticleSize = 0.5f, cameraVelocityScale = 0.0f, velocityScale = 0.0f,
          lengthScale = 2.0f, sortingFudge = 0.0f, normalDirection = 1.0f;
    int32_t renderAlignment = 0;
    Vector3f pivot = Vector3f(0, 0, 0);
    StoredReference<kMeshReference> meshes[4];

    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        static const char* const kMeshNames[4] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
        TransferRendererBase(transfer);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(sortMode, "m_SortMode");
        transfer.Transfer(minParticleSize, "m_MinParticleSize");
        transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(velocityScale, "m_VelocityScale");
        transfer.Transfer(lengthScale, "m_LengthScale");
        transfer.Transfer(sortingFudge, "m_SortingFudge");
        transfer.Transfer(normalDirection, "m_NormalDirection");
        transfer.Transfer(renderAlignment, "m_RenderAlignment");
        transfer.Transfer(pivot, "m_Pivot", 0x200000);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(meshes[i], kMeshNames[i]);
    }
};

struct StoredAABB
{
    Vector3f center = Vector3f(0, 0, 0);
    Vector3f extent = Vector3f(0, 0, 0);
    static const char* GetTypeString() { return "AABB"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(center, "m_Center");
        transfer.Transfer(extent, "m_Extent");
    }
};

// A skinned renderer; the mesh field may carry its former name "m_LodMesh".
struct StoredSkinnedMeshRenderer : StoredRendererBase
{
    int32_t quality = 0;
    bool updateWhenOffscreen = false;
    StoredReference<kMeshReference> mesh;
    bool formerMeshFieldName = false;
    std::vector<StoredReference<kTransformReference>> bones;
    std::vector<float> blendShapeWeights;
    StoredReference<kTransformReference> rootBone;
    StoredAABB aabb;
    bool dirtyAABB = true;

    static const char* GetTypeString() { return "SkinnedMeshRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        TransferRendererBase(transfer);
        transfer.Transfer(quality, "m_Quality", 0x800);
        transfer.Transfer(updateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
        transfer.Align();
        transfer.Transfer(mesh, formerMeshFieldName ? "m_LodMesh" : "m_Mesh");
        transfer.Transfer(bones, "m_Bones", 1);
        transfer.Align();
        transfer.Transfer(blendShapeWeights, "m_BlendShapeWeights");
        transfer.Transfer(rootBone, "m_RootBone");
        transfer.Transfer(aabb, "m_AABB");
        transfer.Transfer(dirtyAABB, "m_DirtyAABB", 1);
        transfer.Align();
    }
};


inline void AddSampleMeshFilter(SerializedFileWriter& writer, SInt64 pathID, StoredMeshFilter& filter)
{
    writer.AddObjectFromTransfer(pathID, kMeshFilterClassID, filter, "MeshFilter");
}

inline void AddSampleMeshRenderer(SerializedFileWriter& writer, SInt64 pathID, StoredMeshRenderer& renderer)
{
    writer.AddObjectFromTransfer(pathID, kMeshRendererClassID, renderer, "MeshRenderer");
}

inline void AddSampleSkinnedMeshRenderer(SerializedFileWriter& writer, SInt64 pathID, StoredSkinnedMeshRenderer& renderer)
{
    writer.AddObjectFromTransfer(pathID, kSkinnedMeshRendererClassID, renderer, "SkinnedMeshRenderer");
}
} // namespace sample_renderers
