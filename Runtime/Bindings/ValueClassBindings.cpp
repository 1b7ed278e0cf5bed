// Internal calls of the managed value classes that own a native value: TovraEngine.AnimationCurve,
// TovraEngine.Gradient, TovraEngine.RectOffset and TovraEngine.GUIStyle. Cleanup runs on the finaliser thread.
#include <algorithm>
#include <vector>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
void SetCurveKeys(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    const size_t count = ScriptingArrayLength(keys);
    const AnimationCurve::Key* first =
        count != 0 ? static_cast<const AnimationCurve::Key*>(ScriptingArrayElementAddress(keys, 0, sizeof(AnimationCurve::Key)))
                   : nullptr;
    curve.AssignKeys(first, first + count);
    curve.DropNonFiniteKeys();
    curve.ResetEvaluationCache();
    std::vector<AnimationCurve::Key> sorted(curve.GetKeys().begin(), curve.GetKeys().end());
    std::sort(sorted.begin(), sorted.end(),
              [](const AnimationCurve::Key& a, const AnimationCurve::Key& b) { return a.time < b.time; });
    curve.AssignKeys(sorted.data(), sorted.data() + sorted.size());
    curve.ResetEvaluationCache();
}

// The pointer is cleared so a second Cleanup (or one after a failed Init) frees nothing twice.
template <class T> void FreeNativeRecord(ScriptingObjectPtr self)
{
    if (self == nullptr) return;
    T* record = static_cast<T*>(ScriptingObjectGetNativeRecord(self));
    if (record == nullptr) return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    delete record;
}
} // namespace

// internal call: TovraEngine.AnimationCurve::Init
void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    AnimationCurve* curve = new AnimationCurve();
    if (keys != nullptr) SetCurveKeys(*curve, keys);
    ScriptingObjectSetNativeRecord(self, curve);
}

// internal call: TovraEngine.AnimationCurve::Cleanup
void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeNativeRecord<AnimationCurve>(self);
}

// internal call: TovraEngine.Gradient::Init
void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetNativeRecord(self, new Gradient());
}

// internal call: TovraEngine.Gradient::Cleanup
void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeNativeRecord<Gradient>(self);
}

// internal call: TovraEngine.GUIStyle::Init
void GUIStyle_CUSTOM_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetNativeRecord(self, new GUIStyle());
}

// internal call: TovraEngine.GUIStyle::InitCopy
void GUIStyle_CUSTOM_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    const GUIStyle* source = ScriptingTrackedReferenceOrRaise<GUIStyle>(other);
    ScriptingObjectSetNativeRecord(self, new GUIStyle(*source));
}

// internal call: TovraEngine.GUIStyle::Cleanup
void GUIStyle_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeNativeRecord<GUIStyle>(self);
}

// internal call: TovraEngine.RectOffset::Init
void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetNativeRecord(self, new RectOffset());
}

// internal call: TovraEngine.RectOffset::Cleanup
void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    FreeNativeRecord<RectOffset>(self);
}

// internal call: TovraEngine.AnimationCurve::Evaluate
float AnimationCurve_CUSTOM_Evaluate(ScriptingObjectPtr self, float time)
{
    return ScriptingTrackedReferenceOrRaise<AnimationCurve>(self)->Evaluate(time);
}

// internal call: TovraEngine.RectOffset::get_left
int RectOffset_Get_Custom_PropLeft(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->left;
}

// internal call: TovraEngine.RectOffset::set_left
void RectOffset_Set_Custom_PropLeft(ScriptingObjectPtr self, int value)
{
    ScriptingTrackedReferenceOrRaise<RectOffset>(self)->left = value;
}

// internal call: TovraEngine.RectOffset::get_right
int RectOffset_Get_Custom_PropRight(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->right;
}

// internal call: TovraEngine.RectOffset::set_right
void RectOffset_Set_Custom_PropRight(ScriptingObjectPtr self, int value)
{
    ScriptingTrackedReferenceOrRaise<RectOffset>(self)->right = value;
}

// internal call: TovraEngine.RectOffset::get_top
int RectOffset_Get_Custom_PropTop(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->top;
}

// internal call: TovraEngine.RectOffset::set_top
void RectOffset_Set_Custom_PropTop(ScriptingObjectPtr self, int value)
{
    ScriptingTrackedReferenceOrRaise<RectOffset>(self)->top = value;
}

// internal call: TovraEngine.RectOffset::get_bottom
int RectOffset_Get_Custom_PropBottom(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->bottom;
}

// internal call: TovraEngine.RectOffset::set_bottom
void RectOffset_Set_Custom_PropBottom(ScriptingObjectPtr self, int value)
{
    ScriptingTrackedReferenceOrRaise<RectOffset>(self)->bottom = value;
}

// internal call: TovraEngine.RectOffset::get_horizontal
int RectOffset_Get_Custom_PropHorizontal(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->GetHorizontal();
}

// internal call: TovraEngine.RectOffset::get_vertical
int RectOffset_Get_Custom_PropVertical(ScriptingObjectPtr self)
{
    return ScriptingTrackedReferenceOrRaise<RectOffset>(self)->GetVertical();
}

// internal call: TovraEngine.RectOffset::INTERNAL_CALL_Add
void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObjectPtr self, const Rectf* rect, Rectf* value)
{
    const RectOffset& offset = *ScriptingTrackedReferenceOrRaise<RectOffset>(self);
    *value = Rectf(rect->x - float(offset.left), rect->y - float(offset.top),
                   rect->width + float(offset.GetHorizontal()), rect->height + float(offset.GetVertical()));
}
