#include "Managed/TovraEngine.UI/Graphics/MaskUtility.h"

#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"

namespace TovraEngine::UI
{
namespace
{
bool HasClass(qorvax::Object* object, const qorvax::Class* klass)
{
    return object != nullptr && object->GetClass()->IsSubclassOf(klass);
}

// Calls `notify` on each component of interface I among the object's and its descendants'
// components, skipping the object's own.
template <class I, class Notify> void NotifyBelow(Component* mask, Notify&& notify)
{
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    mask->GetComponentsInChildren<Component>(false, components);
    const qorvax::Class* wanted = qorvax::ClassOf<I>();
    GameObject* own = mask->get_gameObject();
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* each = components->get_Item(i);
        if (TovraEngine::Object::op_Equality(each, nullptr) || TovraEngine::Object::op_Equality(each->get_gameObject(), own))
            continue;
        if (HasClass(each, wanted)) notify(qorvax::detail::CrossCast<I>(each));
    }
    ListRecyclePool<Component*>::Release(components);
}
} // namespace

void MaskUtility::NotifyStencilStateChanged(Component* mask)
{
    NotifyBelow<IStencilMaskable>(mask, [](IStencilMaskable* maskable) { maskable->UpdateStencilMasking(); });
}

void MaskUtility::Notify2DMaskStateChanged(Component* mask)
{
    NotifyBelow<IRectClippable>(mask, [](IRectClippable* clippable) { clippable->UpdateClipParent(); });
}

Transform* MaskUtility::FindRootSortOverrideCanvas(Transform* start)
{
    qorvax::List<Canvas*>* canvases = ListRecyclePool<Canvas*>::Get();
    start->GetComponentsInParent<Canvas>(false, canvases);
    Canvas* canvas = nullptr;
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
    {
        canvas = canvases->get_Item(i);
        if (canvas->get_overrideSorting()) break;
    }
    ListRecyclePool<Canvas*>::Release(canvases);
    return TovraEngine::Object::op_Inequality(canvas, nullptr) ? canvas->get_transform() : nullptr;
}

int32_t MaskUtility::GetStencilDepth(Transform* transform, Transform* stopAfter)
{
    int32_t depth = 0;
    if (transform == stopAfter) return depth;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    const qorvax::Class* maskClass = qorvax::ClassOf<Mask>();
    for (Transform* t = transform->get_parent(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* each = components->get_Item(i);
            if (!HasClass(each, maskClass) || TovraEngine::Object::op_Equality(each, nullptr)) continue;
            auto* mask = static_cast<Mask*>(each);
            Graphic* maskGraphic = mask->get_graphic();
            if (mask->IsActive() && TovraEngine::Object::op_Inequality(maskGraphic, nullptr) && maskGraphic->IsActive())
            {
                ++depth;
                break;
            }
        }
        if (t == stopAfter) break;
    }
    ListRecyclePool<Component*>::Release(components);
    return depth;
}

// A disabled clipper is passed over: it is not registered, so a graphic joining it would keep its
// last clip rectangle for good.
RectMask2D* MaskUtility::GetRectMaskForClippable(IRectClippable* clippable)
{
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    clippable->ClipRectTransform()->GetComponentsInParent<Component>(false, components);
    RectMask2D* found = nullptr;
    for (int32_t i = 0; i < components->get_Count() && found == nullptr; ++i)
    {
        Component* each = components->get_Item(i);
        if (HasClass(each, qorvax::ClassOf<RectMask2D>()) && static_cast<RectMask2D*>(each)->IsActive())
            found = static_cast<RectMask2D*>(each);
    }
    ListRecyclePool<Component*>::Release(components);
    return found;
}

void MaskUtility::GetRectMasksForClip(RectMask2D* clipper, qorvax::List<RectMask2D*>* masks)
{
    masks->Clear();
    clipper->GetComponentsInParent<RectMask2D>(false, masks);
}
} // namespace TovraEngine::UI


QORVAX_DESCRIBE_CLASS(TovraEngine::UI::MaskUtility);
