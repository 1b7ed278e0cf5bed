#pragma once
// The colour family: the colour of the first colour-bearing component (a GUI texture, a GUI text's
// material, a renderer's materials, a light) to a colour or from one back, with the object's
// children each tweened on their own; the alpha forms are the same tweens given only an alpha.
// The immediate step damps the colour toward a target.
#include "Kits/Qorvax/EnumUtil.h"
#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Light.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace Game
{
namespace TweenValues
{
using TovraEngine::Color;

// The colour the from form and the step read and write: a GUI texture's own, the main colour of a
// GUI text's or a renderer's material, a light's; (0, 0, 0, 0) and no write without any of them.
inline TovraEngine::Color MainColorOf(TovraEngine::GameObject* gameObject)
{
    if (TovraEngine::GUITexture* texture = LiveComponent<TovraEngine::GUITexture>(gameObject))
        return texture->get_color();
    if (TovraEngine::GUIText* text = LiveComponent<TovraEngine::GUIText>(gameObject))
        return Present(text->get_material())->get_color();
    if (TovraEngine::Renderer* renderer = LiveComponent<TovraEngine::Renderer>(gameObject))
        return Present(renderer->get_material())->get_color();
    if (TovraEngine::Light* light = LiveComponent<TovraEngine::Light>(gameObject)) return light->get_color();
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

inline void ShowMainColor(TovraEngine::GameObject* gameObject, TovraEngine::Color color)
{
    if (TovraEngine::GUITexture* texture = LiveComponent<TovraEngine::GUITexture>(gameObject))
        texture->set_color(color);
    else if (TovraEngine::GUIText* text = LiveComponent<TovraEngine::GUIText>(gameObject))
        Present(text->get_material())->set_color(color);
    else if (TovraEngine::Renderer* renderer = LiveComponent<TovraEngine::Renderer>(gameObject))
        Present(renderer->get_material())->set_color(color);
    else if (TovraEngine::Light* light = LiveComponent<TovraEngine::Light>(gameObject))
        light->set_color(color);
}

// `color` when present, else `base` with each of `r`, `g`, `b`, `a` present put in.
inline TovraEngine::Color ColorFrom(qorvax::Hashtable* table, TovraEngine::Color base)
{
    using TweenArguments::Has;
    using TweenArguments::Read;
    if (Has(table, "color")) return Read<TovraEngine::Color>(table, "color");
    if (Has(table, "r")) base.r = Read<float>(table, "r");
    if (Has(table, "g")) base.g = Read<float>(table, "g");
    if (Has(table, "b")) base.b = Read<float>(table, "b");
    if (Has(table, "a")) base.a = Read<float>(table, "a");
    return base;
}

inline qorvax::Array<TovraEngine::Color>* OneColor(TovraEngine::Color color)
{
    auto* colors = qorvax::NewArray<TovraEngine::Color>(1);
    (*colors)[0] = color;
    return colors;
}

// The tweens' alpha key: `amount` before `alpha`; null when neither is there.
inline const char* AlphaKey(qorvax::Hashtable* table)
{
    return TweenArguments::Has(table, "amount")  ? "amount"
           : TweenArguments::Has(table, "alpha") ? "alpha"
                                                 : nullptr;
}
} // namespace TweenValues

template <class State>
template <class Visit>
void TweenBehaviour<State>::ForEachChild(TovraEngine::GameObject* target, qorvax::Hashtable* table,
                                         Visit visit)
{
    using namespace TweenArguments;
    if (Has(table, "include_children") && !Read<bool>(table, "include_children")) return;
    TovraEngine::Transform* parent = TweenValues::Present(target)->get_transform();
    // The count is read again at every step: a child's work may change the hierarchy.
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        visit(parent->GetChild(i)->get_gameObject());
}

// A child's copy of the table, marked so that its callbacks stay silent. It gets an id of its own
// and finds its table by its own object: a caller's `id` or `target` would make one child's
// retirement take another's table, and leave the children without theirs.
template <class State> qorvax::Hashtable* TweenBehaviour<State>::ChildTable(qorvax::Hashtable* table)
{
    qorvax::Hashtable* copy = table->Clone();
    copy->set_Item(qorvax::StringNew("is_child"), qorvax::BoxValue(true));
    copy->Remove(qorvax::StringNew("id"));
    copy->Remove(qorvax::StringNew("target"));
    return copy;
}

template <class State>
void TweenBehaviour<State>::TweenColorTo(TovraEngine::GameObject* target, TovraEngine::Color color,
                                         float seconds)
{
    TweenColorTo(target, PairTable("color", qorvax::BoxValue(color), seconds));
}

template <class State>
void TweenBehaviour<State>::TweenColorTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    table = Normalized(table);
    ForEachChild(target, table,
                 [table](TovraEngine::GameObject* child) { TweenColorTo(child, ChildTable(table)); });
    AddDefaultEase(table);
    LaunchWithCodes(target, table, TweenCodes::kColor, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenColorFrom(TovraEngine::GameObject* target, TovraEngine::Color color,
                                           float seconds)
{
    TweenColorFrom(target, PairTable("color", qorvax::BoxValue(color), seconds));
}

template <class State>
void TweenBehaviour<State>::TweenColorFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    table = Normalized(table);
    ForEachChild(target, table,
                 [table](TovraEngine::GameObject* child) { TweenColorFrom(child, ChildTable(table)); });
    AddDefaultEase(table);
    const TovraEngine::Color prior = TweenValues::MainColorOf(target);
    TovraEngine::Color start = TweenValues::ColorFrom(table, prior);
    // The alpha key is used up here: the tween back ends on the prior alpha (or on `alpha` when
    // `amount` took the start).
    if (const char* alphaKey = TweenValues::AlphaKey(table))
    {
        start.a = Read<float>(table, alphaKey);
        table->Remove(qorvax::StringNew(alphaKey));
    }
    // The start shows from the call on, through any delay.
    TweenValues::ShowMainColor(target, start);
    table->set_Item(qorvax::StringNew("color"), qorvax::BoxValue(prior));
    LaunchWithCodes(target, table, TweenCodes::kColor, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenAlphaTo(TovraEngine::GameObject* target, float alpha, float seconds)
{
    TweenColorTo(target, PairTable("alpha", qorvax::BoxValue(alpha), seconds));
}

template <class State>
void TweenBehaviour<State>::TweenAlphaTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    TweenColorTo(target, table);
}

template <class State>
void TweenBehaviour<State>::TweenAlphaFrom(TovraEngine::GameObject* target, float alpha, float seconds)
{
    TweenColorFrom(target, PairTable("alpha", qorvax::BoxValue(alpha), seconds));
}

template <class State>
void TweenBehaviour<State>::TweenAlphaFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    TweenColorFrom(target, table);
}

// The name of the material colour property the renderer rows follow.
template <class State> qorvax::String* TweenBehaviour<State>::ColorPropertyName() const
{
    return qorvax::StringNew(qorvax::EnumToString(qorvax::ClassOf<ColorProperty>(), int64_t(color_property)));
}

// One row per driven colour (a renderer: one per material), start = end = the colour now; the
// end then takes `color` or the channel keys, and the alpha key.
template <class State> void TweenBehaviour<State>::PrepareColorTo()
{
    using namespace TweenValues;
    TovraEngine::GameObject* own = get_gameObject();
    qorvax::Array<TovraEngine::Color>* now;
    if (TovraEngine::GUITexture* texture = LiveComponent<TovraEngine::GUITexture>(own))
        now = OneColor(texture->get_color());
    else if (TovraEngine::GUIText* text = LiveComponent<TovraEngine::GUIText>(own))
        now = OneColor(Present(text->get_material())->get_color());
    else if (TovraEngine::Renderer* renderer = LiveComponent<TovraEngine::Renderer>(own))
    {
        qorvax::Array<TovraEngine::Material*>* materials = renderer->get_materials();
        qorvax::String* property = ColorPropertyName();
        now = qorvax::NewArray<TovraEngine::Color>(materials->Length());
        for (int32_t j = 0; j < materials->Length(); ++j)
            (*now)[j] = Present((*materials)[j])->GetColor(property);
    }
    else if (TovraEngine::Light* light = LiveComponent<TovraEngine::Light>(own))
        now = OneColor(light->get_color());
    else
        now = OneColor({0.0f, 0.0f, 0.0f, 0.0f});
    const char* alphaKey = AlphaKey(arguments);
    colors = qorvax::NewArray<qorvax::Array<TovraEngine::Color>*>(now->Length());
    for (int32_t i = 0; i < now->Length(); ++i)
    {
        auto* row = qorvax::NewArray<TovraEngine::Color>(3);
        (*row)[0] = (*now)[i];
        (*row)[1] = ColorFrom(arguments, (*now)[i]);
        if (alphaKey) (*row)[1].a = TweenArguments::Read<float>(arguments, alphaKey);
        (*colors)[i] = row;
    }
}

template <class State> void TweenBehaviour<State>::ApplyColorTo()
{
    using namespace TweenValues;
    for (int32_t i = 0; i < colors->Length(); ++i)
    {
        auto& row = *(*colors)[i];
        row[2] = EasedColor(row[0], row[1]);
    }
    // The end colours themselves once the percentage is 1, whatever the curve gives there.
    const int32_t shown = percentage == 1.0f ? 1 : 2;
    auto rowColor = [this, shown](int32_t i) { return (*(*colors)[i])[shown]; };
    TovraEngine::GameObject* own = get_gameObject();
    if (TovraEngine::GUITexture* texture = LiveComponent<TovraEngine::GUITexture>(own))
        texture->set_color(rowColor(0));
    // A GUI text shows its material's colour: written, or a from tween would leave it at its start.
    else if (TovraEngine::GUIText* text = LiveComponent<TovraEngine::GUIText>(own))
        Present(text->get_material())->set_color(rowColor(0));
    else if (TovraEngine::Renderer* renderer = LiveComponent<TovraEngine::Renderer>(own))
    {
        qorvax::Array<TovraEngine::Material*>* materials = renderer->get_materials();
        qorvax::String* property = ColorPropertyName();
        for (int32_t j = 0; j < colors->Length(); ++j)
            Present((*materials)[j])->SetColor(property, rowColor(j));
    }
    else if (TovraEngine::Light* light = LiveComponent<TovraEngine::Light>(own))
        light->set_color(rowColor(0));
}

template <class State>
void TweenBehaviour<State>::StepColor(TovraEngine::GameObject* target, TovraEngine::Color color,
                                      float seconds)
{
    StepColor(target, PairTable("color", qorvax::BoxValue(color), seconds));
}

template <class State>
void TweenBehaviour<State>::StepColor(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using TovraEngine::Color;
    using TovraEngine::Mathf;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    ForEachChild(target, table, [table](TovraEngine::GameObject* child) { StepColor(child, table); });
    const float smoothing = StepSmoothing(table);
    const TovraEngine::Color current = TweenValues::MainColorOf(target);
    const TovraEngine::Color goal = TweenValues::ColorFrom(table, current);
    // No velocity carries over: each call starts from rest.
    float vr = 0.0f, vg = 0.0f, vb = 0.0f, va = 0.0f;
    const float r = Mathf::SmoothDamp(current.r, goal.r, vr, smoothing);
    const float g = Mathf::SmoothDamp(current.g, goal.g, vg, smoothing);
    const float b = Mathf::SmoothDamp(current.b, goal.b, vb, smoothing);
    const float a = Mathf::SmoothDamp(current.a, goal.a, va, smoothing);
    TweenValues::ShowMainColor(target, {r, g, b, a});
}

template <class State>
void TweenBehaviour<State>::StepAlpha(TovraEngine::GameObject* target, float alpha, float seconds)
{
    StepAlpha(target, PairTable("alpha", qorvax::BoxValue(alpha), seconds));
}

// `alpha` is the step's `a`: it counts only where the table has no `color`.
template <class State>
void TweenBehaviour<State>::StepAlpha(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    if (!table) qorvax::RaiseNullReference("");
    table->set_Item(qorvax::StringNew("a"), TweenArguments::Get(table, "alpha"));
    StepColor(target, table);
}
} // namespace Game
