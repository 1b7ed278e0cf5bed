#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/IntermediateUsers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/CanvasBatcher.h"
#include "Runtime/UI/CanvasRenderData.h"

namespace UI
{
class RectTransform;

// The behaviour that makes a subtree of canvas UI one drawable unit. Canvases nest: a canvas below
// another is drawn inside its parent's batches unless it overrides sorting, in which case it is
// ordered like a root.
class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas, Behaviour, 223, "Canvas")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RenderMode
    {
        kScreenSpaceOverlay = 0,
        kScreenSpaceCamera = 1,
        kWorldSpace = 2,
    };

    explicit Canvas(MemoryLabel label);
    ~Canvas() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The batches go; the instruction list and the batches are rebuilt at the next update.
    virtual void ReleaseBatches();

    // Render mode and hierarchy.
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    // The root's mode, a camera mode without a camera counting as an overlay.
    int GetEffectiveRenderMode() const;
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    // This canvas when it is a root or overrides sorting, else its parent's sort root.
    Canvas& GetSortRoot();
    const Canvas& GetSortRoot() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    // The nearest active and enabled canvas above this one, passing disabled ones.
    Canvas* FindParentCanvas() const;
    // Camera of the screen-space camera mode (the root's).
    Camera* GetWorldCamera() const;
    void SetCamera(Camera* camera) { m_Camera = PPtr<Camera>(camera); }
    int GetRenderOrder() const;

    // Values that belong to the root: reads and writes go there.
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);

    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value) { m_PlaneDistance = value; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = int8_t(display); }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }

    // Sorting.
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int value);
    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int id);
    int GetSortingLayerValue() const { return m_SortingLayerValue; }
    float GetSortIndex() const { return m_SortIndex; }
    void SetSortIndex(float index) { m_SortIndex = index; }
    // Whether a comes before b among their parent's nested canvases.
    static bool NestedCanvasLess(const Canvas* a, const Canvas* b);

    // Fitting a screen-space root to the screen or to its camera.
    void FitRootTransform(bool withCameraStep);
    // Puts a camera-mode root at its plane distance in front of its camera; answers the change
    // bits of the transform (0 when nothing moved). The caller sends the notification.
    int FollowCamera();
    bool IsRefitPending() const { return m_RefitPending; }
    void SetRefitPending(bool pending) { m_RefitPending = pending; }

    // Hierarchy messages.
    void OnCanvasHierarchyChanged();
    void OnTransformChanged(int mask);
    // The broadcast of the hierarchy message down this canvas's game objects.
    void BroadcastHierarchyChanged();
    // Sets the instruction-list flag on this canvas and, recursively, on its nested canvases.
    void MarkForRebuildRecursively();
    // Registers the renderers this canvas draws in hierarchy order, a placeholder instruction
    // standing for each nested canvas; the sort root's depths are renumbered afterwards.
    void RebuildInstructionList();
    // Numbers the links of this sort root and of its nested canvases from 0, in drawing order.
    void AssignAbsoluteDepths();
    bool AreDepthsPending() const { return m_DepthsPending; }

    // The frame's update: fitting, alpha, instruction list, pending renderers and a batch build,
    // then the nested canvases.
    void UpdateBatches(bool refit);
    float GetCanvasAlpha() const { return m_CanvasAlpha; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    // The batch bounds of this canvas joined with its nested canvases', in the root's space.
    const MinMaxAABB& GetBounds();

    CanvasRenderData& GetRenderData() { return m_RenderData; }
    IntermediateUsers& GetBatchRenderers() { return m_BatchRenderers; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    // This canvas's and every canvas above it.
    void SetBoundsDirtyUpwards();
    void UpdateRootWorldToLocal();
    Transform* GetTransformPtr() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum { kCameraMetaFlags = 2048, kSortingMetaFlags = 1 };

private:
    void RefreshSortingLayerValue();
    void EnterPlace(Canvas* parent);
    void LeavePlace();
    // Moves a nested canvas to the list its override-sorting switch names.
    void MatchPlaceToOverrideSorting();
    void BroadcastDimensionsChange();
    void SetRenderFlags(uint16_t bits) { m_RenderData.SetFlags(bits); }
    void CollectInstructions(Transform& transform, int& nestedCounter);
    void AddNestedCanvasInstruction(Canvas& inner, int& nestedCounter);
    void NumberLinks(int& next);

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    // Declared before the render data, whose changes wait on the batch jobs' fence.
    CanvasBatchData m_BatchData;
    CanvasRenderData m_RenderData;
    Canvas* m_ParentCanvas;
    float m_SortIndex;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;
    bool m_OverrideSorting;
    bool m_BoundsDirty;
    bool m_RefitPending;
    bool m_DepthsPending;
    float m_CanvasAlpha;
    MinMaxAABB m_Bounds;
    float m_SortingBucketNormalizedSize;
    int16_t m_SortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;
    IntermediateUsers m_BatchRenderers;
};

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kCameraMetaFlags);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kSortingMetaFlags);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kSortingMetaFlags);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kSortingMetaFlags);
}

// The nearest canvas at or above the transform, enabled or not; null when there is none.
Canvas* FindCanvasInParents(Transform* transform);

} // namespace UI
