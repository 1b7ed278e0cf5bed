#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasHooks.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasModule.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
const float kMinimumScaleFactor = 0.0001f;
const float kConsistentScaleFactor = 0.001f;
const uint16_t kRebuildAll = CanvasRenderData::kRebuildBatches | CanvasRenderData::kRebuildInstructions;

void OnCanvasTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<UI::Canvas*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnCanvasHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<UI::Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

// Marks the renderers the canvas draws below the transform as moved with it; another canvas's
// subtree is its own.
void MarkRenderersMoved(UI::Canvas& canvas, Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Component* other = gameObject->QueryComponentExactClassID(UI::Canvas::kClassID);
    if (other != nullptr && other != &canvas)
        return;
    if (auto* renderer = static_cast<UI::CanvasRenderer*>(
            gameObject->QueryComponentExactClassID(UI::CanvasRenderer::kClassID)))
        if (renderer->GetCanvas() == &canvas)
            renderer->SetCanvasMoved(true);
    for (Transform* child : transform.GetChildren())
        MarkRenderersMoved(canvas, *child);
}

// Values below the floor are raised to it; NaN answers false.
bool ClampScaleValue(float& value)
{
    if (std::isnan(value))
        return false;
    value = std::max(value, kMinimumScaleFactor);
    return true;
}
} // namespace

namespace UI
{

IMPLEMENT_OBJECT_SERIALIZE(Canvas)

Canvas* FindCanvasInParents(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
        if (GameObject* gameObject = t->GetGameObjectPtr())
            if (Component* found = gameObject->QueryComponentExactClassID(Canvas::kClassID))
                return static_cast<Canvas*>(found);
    return nullptr;
}

void Canvas::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Canvas, Behaviour, &ProduceHelper<Canvas>, false);
    // The modules come with the canvas class: a registration of their own in a static initialiser
    // would be dropped with its unreferenced object file.
    RegisterCanvasModule();
}

void Canvas::InitializeClass()
{
    CreateCanvasManager();
    InstallCanvasHooks();
    RegisterMessageHandler(kClassID, kTransformChanged, &OnCanvasTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, 0);
}

void Canvas::CleanupClass()
{
    RemoveCanvasHooks();
    DestroyCanvasManager();
}

Canvas::Canvas(MemoryLabel label)
    : Behaviour(label), m_RenderMode(kWorldSpace), m_ParentCanvas(nullptr), m_SortIndex(0.0f), m_ScaleFactor(1.0f),
      m_ReferencePixelsPerUnit(100.0f), m_PixelPerfect(false), m_OverridePixelPerfect(false), m_ReceivesEvents(true),
      m_PlaneDistance(100.0f), m_SortingLayerID(0), m_SortingOrder(0), m_TargetDisplay(0), m_OverrideSorting(false),
      m_BoundsDirty(true), m_RefitPending(false), m_DepthsPending(false), m_CanvasAlpha(1.0f),
      m_SortingBucketNormalizedSize(0.0f), m_SortingLayerValue(0)
{
    m_RenderData.readers = &m_BatchData.batchFence;
}

Canvas::~Canvas() = default;

Transform* Canvas::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// ---- Hierarchy ----

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

Canvas& Canvas::GetSortRoot()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetSortRoot() const
{
    return const_cast<Canvas*>(this)->GetSortRoot();
}

int Canvas::GetEffectiveRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.m_Camera.Resolve() == nullptr)
        return kScreenSpaceOverlay;
    return root.m_RenderMode;
}

void Canvas::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        if (GetEffectiveRenderMode() == kScreenSpaceOverlay)
            manager->SortRootCanvases();
}

Camera* Canvas::GetWorldCamera() const
{
    return GetRootCanvas().m_Camera.Resolve();
}

int Canvas::GetRenderOrder() const
{
    const CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(*this) : 0;
}

Canvas* Canvas::FindParentCanvas() const
{
    Transform* transform = GetTransformPtr();
    Transform* above = transform != nullptr ? transform->GetParent() : nullptr;
    while (above != nullptr)
    {
        Canvas* candidate = FindCanvasInParents(above);
        if (candidate == nullptr)
            return nullptr;
        if (candidate->IsActiveAndEnabled())
            return candidate;
        Transform* candidateTransform = candidate->GetTransformPtr();
        above = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    return nullptr;
}

void Canvas::LeavePlace()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveRootCanvas(*this);
        return;
    }
    std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (manager != nullptr)
        manager->RemovePendingRenderers(*this);
}

void Canvas::EnterPlace(Canvas* parent)
{
    m_ParentCanvas = parent;
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddRootCanvas(*this);
        return;
    }
    parent->m_NestedCanvases.push_back(this);
    parent->SetRenderFlags(CanvasRenderData::kRebuildInstructions);
}

void Canvas::SetBoundsDirtyUpwards()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

