#pragma once
#include "Runtime/Qorvax/ScriptingTypes.h"

// The managed classes the animation code creates objects of or fills: looked up on first use and
// again after every managed domain reload. A class the engine's assembly lacks stays null.
struct AnimationClassCache
{
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr animator = nullptr;
    ScriptingClassPtr animatorClipInfo = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animatorControllerPlayable = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
};

const AnimationClassCache& GetAnimationClassCache();
