#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Objects/NamedObject.h"

class GfxBuffer;
class Mesh;
struct MessageIdentifier;

// A render-side party told when a mesh goes away or its bounds change.
class MeshListener
{
public:
    virtual ~MeshListener() = default;
    virtual void OnMeshDeleted(Mesh& mesh) = 0;
    virtual void OnMeshBoundsChanged(Mesh& mesh) = 0;
};

// A component's entry in its mesh's user list; the component owns it and adds and removes it.
struct MeshUserNode
{
    MeshUserNode* previous = nullptr;
    MeshUserNode* next = nullptr;
    Object* user = nullptr;
    Mesh* mesh = nullptr;

    bool IsInList() const { return mesh != nullptr; }
    void RemoveFromList();
};

// The triangle geometry asset: vertex channels, one index buffer shared by its sub-meshes, bounds,
// skin. The vertex and index data live in a reference-counted block other threads may hold (the
// mesh copies it before changing it while shared); the device buffers in another. Changes set
// dirty bits and are uploaded before the next draw.
class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, "Mesh")
    DECLARE_OBJECT_SERIALIZE()

    explicit Mesh(MemoryLabel label);
    ~Mesh() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    bool BooleanClassQuery() const override { return true; }

    enum StateFlags : uint8_t
    {
        kVerticesDirty = 1 << 0,
        kIndicesDirty = 1 << 1,
        kUsageHintA = 1 << 2,
        kUsageHintDynamic = 1 << 3,
        kColorsInDeviceOrder = 1 << 4,
    };
    enum MeshUsageFlags
    {
        kMeshUsageConvexCollision = 2,
        kMeshUsageTriangleCollision = 4,
    };

    // Copy on write: replaces the shared data with a private deep copy while anyone else holds it.
    void UnshareMeshData();
    // One more reference for another thread; released with ThreadSharedObject::Release.
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const;
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    // For editing: unshares first. Ask again for each change: a draw in between remembers what it
    // checked of the data until the next call.
    SharedMeshData& GetWritableMeshData();
    const SharedMeshRenderingData& GetRenderingData() const { return *m_RenderingData; }

    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    uint32_t GetVertexCount() const { return m_SharedData->GetVertexCount(); }
    ShaderChannelMask GetAvailableChannels() const { return m_SharedData->m_VertexData.GetChannelMask(); }

    void GetStreamsLayout(uint32_t streams[kMaxVertexStreams]) const;
    void ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels, ShaderChannelMask extraChannels,
                        const uint16_t formats[kShaderChannelCount], const uint32_t streams[kMaxVertexStreams]);
    void ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels);
    void ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels, ShaderChannelMask extraChannels);
    void SetChannelFormat(ShaderChannel channel, uint8_t format, uint8_t dimension);
    void SetChannelsDirty(ShaderChannelMask channels, bool indicesChanged);

    // Index and sub-mesh editing used by the editing operations and tests.
    void SetIndexData(const uint16_t* indices, uint32_t count);
    void SetSubMeshes(const SubMesh* subMeshes, uint32_t count);

    uint32_t GetSubMeshCount() const { return uint32_t(m_SharedData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedData->m_SubMeshes[index]; }
    // Null when the buffer is empty or the offset lies outside it.
    const uint16_t* GetSubMeshIndexData(uint32_t index) const;
    uint32_t GetPrimitiveCount() const;
    // Quads (without tessellation) or strips (with it) replaced by their uploaded triangle form.
    SubMesh GetSubMeshForDrawing(uint32_t index, bool tessellationActive) const;
    // False when the sub-mesh's range or indices do not fit the data; such a sub-mesh is not drawn.
    bool IsSubMeshDrawable(uint32_t index) const;

    // Uploads dirty vertices and indices to the device.
    void CreateMesh();
    bool GetMeshBuffers(MeshBuffers& out, ShaderChannelMask shaderChannels, Mesh* additionalStreamsMesh = nullptr,
                        int mode = 0);
    // Formats the device cannot read (half floats, signed bytes) become floats.
    void FixVertexFormatsForDevice();
    // Finishes the mesh for rendering and may drop its CPU copy.
    void UploadMeshData(bool markNoLongerReadable);

    void SwizzleVertexColorsIfNeeded(bool convert);
    void UnswizzleVertexColors(bool convert);

    // The per-owner copy behind a filter's "mesh" property.
    static Mesh* CreateInstance(Mesh* current, Object& owner);

    // Physics meshes made on first request and again after the mesh changed (null without a physics
    // module).
    void* GetTriangleCollisionMesh();
    void* GetConvexCollisionMesh();
    bool IsCollisionCacheDirty() const { return m_CollisionDirty; }

    void AddUser(MeshUserNode& node, Object& user);
    void AddListener(MeshListener& listener);
    void RemoveListener(MeshListener& listener);
    size_t GetUserCount() const;

    uint8_t GetStateFlags() const { return m_StateFlags; }
    void SetUsageHintDynamic(bool dynamic);
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds);
    uint32_t GetHandleSlot() const { return m_HandleSlot; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }

    // Skin: 4, 2 or 1 influences per vertex (null without a skin or for any other count).
    const void* GetSkinInfluence(int bonesPerVertex);
    // The device copy of GetSkinInfluence; null without one or without a device index buffer.
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);
    // The largest bone index is below boneCount; a negative index fails until the caches clear.
    bool ValidateBoneIndices(int boneCount);
    // One box per bind pose in that bone's bind space; empty when the indices do not fit.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    void ClearSkinCache();
    const dynamic_array<Matrix4x4f>& GetBindPose() const { return m_SharedData->m_BindPose; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_SharedData->m_Skin; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const dynamic_array<uint32_t>& hashes) { m_BoneNameHashes = hashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

    const BlendShapeData& GetBlendShapeData() const { return m_SharedData->m_Shapes; }
    int GetBlendShapeChannelCount() const { return int(m_SharedData->m_Shapes.channels.size()); }
    const char* GetBlendShapeName(int index) const;
    int GetBlendShapeIndex(const char* name) const;
    int GetBlendShapeIndexByHash(uint32_t hash) const;

    // Editing. Every refusal logs an error and leaves the mesh's contents as they were.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    // Set 0-3 with 1-4 floats per vertex; other sets and dimensions do nothing.
    void SetUv(int set, const float* values, int dimension, uint32_t count);
    void SetColors(const ColorRGBA32* colors, uint32_t count);
    void SetColorsFloat(const ColorRGBAf* colors, uint32_t count);
    // Outputs hold one element per vertex; false (nothing written) without the channel.
    bool GetVertices(Vector3f* out) const;
    bool GetUv(int set, float* out, int dimension) const;
    bool GetColors(ColorRGBA32* out) const;
    bool GetColorsFloat(ColorRGBAf* out) const;

    enum SetIndicesOptions
    {
        kIndices16Bit = 1,
        kIndicesDirtyCollision = 4,
        kIndicesReserveOnly = 8,
        kIndicesWholeMeshRange = 0x10,
        kIndicesKeepBounds = 0x20,
    };
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    // Triangle-list form of one sub-mesh, or of all when subMesh is negative.
    void GetTriangles(dynamic_array<int32_t>& out, int subMesh = -1) const;
    void GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh) const;
    void Clear(bool keepVertexLayout);
    void RecalculateBounds();
    void RecalculateNormals();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // Tells users and listeners that the bounds changed.
    void NotifyBoundsChanged();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Engine start-up and shut-down of the handle pool.
    static void InitializeClass();
    static void CleanupClass();

