#include "Managed/TovraEngine.UI/Graphics/MaskableGraphic.h"

#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/MaskUtility.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"

namespace TovraEngine::UI
{
void MaskableGraphic::ctor()
{
    m_ShouldRecalculateStencil = true;
    m_Maskable = true;
    m_OnCullStateChanged = qorvax::New<CullStateChangedEvent>();
    m_Corners = qorvax::NewArray<Vector3>(4);
    Graphic::ctor();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable) return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

Material* MaskableGraphic::ModifyRenderMaterial(Material* baseMaterial)
{
    if (m_ShouldRecalculateStencil)
    {
        Transform* sortRoot = MaskUtility::FindRootSortOverrideCanvas(get_transform());
        m_StencilValue = m_Maskable ? MaskUtility::GetStencilDepth(get_transform(), sortRoot) : 0;
        m_ShouldRecalculateStencil = false;
    }
    if (m_StencilValue <= 0 || TovraEngine::Object::op_Inequality(GetComponent<Mask>(), nullptr)) return baseMaterial;

    const int32_t bit = 1 << m_StencilValue;
    Material* masked = StencilMaterialCache::Add(baseMaterial, bit - 1, StencilOp::Keep, CompareFunction::Equal,
                                                 ColorWriteMask::All, bit - 1, 0);
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = masked;
    return m_MaskMaterial;
}

void MaskableGraphic::UpdateStencilMasking()
{
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
}

void MaskableGraphic::UpdateClipParent()
{
    RectMask2D* newParent = m_Maskable && IsActive() ? MaskUtility::GetRectMaskForClippable(this) : nullptr;
    if (TovraEngine::Object::op_Inequality(newParent, m_ParentMask) &&
        TovraEngine::Object::op_Inequality(m_ParentMask, nullptr))
    {
        m_ParentMask->RemoveClippable(this);
        UpdateCull(false);
    }
    if (TovraEngine::Object::op_Inequality(newParent, nullptr)) newParent->AddClippable(this);
    m_ParentMask = newParent;
}

void MaskableGraphic::CullByClipRect(Rect clipRect, bool validRect)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (TovraEngine::Object::op_Equality(renderer, nullptr) || !renderer->get_hasMoved()) return;
    const bool cull = !validRect || !clipRect.OverlapsInverse(get_rootCanvasRect(), true);
    UpdateCull(cull);
}

void MaskableGraphic::UpdateCull(bool cull)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (TovraEngine::Object::op_Equality(renderer, nullptr)) return;
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (!changed) return;
    m_OnCullStateChanged->Invoke(cull);
    MarkVerticesDirty();
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (TovraEngine::Object::op_Equality(renderer, nullptr)) return;
    if (validRect)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

Rect MaskableGraphic::get_rootCanvasRect()
{
    get_rectTransform()->GetWorldCorners(m_Corners);
    Vector3* corners = m_Corners->Data();
    Canvas* owner = get_canvas();
    if (TovraEngine::Object::op_Inequality(owner, nullptr))
        for (int32_t i = 0; i < 4; ++i)
            corners[i] = owner->get_transform()->InverseTransformPoint(corners[i]);
    Rect rect{};
    rect.ctor(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    return rect;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
    if (TovraEngine::Object::op_Inequality(GetComponent<Mask>(), nullptr)) MaskUtility::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
    UpdateClipParent();
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    if (TovraEngine::Object::op_Inequality(GetComponent<Mask>(), nullptr)) MaskUtility::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    if (!get_isActiveAndEnabled()) return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled()) return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::CullStateChangedEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::MaskableGraphic);
