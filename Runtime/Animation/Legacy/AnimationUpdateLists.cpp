#include "Runtime/Animation/Legacy/AnimationUpdateLists.h"

#include <optional>

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// In place, so that a program that never cleans its classes up leaks nothing.
std::optional<AnimationUpdateLists> s_AnimationUpdateLists;

void UpdateLegacyAnimations()
{
    if (s_AnimationUpdateLists.has_value())
        s_AnimationUpdateLists->Update();
}
} // namespace

void AnimationUpdateLists::Update()
{
    const TimeManager* timeManager = GetTimeManagerPtr();
    if (timeManager == nullptr)
        return;
    const double time = timeManager->GetCurTime();
    List<Animation>& list = timeManager->IsInFixedStep() ? m_FixedStep : m_Normal;
    // Each component goes back into the list before it runs, so whatever it does to itself or to
    // the others that still wait stands.
    List<Animation> waiting;
    while (Animation* animation = list.front())
        waiting.push_back(animation->GetManagerLink());
    while (Animation* animation = waiting.front())
    {
        list.push_back(animation->GetManagerLink());
        animation->UpdateAnimation(time);
    }
}

AnimationUpdateLists* GetAnimationUpdateLists()
{
    return s_AnimationUpdateLists.has_value() ? &*s_AnimationUpdateLists : nullptr;
}

void CreateAnimationUpdateLists()
{
    s_AnimationUpdateLists.emplace();
    GetPlayerLoopCallbacks().AnimationUpdate = &UpdateLegacyAnimations;
}

void DestroyAnimationUpdateLists()
{
    s_AnimationUpdateLists.reset();
}