void Canvas::UpdateRootWorldToLocal()
{
    if (Transform* rootTransform = GetRootCanvas().GetTransformPtr())
        rootTransform->GetWorldToLocalMatrix(m_RenderData.rootWorldToLocal);
}

void Canvas::MarkForRebuildRecursively()
{
    SetRenderFlags(CanvasRenderData::kRebuildInstructions);
    for (Canvas* nested : m_NestedCanvases)
        nested->MarkForRebuildRecursively();
}

void Canvas::BroadcastHierarchyChanged()
{
    if (Transform* transform = GetTransformPtr())
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(kCanvasHierarchyChanged, data);
    }
}

void Canvas::BroadcastDimensionsChange()
{
    if (Transform* transform = GetTransformPtr())
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(kRectTransformDimensionsChange, data);
    }
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllForRebuild();
    if (!IsActiveAndEnabled())
        return;
    Canvas* parent = FindParentCanvas();
    if (parent == m_ParentCanvas)
        return;
    m_BoundsDirty = true;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetBoundsDirtyUpwards();
    if (parent != nullptr)
        parent->SetBoundsDirtyUpwards();
    LeavePlace();
    EnterPlace(parent);
    UpdateRootWorldToLocal();
    SetRenderFlags(kRebuildAll);
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsActiveAndEnabled())
        return;
    if (mask & kParentChanged)
        OnCanvasHierarchyChanged();
    if ((mask & kSiblingOrderChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRenderFlags(CanvasRenderData::kRebuildInstructions);
    if (Transform* transform = GetTransformPtr())
        MarkRenderersMoved(*this, *transform);
    UpdateRootWorldToLocal();
    SetRenderFlags(kRebuildAll);
}

void Canvas::MatchPlaceToOverrideSorting()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas == nullptr || manager == nullptr)
        return;
    std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
    const bool nested = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
    if (m_OverrideSorting && nested)
    {
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        manager->RemovePendingRenderers(*this);
        manager->AddRootCanvas(*this);
    }
    else if (!m_OverrideSorting && manager->IsRootListed(*this))
    {
        manager->RemoveRootCanvas(*this);
        siblings.push_back(this);
        m_ParentCanvas->SetRenderFlags(CanvasRenderData::kRebuildInstructions);
    }
}

// ---- Root values and sorting ----

void Canvas::SetScaleFactor(float value)
{
    if (!ClampScaleValue(value))
        return;
    Canvas& root = GetRootCanvas();
    if (root.m_ScaleFactor == value)
        return;
    root.m_ScaleFactor = value;
    root.FitRootTransform(false);
    root.BroadcastDimensionsChange();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (!ClampScaleValue(value))
        return;
    Canvas& root = GetRootCanvas();
    if (root.m_ReferencePixelsPerUnit == value)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.BroadcastDimensionsChange();
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::SetSortingOrder(int value)
{
    if (!IsRootCanvas() && !m_OverrideSorting)
        return;
    m_SortingOrder = int16_t(value);
    if (GetEffectiveRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortRootCanvases();
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetEffectiveRenderMode() == kScreenSpaceOverlay || (!IsRootCanvas() && !m_OverrideSorting))
        return;
    const TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsSortingLayerIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

void Canvas::RefreshSortingLayerValue()
{
    const TagManager* tags = GetTagManager();
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(uint32_t(m_SortingLayerID)) : 0);
}

void Canvas::SetOverrideSorting(bool value)
{
    if (IsRootCanvas() || value == m_OverrideSorting)
        return;
    LeavePlace();
    m_OverrideSorting = value;
    EnterPlace(m_ParentCanvas);
    BroadcastHierarchyChanged();
    UpdateRootWorldToLocal();
    SetRenderFlags(kRebuildAll);
}

bool Canvas::NestedCanvasLess(const Canvas* a, const Canvas* b)
{
    if (a->GetEffectiveRenderMode() != kScreenSpaceOverlay && a->m_SortingLayerValue != b->m_SortingLayerValue)
        return a->m_SortingLayerValue < b->m_SortingLayerValue;
    const int orderA = a->GetSortRoot().m_SortingOrder, orderB = b->GetSortRoot().m_SortingOrder;
    if (orderA != orderB)
        return orderA < orderB;
    // An unplaced canvas (-1) goes after every placed one.
    if (a->m_SortIndex == -1.0f)
        return false;
    if (b->m_SortIndex == -1.0f)
        return true;
    return a->m_SortIndex < b->m_SortIndex;
}

// ---- Fitting ----

void Canvas::FitRootTransform(bool withCameraStep)
{
    auto* rect = IsRootCanvas() && (m_RenderMode == kScreenSpaceOverlay || m_RenderMode == kScreenSpaceCamera)
                     ? dynamic_cast<RectTransform*>(GetTransformPtr())
                     : nullptr;
    if (rect != nullptr)
    {
        const int mode = GetEffectiveRenderMode();
        float width = 0.0f, height = 0.0f, scale = m_ScaleFactor;
        if (mode == kScreenSpaceCamera)
        {
            const Camera& camera = *m_Camera.Resolve();
            const Rectf pixels = camera.GetPixelRectFloat();
            width = pixels.width;
            height = pixels.height;
            float extent = 2.0f * camera.GetOrthographicSize();
            if (!camera.GetOrthographic())
                extent = 2.0f * m_PlaneDistance * std::tan(camera.GetFieldOfView() * 0.5f / 360.0f * 2.0f * float(M_PI));
            scale = (height == 0.0f ? 1.0f : extent / height) * m_ScaleFactor;
        }
        else if (ScreenManager* screen = GetScreenManagerPtr())
        {
            width = float(screen->GetWidth());
            height = float(screen->GetHeight());
        }
        const Vector2f centre(width * 0.5f, height * 0.5f);
        rect->SetDrivenRootValues(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor),
                                  mode == kScreenSpaceOverlay ? &centre : nullptr);
        rect->SetLocalScaleDeferred(Vector3f(scale, scale, mode == kScreenSpaceCamera ? scale : 1.0f));
        int bits = 0;
        if (mode == kScreenSpaceOverlay)
            rect->SetLocalRotationDeferred(Quaternionf::identity());
        else if (withCameraStep)
            bits = FollowCamera();
        bits |= rect->GetPendingChangeMask();
        if (bits != 0)
            rect->SendTransformChanged(bits);
    }
    for (Canvas* nested : m_NestedCanvases)
        nested->FitRootTransform(withCameraStep);
}

