#pragma once
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4f.h"

class ChannelAssigns;
class ThreadSharedObject;
struct BatchRenderingArgs;
struct RenderNode;
class RenderNodeQueue;

// The non-object base of everything the render loops draw: the component renderers and the
// renderers without a game object. Culling and drawing see every renderer through it.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    enum : uint16_t
    {
        kNoLightmap = 0xFFFF,
        // Indices from here up mean "no lightmap".
        kFirstNoLightmapIndex = 0xFFFE,
    };
    enum : uint32_t
    {
        kDefaultSortingKey = 0x80008000u
    };

    // Draws one subset with the pass that is current.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // Appends this renderer's node to the queue; answers the node index (-1: nothing queued).
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel);
    virtual bool SupportsBatching() const { return false; }
    virtual void PrepareRenderNode(RenderNodeQueue& /*queue*/, RenderNode& /*node*/) {}
    virtual void BecameVisible() { m_Visible = true; }
    virtual void BecameInvisible() { m_Visible = false; }
    virtual int GetLayer() const = 0;
    // Subtracted from the sort distance of transparent objects.
    virtual float GetSortingDistanceOffset() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // Instance identifier of the material in the slot (0 for an empty slot).
    virtual int GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetStaticBatchKey() const { return 0; }
    virtual int GetStaticBatchValue() const { return 0; }
    virtual int GetSecondarySortValue() const { return 0; }
    // Draws a run of batched entries of this renderer type with the current pass; renderers that
    // can merge their geometry do so. The base draws each entry singly with its world matrix.
    virtual void RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels);

protected:
    // Fills m_TransformInfo from the owner; the dirty marks are cleared by the caller.
    virtual void UpdateTransformInfo() = 0;

public:
    // Layer value first, sorting order second, each offset by 32768 so that an unsigned compare
    // of keys orders them; computed modulo 2^32.
    static uint32_t ComputeSortingKey(int sortingLayerValue, int16_t sortingOrder)
    {
        return (uint32_t(sortingLayerValue) + 32768u) * 65536u + uint32_t(int32_t(sortingOrder) + 32768);
    }
    // Takes the layer's drawing position from the tag manager (0 when there is none).
    void UpdateSortingKey(uint32_t sortingLayerID, int16_t sortingOrder);
    uint32_t GetSortingKey() const { return m_SortingKey; }

    uint8_t GetRendererType() const { return m_RendererType; }
    bool IsVisibleInScene() const { return m_Visible; }

    struct TransformInfo
    {
        Matrix4x4f worldMatrix;
        AABB worldAABB = AABB::zero;
        AABB localAABB = AABB::zero;
        int32_t transformType = 0;
    };
    // Each brings the transform information up to date first when either mark is set.
    const AABB& GetWorldAABB();
    void GetWorldAABB(AABB& out) { out = GetWorldAABB(); }
    void GetLocalAABB(AABB& out) { out = GetTransformInfo().localAABB; }
    const TransformInfo& GetTransformInfo();

    // Index of the renderer's node in the renderer scene, -1 while not registered; the scene
    // rewrites it whenever it moves the node.
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

    // Takes a reference to the sheet (null clears) and drops the one held before.
    void SetPropertyBlock(ThreadSharedObject* block);
    ThreadSharedObject* GetPropertyBlock() const { return m_PropertyBlock; }
    // Asks the processor to start loading what the drawing loops read of the renderer (its
    // property block and its draw operation), ahead of the draw.
    void PrefetchForDrawing() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_PropertyBlock);
    }

    // Whether this renderer takes light probes: blending allowed with usage 1, or usage 2 when the
    // pass asks for the proxy data, and never for a lightmapped renderer.
    static bool UsesLightProbes(const BaseRenderer& renderer, bool probesAllowedForBlending,
                                int passWantsProbes);
    // Interpolated probe lighting at the anchor or the given centre; false when nothing was
    // sampled (no usage, or no light probes in the scene).
    static bool SampleLightProbes(BaseRenderer& renderer, const Vector3f& boundsCenter,
                                  SphericalHarmonicsL2& out);

    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;

protected:
    uint8_t m_RendererType;

public:
    uint8_t m_CastShadows;
    bool m_ReceiveShadows;

protected:
    bool m_Visible;

public:
    int32_t m_ReflectionProbeUsage;

protected:
    bool m_TransformDirty;
    bool m_BoundsDirty;
    TransformInfo m_TransformInfo;
    ThreadSharedObject* m_PropertyBlock;
    uint32_t m_SortingKey;

public:
    // 0 off, 1 blend probes at the anchor or bounds centre, 2 the lightmap settings' proxy data.
    int32_t m_LightProbeUsage;
    // Where the next probe search starts.
    int32_t m_LastLightProbeTetIndex;
    // Instance identifier of the probe anchor transform, 0 without one.
    int32_t m_ProbeAnchor;

private:
    int32_t m_SceneHandle;

    friend struct BaseRendererTestAccess;
};

// The spherical harmonics of the node's renderer at its bounds centre when useProbes is 1 and
// sampling succeeds; the default otherwise.
void GetNodeLightProbeSH(const RenderNode& node, const SphericalHarmonicsL2& defaultSH, int useProbes,
                         SphericalHarmonicsL2& out);
