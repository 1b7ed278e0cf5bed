// The Animator's visibility: the renderers of its hierarchy it watches while it culls.
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>

#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
template <class Visit>
void VisitAnimatorHierarchy(Transform& transform, Visit& visit)
{
    visit(transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        VisitAnimatorHierarchy(transform.GetChild(i), visit);
}
} // namespace

void Animator::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEventListener(&Animator::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animator::RebuildCullingRenderers()
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearCullingRenderers();
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        SetVisible(true);
        return;
    }
    Transform* root = GetTransformPtr();
    if (root == nullptr)
        return;
    auto collect = [this](Transform& node) {
        Tovra::GameObject* owner = node.GetGameObjectPtr();
        auto* renderer = owner != nullptr ? static_cast<Renderer*>(owner->QueryComponentDerivedFrom(kRendererClassID))
                                          : nullptr;
        if (renderer == nullptr)
            return;
        m_CullingRenderers.push_back(renderer);
        renderer->AddEventListener(&Animator::OnRendererEvent, this);
    };
    VisitAnimatorHierarchy(*root, collect);
    // With renderers, visibility waits for their reports.
    if (m_CullingRenderers.empty())
        SetVisible(false);
}

void Animator::OnRendererEvent(void* userData, Object* sender, int event)
{
    Animator& animator = *static_cast<Animator*>(userData);
    dynamic_array<Renderer*>& renderers = animator.m_CullingRenderers;
    if (event == kBecameVisibleEvent)
        animator.SetVisible(true);
    else if (event == kBecameInvisibleEvent)
        animator.SetVisible(std::any_of(renderers.begin(), renderers.end(),
                                        [](const Renderer* renderer) { return renderer->IsVisibleInScene(); }));
    else if (event == kWillDestroyEvent)
    {
        const auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(sender));
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
    }
}

void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    // A culled Animator's pose is stale: it catches up before it is drawn.
    PlayerBinding* binding = GetBinding();
    if (!becameVisible || binding == nullptr || binding->GetPlayerCount() == 0)
        return;
    dynamic_array<DirectorPhaseEntry> entry(kMemTempAlloc);
    entry.push_back({binding, this, binding->GetOutputPort(0), binding->GetRootPlayable(0), binding->GetGraphHash(0)});
    UpdateAvatars(entry, true, true, true);
}

void Animator::OnAddComponent(Tovra::Component* component)
{
    if (component != nullptr && Object::IsDerivedFrom(component->GetClassID(), kRendererClassID))
        RebuildCullingRenderers();
}