int Canvas::FollowCamera()
{
    if (!IsRootCanvas() || GetEffectiveRenderMode() != kScreenSpaceCamera)
        return 0;
    Transform* transform = GetTransformPtr();
    Camera* camera = m_Camera.Resolve();
    GameObject* cameraObject = camera->GetGameObjectPtr();
    Transform* cameraTransform = cameraObject != nullptr ? static_cast<Transform*>(cameraObject->QueryTransform()) : nullptr;
    if (transform == nullptr || cameraTransform == nullptr || cameraTransform->IsChildOf(*transform))
        return 0;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f position = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0, 0, m_PlaneDistance));
    int bits = 0;
    if (transform->GetPosition() != position)
    {
        transform->SetPositionSilently(position);
        bits |= kPositionChanged;
    }
    if (transform->GetRotation() != cameraRotation)
    {
        transform->SetRotationSilently(cameraRotation);
        bits |= kRotationChanged;
    }
    return bits;
}

// ---- Lifecycle ----

void Canvas::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    SetRenderFlags(kRebuildAll);
    if ((mode & (1 | 4)) != 0 && IsActiveAndEnabled())
    {
        m_RefitPending = true;
        BroadcastDimensionsChange();
    }
    if ((mode & (1 | 4 | 8)) != 0)
        RefreshSortingLayerValue();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_ScaleFactor >= kConsistentScaleFactor))
        m_ScaleFactor = kConsistentScaleFactor;
    MatchPlaceToOverrideSorting();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        if (GetEffectiveRenderMode() == kScreenSpaceOverlay)
            manager->SortRootCanvases();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && dynamic_cast<RectTransform*>(GetTransformPtr()) == nullptr)
        AddComponent(*gameObject, RectTransform::kClassID, nullptr, nullptr);
    BroadcastHierarchyChanged();
    SetRenderFlags(kRebuildAll);
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddRootCanvas(*this);
    BroadcastHierarchyChanged();
    UpdateRootWorldToLocal();
    SetRenderFlags(kRebuildAll);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRenderFlags(kRebuildAll);
}

void Canvas::RemoveFromManager()
{
    LeavePlace();
    BroadcastHierarchyChanged();
    m_ParentCanvas = nullptr;
    m_RenderData.Clear();
}

void Canvas::ReleaseBatches()
{
    // Renderers still queued must not draw from the buffers that go.
    m_BatchRenderers.Notify(IntermediateUsers::kSourceDestroyed);
    m_BatchRenderers.UnlinkAll();
    CanvasBatcher::Release(m_BatchData);
    SetRenderFlags(kRebuildAll);
}

// The game object may already be gone when a whole set of objects is destroyed: the canvas leaves
// its lists and lets its nested canvases go without walking the hierarchy.
void Canvas::CleanupBeforeDestroy()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveRootCanvas(*this);
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas = nullptr;
    }
    for (Canvas* nested : m_NestedCanvases)
    {
        nested->m_ParentCanvas = nullptr;
        if (CanvasManager* manager = nested->IsActiveAndEnabled() ? GetCanvasManagerPtr() : nullptr)
            manager->AddRootCanvas(*nested);
    }
    m_NestedCanvases.clear();
    m_RenderData.Clear();
    ReleaseBatches();
    Super::CleanupBeforeDestroy();
}

} // namespace UI