private:
    void SendMessageToUsers(const MessageIdentifier& message);
    // Null or empty removes the colour channel; otherwise one colour per vertex in the format given.
    void SetColorChannel(const void* colors, uint32_t count, uint8_t format);
    void MakeRenderingDataExclusive();
    void UploadVertices();
    void UploadIndices();
    void ReleaseGPUSkinBuffers();
    void ReleaseCollisionMeshes();

    SharedMeshData* m_SharedData;
    SharedMeshRenderingData* m_RenderingData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateFlags = kVerticesDirty | kIndicesDirty;
    // One more than the sub-mesh IsSubMeshDrawable last found drawable, 0 for none: a run of draws
    // of one mesh would check the same indices each time. Every writer unshares first, which
    // clears it; atomic because draws may ask from more than one thread.
    mutable std::atomic<uint32_t> m_DrawableSubMesh{0};
    AABB m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int m_MaxBoneIndex = -1;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB = dynamic_array<MinMaxAABB>(kMemVertexData);
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemVertexData);
    uint32_t m_RootBoneNameHash = 0;
    GfxBuffer* m_GPUSkinBuffers[3] = {};
    void* m_ConvexCollisionMesh = nullptr;
    void* m_TriangleCollisionMesh = nullptr;
    bool m_CollisionDirty = false;
    int m_MeshUsageFlags = 0;
    uint32_t m_HandleSlot = 0;
    MeshUserNode m_Users; // sentinel
    dynamic_array<MeshListener*> m_Listeners{kMemDynamicArray};
    int m_OwnerInstanceID = 0;
};

// (pointer, stride) of a mesh channel from vertex 0 when it has exactly that format and at least
// that many components; (null, 0) otherwise.
VertexChannelPointer GetMeshChannelIterator(const Mesh& mesh, ShaderChannel channel, uint8_t format,
                                            uint8_t minDimension);
