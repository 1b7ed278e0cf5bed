#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/UI/CanvasRenderData.h"

class Mesh;
class Transform;
class Texture;

namespace UI
{
class Canvas;

// One piece of canvas geometry. It draws nothing itself: it records what changed and copies the
// changes into the instruction its canvas keeps for it when the canvas updates.
class CanvasRenderer : public Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer, Component, 222, "CanvasRenderer")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum DirtyFlags : uint16_t
    {
        kDirtyBounds = 0x001,
        kDirtyTransform = 0x002,
        kDirtyLocalBounds = 0x004,
        kDirtyMaterials = 0x008,
        kDirtyClipping = 0x010,
        kDirtyMesh = 0x020,
        kDirtyColour = 0x040,
        kDirtyAlpha = 0x080,
        kDirtyRegistered = 0x100,
        kDirtyCull = 0x200,
        kDirtyForced = 0x400,
        kDirtyRebuild = 0x800,
        kDirtyAll = 0xBFF,
    };
    // The order in which a synchronisation applies the bits: the transform before the bounds that
    // use it, the cull switch and the mesh before the counters they change.
    static constexpr uint16_t kSynchronisationOrder[] = {kDirtyRegistered, kDirtyTransform, kDirtyCull,
                                                         kDirtyMesh,       kDirtyLocalBounds, kDirtyBounds,
                                                         kDirtyClipping,   kDirtyColour,    kDirtyAlpha,
                                                         kDirtyMaterials};

    explicit CanvasRenderer(MemoryLabel label);
    ~CanvasRenderer() override;

    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void WillDestroyComponent() override;

    void SetMesh(Mesh* mesh);
    void Clear();
    void SetColor(const ColorRGBAf& colour);
    const ColorRGBAf& GetColor() const { return m_Colour; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool HasRectClipping() const { return m_RectClipping; }
    const Rectf& GetClipRect() const { return m_ClipRect; }

    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterialCount(int count);
    void SetMaterial(Material* material, int index);
    PPtr<Material> GetMaterial(int index) const;
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterialCount(int count);
    void SetPopMaterial(Material* material, int index);
    PPtr<Material> GetPopMaterial(int index) const;
    void SetTexture(Texture* texture);
    int GetTextureID() const { return m_TextureID; }
    bool IsAlphaOnlyTexture() const { return m_AlphaOnlyTexture; }

    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool value);
    int GetAbsoluteDepth() const { return m_MainLink.IsRegistered() ? m_MainLink.absoluteDepth : -1; }
    bool GetHasMoved() const;

    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    // The canvas that drew or will draw this renderer; null once that canvas is gone.
    Canvas* GetCanvas() const;
    void SetCanvasMoved(bool moved) { m_CanvasMoved = moved; }
    const CanvasRendererLink& GetMainLink() const { return m_MainLink; }
    const CanvasRendererLink& GetPopLink() const { return m_PopLink; }
    int GetVertexContribution() const { return m_VertexContribution; }
    int GetIndexContribution() const { return m_IndexContribution; }
    const MinMaxAABB& GetLocalBounds() const { return m_LocalBounds; }
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    // The mesh content taken over at the last SetMesh; null after Clear.
    const SharedMeshData* GetMeshData() const { return m_MeshData; }

    // The canvas makes the main (or the pop) instruction for this renderer while it rebuilds its
    // instruction list; everything is synchronised again.
    void RegisterWithCanvas(Canvas& canvas, bool pop);
    // Copies the pending changes into the instructions.
    void SynchroniseToCanvas();

    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged() { MarkDirty(kDirtyAlpha | kDirtyRebuild); }
    void OnCanvasHierarchyChanged();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    void MarkDirty(uint16_t bits);
    void DetachLinks();
    void ApplyBit(uint16_t bit, CanvasRenderInstruction& instruction, bool pop);
    void RefreshContributions();
    int DrawCount(bool pop) const;
    void ResizeMaterials(dynamic_array<int32_t>& materials, int count);
    void SetMaterialAt(dynamic_array<int32_t>& materials, Material* material, int index);
    Transform* GetTransformPtr() const;
    void SetCanvas(Canvas* canvas);

    ColorRGBAf m_Colour;
    SharedMeshData* m_MeshData;
    MinMaxAABB m_LocalBounds;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_TextureID;
    float m_TextureInfo[4];
    bool m_AlphaOnlyTexture;
    uint16_t m_DirtyFlags;
    bool m_Cull;
    bool m_RectClipping;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    // Held by identifier: a canvas destroyed first must not leave the renderer pointing at it.
    int32_t m_CanvasID;
    int32_t m_VertexContribution;
    int32_t m_IndexContribution;
    bool m_CanvasMoved;
    CanvasRendererLink m_MainLink;
    CanvasRendererLink m_PopLink;
};

// Sets the instruction-list flag on each canvas above `canvas`, up to and including the first one
// whose instruction list is not empty.
void MarkCanvasAncestorsForRebuild(Canvas* canvas);

} // namespace UI
