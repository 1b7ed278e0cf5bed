#pragma once
// The component lists the layout code walks: an object's components of one layout interface, and
// the removal of behaviours that are not active and enabled (other components always count).
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class LayoutComponents : public qorvax::Object
{
public:
    // Fills the list, cleared first, with the object's components implementing T, in component order.
    template <class T> static void Fill(Component* on, qorvax::List<Component*>* list)
    {
        on->GetComponents<Component>(list);
        int32_t kept = 0;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Component* component = list->get_Item(i);
            if (component != nullptr && component->GetClass()->IsSubclassOf(qorvax::ClassOf<T>()))
                list->set_Item(kept++, component);
        }
        while (list->get_Count() > kept)
            list->RemoveAt(list->get_Count() - 1);
    }
    static bool IsDisabledBehaviour(Component* component)
    {
        if (!component->GetClass()->IsSubclassOf(qorvax::ClassOf<Behaviour>())) return false;
        return !static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
    }
    static void StripDisabled(qorvax::List<Component*>* list)
    {
        for (int32_t i = list->get_Count() - 1; i >= 0; --i)
            if (IsDisabledBehaviour(list->get_Item(i))) list->RemoveAt(i);
    }
    // The owner's rect transform, kept in `cache` and fetched again once the cached one is gone.
    static RectTransform* CachedRectOf(Component* owner, RectTransform*& cache)
    {
        if (TovraEngine::Object::op_Equality(cache, nullptr)) cache = owner->GetComponent<RectTransform>();
        return cache;
    }
    // The transform as a rect transform; none for none or a plain transform.
    static RectTransform* AsRectTransform(Transform* t)
    {
        if (t == nullptr || !t->GetClass()->IsSubclassOf(qorvax::ClassOf<RectTransform>())) return nullptr;
        return static_cast<RectTransform*>(t);
    }

    QORVAX_CLASS(LayoutComponents, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "LayoutComponents")
    {
        c.Abstract();
        c.Sealed();
        c.Method("IsDisabledBehaviour", &LayoutComponents::IsDisabledBehaviour);
        c.Method("StripDisabled", &LayoutComponents::StripDisabled);
        c.Method("AsRectTransform", &LayoutComponents::AsRectTransform);
    }
};
} // namespace TovraEngine::UI
