#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"

#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Graphics/MaskUtility.h"
#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine::UI
{
void RectMask2D::ctor()
{
    m_CanvasRectCalculator = qorvax::New<CanvasRectCalculator>();
    m_ClipTargets = qorvax::New<qorvax::List<qorvax::Object*>>();
    m_Clippers = qorvax::New<qorvax::List<RectMask2D*>>();
}

IRectClippable* RectMask2D::TargetAt(qorvax::List<qorvax::Object*>* targets, int32_t i)
{
    return qorvax::detail::CrossCast<IRectClippable>(targets->get_Item(i));
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform == nullptr) m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Rect RectMask2D::get_canvasRect()
{
    qorvax::List<Canvas*>* canvases = ListRecyclePool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    Canvas* canvas = canvases->get_Count() > 0 ? canvases->get_Item(canvases->get_Count() - 1) : nullptr;
    ListRecyclePool<Canvas*>::Release(canvases);
    return m_CanvasRectCalculator->GetCanvasRect(get_rectTransform(), canvas);
}

void RectMask2D::AddClippable(IRectClippable* clippable)
{
    if (clippable == nullptr) return;
    qorvax::Object* target = qorvax::detail::CrossCast<qorvax::Object>(clippable);
    if (!m_ClipTargets->Contains(target)) m_ClipTargets->Add(target);
    m_ForceClip = true;
}

void RectMask2D::RemoveClippable(IRectClippable* clippable)
{
    if (clippable == nullptr) return;
    clippable->SetClipRect(Rect{}, false);
    m_ClipTargets->Remove(qorvax::detail::CrossCast<qorvax::Object>(clippable));
    m_ForceClip = true;
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

// The force flag stays set once a target came or went: every later pass hands the rectangle out
// again.
void RectMask2D::ApplyClipping()
{
    if (m_ShouldRecalculateClipRects)
    {
        MaskUtility::GetRectMasksForClip(this, m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }
    bool validRect = true;
    const Rect clipRect = ClipRectUtility::FindCullAndClipWorldRect(m_Clippers, validRect);
    if (Rect::op_Inequality(clipRect, m_LastClipRectCanvasSpace) || m_ForceClip)
    {
        for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
            TargetAt(m_ClipTargets, i)->SetClipRect(clipRect, validRect);
        m_LastClipRectCanvasSpace = clipRect;
        m_LastValidClipRect = validRect;
    }
    for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
        TargetAt(m_ClipTargets, i)->CullByClipRect(m_LastClipRectCanvasSpace, m_LastValidClipRect);
}

void RectMask2D::OnEnable()
{
    UIComponentBase::OnEnable();
    m_ShouldRecalculateClipRects = true;
    RectClipperRegistry::Register(this);
    MaskUtility::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnDisable()
{
    UIComponentBase::OnDisable();
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    RectClipperRegistry::Unregister(this);
    MaskUtility::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIComponentBase::OnTransformParentChanged();
    m_ShouldRecalculateClipRects = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    UIComponentBase::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::RectMask2D);
