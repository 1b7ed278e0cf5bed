#pragma once
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshAnimation.h"
#include "Runtime/Rendering/Renderers/Skinning.h"
#include "Runtime/Threads/JobTypes.h"

class GfxDevice;
struct GPUSkinPoseBuffer;
struct GeometryJobInstruction;
class VertexBuffer;

// Membership in the list of renderers skinned every frame.
struct SkinListNode
{
    SkinListNode* previous = nullptr;
    SkinListNode* next = nullptr;
    class SkinnedMeshRenderer* owner = nullptr;
    bool IsInList() const { return previous != nullptr; }
    void RemoveFromList();
};

// A Renderer that draws a mesh deformed by bones and blend shapes, from its own vertex buffer of
// skinned vertices expressed in its root bone's position and rotation.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137, "SkinnedMeshRenderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kRendererType = 2,
        kBlendShapeBindingKind = 20,
    };
    // PrepareSkin flags.
    enum
    {
        kSkinNoBufferResize = 1,
        kSkinToMemory = 2,
        kSkinAllowGPU = 8,
    };

    explicit SkinnedMeshRenderer(MemoryLabel label);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void Deactivate(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // BaseRenderer.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel) override;

    // "OnBecameVisible" and "OnBecameInvisible", which the renderer sends its own game object.
    void HandleBecameVisible();
    void HandleBecameInvisible();

    Mesh* GetMesh() const;
    int GetMeshInstanceID() const { return m_Mesh.GetInstanceID(); }
    void SetMesh(Mesh* mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    void OnMeshDeleted();

    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    Transform* GetActualRootBone();
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    // The stored value or the quality level's, always 1, 2 or 4.
    int GetBonesPerVertex() const;
    void SetUpdateWhenOffscreen(bool value) { m_UpdateWhenOffscreen = value; }
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }

    float GetBlendShapeWeight(uint32_t index) const;
    void SetBlendShapeWeight(uint32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBlendShapeCount() const { return m_BlendShapeCount; }

    void BindToAnimator();
    void ClearAnimatorBinding();
    Tovra::Component* GetBoundAnimator() const { return m_CachedAnimator; }

    bool GetBoneWorldMatrices(Matrix4x4f* output, int boneCount);
    bool CalculateSkinMatrices(const Matrix4x4f& left, Matrix4x4f* output, int boneCount);
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int boneCount, MinMaxAABB& output);
    bool CalculateRootRelativeBounds(MinMaxAABB& output);

    bool CanSkinOnGPU() const;
    // The physics module attaches and detaches a cloth that simulates these vertices.
    void SetCloth(void* cloth) { m_Cloth = cloth; }
    void* GetCloth() const { return m_Cloth; }
    // Skins once into memory and hands the vertices to the cloth as its first ones; only with a cloth.
    void RefreshCloth();
    // The physics module's cloth update with this record's output.
    void SendSkinToCloth(const SkinMeshInfo& info, bool firstTime);
    // After the simulation: each renderer's memory copy (the cloth wrote into it) goes to its skinned
    // buffer and its bounds become the cloth's, in the root bone's space.
    static void UploadClothVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers);
    const dynamic_array<uint8_t>& GetSkinnedVertices() const { return m_SkinnedVertices; }

    SkinMeshInfo* PrepareSkin(int flags, JobGroupHandle* batch);
    SkinMeshInfo* PrepareSkinForDraw(int flags, JobGroupHandle* batch);
    // The pose for a particle shape that emits from this renderer: skin matrices matrix × bone
    // world × bind pose with the mesh's influences, no output, never for the GPU. Null without
    // bind poses or bone weights, when the animator binding fails, or when the influences name
    // bones the mesh lacks (logged).
    SkinMeshInfo* PrepareShapeSkin(const Matrix4x4f& matrix);
    void ScheduleSkin(SkinMeshInfo* info, bool lastGPUSkin, GfxDevice& device, GeometryJobInstruction* jobs,
                      int& jobCount);
    bool SkinNow();
    void SyncGeometryJob();
    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertexBuffer; }
    bool IsInSkinList() const { return m_SkinListNode.IsInList(); }
    void UpdateSkinListMembership(bool active);

    // Skins every renderer of the visible list (without a cloth for rendering, with one otherwise);
    // when given, the list becomes the renderers that produced a record.
    static void UpdateAllSkinnedMeshes(bool forRendering, dynamic_array<SkinnedMeshRenderer*>* processed);
    static size_t GetVisibleSkinCount();

protected:
    void UpdateTransformInfo() override;

private:
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones = dynamic_array<PPtr<Transform>>(kMemDynamicArray);
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    bool m_DirtyAABB = true;

    Mesh* m_CachedMesh = nullptr;
    int32_t m_BlendShapeCount = 0;
    Tovra::Component* m_CachedAnimator = nullptr;
    dynamic_array<uint16_t> m_SkeletonIndices = dynamic_array<uint16_t>(kMemDynamicArray);
    uint16_t m_RootSkeletonIndex = 0;
    JobGroupHandle m_BoneJobFence;
    uint32_t m_GeometryJob = 0;
    VertexBuffer* m_SkinnedVertexBuffer = nullptr;
    int m_SkinnedBufferUsage = -1;
    size_t m_SkinnedBufferBytes = 0;
    GPUSkinPoseBuffer* m_SkinPoseBuffer = nullptr;
    void* m_Cloth = nullptr;
    dynamic_array<uint8_t> m_SkinnedVertices = dynamic_array<uint8_t>(kMemDynamicArray);
    bool m_SeenByCamera = false;
    bool m_SkinDirty = false;
    MeshUserNode m_MeshNode;
    SkinListNode m_SkinListNode;
};

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
    // Bones per vertex come from data: anything but 1, 2 or 4 (0 = the quality level's) has no kernel.
    if constexpr (TransferFunction::IsReading())
        if (m_Quality != 0) m_Quality = ClampBonesPerVertex(m_Quality);
}

// The per-frame entry the player loop calls through skinVisibleSkinnedMeshes.
void SkinVisibleSkinnedMeshes();
