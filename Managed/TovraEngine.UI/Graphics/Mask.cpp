#include "Managed/TovraEngine.UI/Graphics/Mask.h"

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/MaskUtility.h"
#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine::UI
{
namespace
{
// The stored copy is released before the new one takes its place.
void Replace(Material*& stored, Material* fresh)
{
    StencilMaterialCache::Remove(stored);
    stored = fresh;
}
} // namespace

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr) m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Graphic* Mask::get_graphic()
{
    if (m_Graphic == nullptr) m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value) return;
    m_ShowMaskGraphic = value;
    if (TovraEngine::Object::op_Inequality(get_graphic(), nullptr)) get_graphic()->MarkMaterialDirty();
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Material* Mask::ModifyRenderMaterial(Material* baseMaterial)
{
    Graphic* maskGraphic = get_graphic();
    if (TovraEngine::Object::op_Equality(maskGraphic, nullptr) || !get_isActiveAndEnabled()) return baseMaterial;

    Transform* sortRoot = MaskUtility::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtility::GetStencilDepth(get_transform(), sortRoot);
    if (depth >= kMaxStencilDepth)
    {
        Debug::LogError(qorvax::StringNew("Stencil mask depth limit reached: masks nest at most eight deep, so this "
                                          "mask does not mask."),
                        get_gameObject());
        return baseMaterial;
    }

    const ColorWriteMask colour = m_ShowMaskGraphic ? ColorWriteMask::All : ColorWriteMask(0);
    CanvasRenderer* renderer = maskGraphic->get_canvasRenderer();
    if (renderer == nullptr) qorvax::RaiseNullReference("");
    // A graphic added after the mask was enabled gets its pop pass here, on its first material
    // rebuild; otherwise its stencil bit would outlive the children it masks.
    renderer->set_hasPopInstruction(true);
    if (depth == 0)
    {
        Replace(m_MaskMaterial, StencilMaterialCache::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always,
                                                          colour, 255, 255));
        Replace(m_UnmaskMaterial, StencilMaterialCache::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always,
                                                            ColorWriteMask(0), 255, 255));
    }
    else
    {
        const int32_t bit = 1 << depth;
        Replace(m_MaskMaterial, StencilMaterialCache::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace,
                                                          CompareFunction::Equal, colour, bit - 1, bit | (bit - 1)));
        Replace(m_UnmaskMaterial, StencilMaterialCache::Add(baseMaterial, bit - 1, StencilOp::Replace,
                                                            CompareFunction::Equal, ColorWriteMask(0), bit - 1,
                                                            bit | (bit - 1)));
    }
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    Graphic* maskGraphic = get_graphic();
    if (TovraEngine::Object::op_Inequality(maskGraphic, nullptr))
    {
        if (CanvasRenderer* renderer = maskGraphic->get_canvasRenderer()) renderer->set_hasPopInstruction(true);
        maskGraphic->MarkMaterialDirty();
    }
    MaskUtility::NotifyStencilStateChanged(this);
}

void Mask::OnDisable()
{
    UIComponentBase::OnDisable();
    Graphic* maskGraphic = get_graphic();
    if (TovraEngine::Object::op_Inequality(maskGraphic, nullptr))
    {
        maskGraphic->MarkMaterialDirty();
        if (CanvasRenderer* renderer = maskGraphic->get_canvasRenderer())
        {
            renderer->set_hasPopInstruction(false);
            renderer->set_popMaterialCount(0);
        }
    }
    Replace(m_MaskMaterial, nullptr);
    Replace(m_UnmaskMaterial, nullptr);
    MaskUtility::NotifyStencilStateChanged(this);
}

bool Mask::MaskEnabled()
{
    qorvax::RaiseByName("System", "NotSupportedException", "");
    return false;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Mask);
