#pragma once
#include "Runtime/Core/LinkedList.h"

class Animation;

// The components the player loop advances: those that animate in the frame and those that
// animate in the fixed step. A component sits in at most one of them.
class AnimationUpdateLists
{
public:
    List<Animation>& GetNormalList() { return m_Normal; }
    List<Animation>& GetFixedStepList() { return m_FixedStep; }

    // Advances the list of the step the time manager is in to its current time. Components may
    // leave or join either list from inside an update.
    void Update();

private:
    List<Animation> m_Normal;
    List<Animation> m_FixedStep;
};

// Null outside the Animation class's lifetime.
AnimationUpdateLists* GetAnimationUpdateLists();
void CreateAnimationUpdateLists();
void DestroyAnimationUpdateLists();
