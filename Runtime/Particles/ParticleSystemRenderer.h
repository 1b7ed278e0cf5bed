#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/MeshParticles.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

class Camera;
class ParticleSystem;

enum ParticleSystemRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSystemSortMode : uint16_t
{
    kParticleSortNone = 0,
    kParticleSortDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

enum ParticleSystemRenderSpace : int32_t
{
    kParticleRenderSpaceView = 0,
    kParticleRenderSpaceWorld = 1,
    kParticleRenderSpaceLocal = 2,
};

// The renderer's settings as a geometry job copies them: the job never reads the component, which
// may be destroyed while the job runs.
struct ParticleSystemRendererData
{
    static constexpr int kMaxMeshes = 4;

    uint16_t m_RenderMode = kParticleRenderBillboard;
    uint16_t m_SortMode = kParticleSortNone;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_RenderAlignment = kParticleRenderSpaceView;
    Vector3f m_Pivot = Vector3f::zero;
    float maxMeshExtent = 0.0f; // the largest extent length of the cached meshes
    Mesh* cachedMeshes[kMaxMeshes] = {};
};

// Where the renderer's geometry for one camera lies in the frame's dynamic buffer. It stays valid
// until the buffer starts a new frame or the camera or its matrix changes.
struct ParticleRenderCache
{
    DynamicVBOChunkHandle geometryChunk;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    Matrix4x4f drawMatrix;
    MeshParticleDrawInfo meshDrawInfo; // its chunks as the job wrote them; holds no mesh data
    Matrix4x4f cachedCameraMatrix;
    int cachedCameraId = 0;
};

// Draws the ParticleSystem of its game object (found by exact class, never held): camera-facing
// quads or copies of up to four meshes, rebuilt per camera by geometry jobs. It caches the meshes
// it may draw (packed to the front, strips as triangle lists) and stays in each mesh's user list so
// that a destroyed mesh leaves its slot; the particle system hands it the world bounds each update.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199, "ParticleSystemRenderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kRendererType = 8,
    };

    explicit ParticleSystemRenderer(MemoryLabel label);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void FullReset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // One geometry job per renderer for the camera (renderers are the BaseRenderer parts of particle
    // renderers), scheduled as two groups, synced, then a CPU fence the next simulation waits for.
    // A renderer already built for this camera, view and frame keeps its geometry.
    static void PrepareRenderers(BaseRenderer** renderers, int count, Camera& camera);
    // The pre-draw callback of the renderer type: the frame's particle jobs are synced first.
    static void PrepareForDrawing(BaseRenderer** renderers, int count, Camera& camera);
    // Prepares this renderer for the render manager's current camera, then draws it alone.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // The prepared billboards of the batch as ranges of one draw per chunk.
    void RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels) override;
    const ParticleRenderCache& GetRenderCache() const { return m_RenderCache; }
    float GetSortingDistanceOffset() const override { return m_Data.m_SortingFudge; }
    // The system on the game object resumes when seen and may pause while unseen.
    void BecameVisible() override;
    void BecameInvisible() override;

    // The particle system's box in world space after its update; drawn and culled as given.
    void SetWorldBounds(const AABB& bounds);
    const AABB& GetStoredWorldBounds() const { return m_WorldBounds; }
    // m_WorldBounds in the transform's local space (its eight corners, then their box).
    AABB ComputeLocalBounds();

    const ParticleSystemRendererData& GetData() const { return m_Data; }
    ParticleSystemRendererData& GetWritableData() { return m_Data; }
    int GetRenderMode() const { return m_Data.m_RenderMode; }
    float GetMaxMeshExtent() const { return m_Data.maxMeshExtent; }
    PPtr<Mesh> GetMeshReference(int slot) const { return m_Meshes[slot]; }
    void SetMeshReference(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }
    Mesh* GetCachedMesh(int slot) const { return m_Data.cachedMeshes[slot]; }
    const dynamic_array<uint16_t>& GetMeshIndices(int slot) const { return m_MeshIndices[slot]; }
    // One more than the largest index of the slot's triangle list (0 when empty).
    uint32_t GetMeshIndexedVertices(int slot) const { return m_MeshIndexedVertices[slot]; }

    // Resolves the four references into the packed cache (AwakeAfterLoad runs it).
    void RebuildMeshCache();
    // A cached mesh is being destroyed: its slots empty and leave its user list.
    void OnMeshDeleted(const Mesh& mesh);

    ParticleSystem* FindParticleSystem() const;

protected:
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

private:
    void UnlinkMeshUsers();

    ParticleSystemRendererData m_Data;
    MeshUserNode m_MeshUserNodes[ParticleSystemRendererData::kMaxMeshes];
    dynamic_array<uint16_t> m_MeshIndices[ParticleSystemRendererData::kMaxMeshes];
    uint32_t m_MeshIndexedVertices[ParticleSystemRendererData::kMaxMeshes] = {};
    PPtr<Mesh> m_Meshes[ParticleSystemRendererData::kMaxMeshes];
    AABB m_WorldBounds = AABB::zero;
    ParticleRenderCache m_RenderCache;
};

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Data.m_SortMode, "m_SortMode");
    transfer.Transfer(m_Data.m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Data.m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Data.m_Pivot, "m_Pivot", 0x200000);
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
