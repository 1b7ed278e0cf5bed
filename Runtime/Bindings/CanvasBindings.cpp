// Internal calls of TovraEngine.Canvas, CanvasGroup and RectTransformUtility: the canvas's mode,
// scaling and sorting (root values kept at the root, sorting read at the sort root; a nested
// canvas that does not override sorting ignores sorting writes), the default UI material, the
// group's alpha and switches, and the screen-point tests and pixel snapping of canvas rectangles.
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDefaultMaterial.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace
{
UI::Canvas& CanvasOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<UI::Canvas>(self);
}

UI::CanvasGroup& GroupOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<UI::CanvasGroup>(self);
}
} // namespace

// internal call: TovraEngine.Canvas::get_renderMode
int Canvas_Get_Custom_PropRenderMode(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetEffectiveRenderMode();
}

// internal call: TovraEngine.Canvas::get_isRootCanvas
bool Canvas_Get_Custom_PropIsRootCanvas(ScriptingObjectPtr self)
{
    return CanvasOf(self).IsRootCanvas();
}

// internal call: TovraEngine.Canvas::get_worldCamera
ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(ScriptingObjectPtr self)
{
    Camera* camera = CanvasOf(self).GetWorldCamera();
    return camera != nullptr ? GetOrCreateScriptingWrapper(camera) : nullptr;
}

// internal call: TovraEngine.Canvas::get_scaleFactor
float Canvas_Get_Custom_PropScaleFactor(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetScaleFactor();
}

// internal call: TovraEngine.Canvas::set_scaleFactor
void Canvas_Set_Custom_PropScaleFactor(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetScaleFactor(value);
}

// internal call: TovraEngine.Canvas::get_referencePixelsPerUnit
float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetReferencePixelsPerUnit();
}

// internal call: TovraEngine.Canvas::set_referencePixelsPerUnit
void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetReferencePixelsPerUnit(value);
}

// internal call: TovraEngine.Canvas::get_pixelPerfect
bool Canvas_Get_Custom_PropPixelPerfect(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetPixelPerfect();
}

// internal call: TovraEngine.Canvas::get_renderOrder
int Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetRenderOrder();
}

// internal call: TovraEngine.Canvas::get_overrideSorting
bool Canvas_Get_Custom_PropOverrideSorting(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetOverrideSorting();
}

// internal call: TovraEngine.Canvas::set_overrideSorting
void Canvas_Set_Custom_PropOverrideSorting(ScriptingObjectPtr self, bool value)
{
    CanvasOf(self).SetOverrideSorting(value);
}

// internal call: TovraEngine.Canvas::get_sortingOrder
int Canvas_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetSortRoot().GetSortingOrder();
}

// internal call: TovraEngine.Canvas::set_sortingOrder
void Canvas_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int value)
{
    CanvasOf(self).SetSortingOrder(value);
}

// internal call: TovraEngine.Canvas::get_sortingLayerID
int Canvas_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetSortRoot().GetSortingLayerID();
}

// internal call: TovraEngine.Canvas::set_sortingLayerID
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int value)
{
    CanvasOf(self).SetSortingLayerID(value);
}

// internal call: TovraEngine.Canvas::GetDefaultCanvasMaterial
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(UI::GetDefaultCanvasMaterial());
}

// internal call: TovraEngine.CanvasGroup::get_alpha
float CanvasGroup_Get_Custom_PropAlpha(ScriptingObjectPtr self)
{
    return GroupOf(self).GetAlpha();
}

// internal call: TovraEngine.CanvasGroup::set_alpha
void CanvasGroup_Set_Custom_PropAlpha(ScriptingObjectPtr self, float value)
{
    GroupOf(self).SetAlpha(value);
}

// internal call: TovraEngine.CanvasGroup::get_interactable
bool CanvasGroup_Get_Custom_PropInteractable(ScriptingObjectPtr self)
{
    return GroupOf(self).GetInteractable();
}

// internal call: TovraEngine.CanvasGroup::get_blocksRaycasts
bool CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObjectPtr self)
{
    return GroupOf(self).GetBlocksRaycasts();
}

// internal call: TovraEngine.CanvasGroup::get_ignoreParentGroups
bool CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObjectPtr self)
{
    return GroupOf(self).GetIgnoreParentGroups();
}

// internal call: TovraEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint
bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* screenPoint, ScriptingObjectPtr cam)
{
    return UI::RectangleContainsScreenPoint(ScriptingObjectToNativeOrNull<UI::RectTransform>(rect), *screenPoint,
                                            ScriptingObjectToNativeOrNull<Camera>(cam));
}

// internal call: TovraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr elementTransform, ScriptingObjectPtr canvas, Vector2f* value)
{
    *value = UI::PixelAdjustPoint(*point, ScriptingObjectToNativeOrNull<Transform>(elementTransform), ScriptingObjectToNativeOrNull<UI::Canvas>(canvas));
}

// internal call: TovraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rectTransform, ScriptingObjectPtr canvas, Rectf* value)
{
    *value = UI::PixelAdjustRect(ScriptingObjectToNativeOrNull<UI::RectTransform>(rectTransform), ScriptingObjectToNativeOrNull<UI::Canvas>(canvas));
}
