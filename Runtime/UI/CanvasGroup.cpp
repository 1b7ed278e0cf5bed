#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void NotifyGroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<UI::CanvasGroup*>(receiver)->NotifyChanged();
}

float ClampAlpha(float alpha)
{
    // NaN compares false both ways and stays as stored data gave it; clamp it to opaque.
    return alpha >= 0.0f ? std::min(alpha, 1.0f) : (alpha < 0.0f ? 0.0f : 1.0f);
}
} // namespace

namespace UI
{

IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(CanvasGroup, Behaviour, &ProduceHelper<CanvasGroup>, false);
}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformParentChanged, &NotifyGroupChanged, 0);
    RegisterMessageHandler(kClassID, kTransformChildrenChanged, &NotifyGroupChanged, 0);
}

CanvasGroup::CanvasGroup(MemoryLabel label)
    : Behaviour(label), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

void CanvasGroup::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & (1 | 4)) != (1 | 4))
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (auto* transform = static_cast<Transform*>(gameObject->QueryTransform()))
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(kCanvasGroupChanged, data);
    }
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    NotifyChanged();
}

float CalculateGroupAlpha(Transform* start, Transform* end, float inherited)
{
    float alpha = 1.0f;
    for (Transform* t = start; t != nullptr && t != end; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        auto* group = gameObject != nullptr
                          ? static_cast<CanvasGroup*>(gameObject->QueryComponentExactClassID(CanvasGroup::kClassID))
                          : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * inherited;
}

} // namespace UI
