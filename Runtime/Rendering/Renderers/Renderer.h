#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Transform/Transform.h"

class ShaderPropertySheet;

// Membership in the renderers' pending-update or deferred list.
struct RendererListNode
{
    RendererListNode* previous = nullptr;
    RendererListNode* next = nullptr;
    class Renderer* owner = nullptr;

    bool IsInList() const { return previous != nullptr; }
    void RemoveFromList();
};

// The drawable component base: stored renderer settings, the material list with its static-batch
// sub-mesh map, membership in the renderer scene (joined lazily through the pending-update list),
// the world matrix and bounds cache, the per-renderer property block and the visibility messages.
class Renderer : public Tovra::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Tovra::Component, 25, "Renderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    Renderer(MemoryLabel label, uint8_t rendererType);
    ~Renderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void FullReset() override;
    void OnMessageMaskChanged(uint32_t newMask) override;
    void Deactivate(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // BaseRenderer.
    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    bool GetVisibleSwitch() const { return m_VisibleSwitch; }
    bool ShouldBeInScene() const;
    void SetPendingUpdate(bool pending);
    bool IsPendingUpdate() const { return m_PendingNode.IsInList(); }

    void SetBoundsDirty();
    void SetTransformDirty();
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    bool IsTransformDirty() const { return m_TransformDirty; }

    // Materials. A slot outside the list reads as none; a write there is refused with an error.
    int SetMaterialCount(int count);
    PPtr<Material> GetMaterialPPtr(int index) const;
    void SetMaterial(PPtr<Material> material, int index);
    Material* GetOrInstantiateMaterial(int index, bool quiet);
    const dynamic_array<PPtr<Material>>& GetMaterialArray() const { return m_Materials; }

    void SetSubsetIndex(int index, uint32_t value);
    void ResizeSubsetIndices();
    void ClearSubsetIndices();
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    // The static-batch root (or the identity stand-in) for a batched renderer, else the game
    // object's transform; null without one.
    Transform* GetRenderingTransform();

    ShaderPropertySheet& GetOrCreatePropertyBlock();
    void ReleasePropertyBlock() { SetPropertyBlock(nullptr); }

    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    void SetSortingLayerID(int32_t id) { m_SortingLayerID = id; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }

    // Scene membership; the renderer scene itself answers -1 while it is locked.
    int AddToScene();
    void RemoveFromScene();
    void UpdateRenderer();
    // Renderers waiting for their scene entry; includeDeferred first takes back those that
    // re-queued themselves during the previous walk.
    static void ProcessPendingRenderers(bool includeDeferred);
    static size_t GetPendingRendererCount();
    static size_t GetDeferredRendererCount();

    // The stand-in for a static-batch root that does not resolve.
    static Transform* GetIdentityTransform();

protected:
    void UpdateTransformInfo() override;
    // Concrete classes fill m_TransformInfo.localAABB.
    virtual void UpdateLocalAABB() {}

    dynamic_array<PPtr<Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    RendererListNode m_PendingNode;
    bool m_Enabled;
    // A second switch the concrete class controls; the scene wants both on.
    bool m_VisibleSwitch;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    // The layer's drawing position relative to the default layer, from the tag manager.
    int16_t m_SortingLayerValue;
};

// Main-thread entry points installed in the player loop and the scene loader.
void UpdateAllRenderers();

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001 | 0x200000);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001 | 0x200000);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    if constexpr (TransferFunction::IsReading()) m_LightProbeUsage = useLightProbes ? 1 : 0;
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>) m_LightProbeUsage = m_LightProbeUsage == 1 ? 1 : 0;
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    PPtr<Transform> probeAnchor(m_ProbeAnchor);
    transfer.Transfer(probeAnchor, "m_ProbeAnchor");
    transfer.Align();
    if constexpr (TransferFunction::IsReading() || std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        m_ProbeAnchor = probeAnchor.GetInstanceID();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
