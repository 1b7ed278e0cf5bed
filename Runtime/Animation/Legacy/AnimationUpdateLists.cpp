#include "Runtime/Animation/Legacy/AnimationUpdateLists.h"

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
AnimationUpdateLists* s_AnimationUpdateLists = nullptr;

void UpdateLegacyAnimations()
{
    if (s_AnimationUpdateLists != nullptr)
        s_AnimationUpdateLists->Update();
}
} // namespace

void AnimationUpdateLists::Update()
{
    const TimeManager& timeManager = GetTimeManager();
    const double time = timeManager.GetCurTime();
    List<Animation>& list = timeManager.IsInFixedStep() ? m_FixedStep : m_Normal;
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
    return s_AnimationUpdateLists;
}

void CreateAnimationUpdateLists()
{
    s_AnimationUpdateLists = new AnimationUpdateLists();
    GetPlayerLoopCallbacks().AnimationUpdate = &UpdateLegacyAnimations;
}

void DestroyAnimationUpdateLists()
{
    delete s_AnimationUpdateLists;
    s_AnimationUpdateLists = nullptr;
}
