#include "Runtime/Animation/Clips/AnimationClassCache.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"

namespace
{
AnimationClassCache* g_AnimationClassCache = nullptr;

constexpr char kEngineAssembly[] = "TovraEngine.dll";

void FillAnimationClassCache()
{
    if (g_AnimationClassCache == nullptr)
        g_AnimationClassCache = NewObjectWithLabel<AnimationClassCache>(kMemScriptManager);
    AnimationClassCache& cache = *g_AnimationClassCache;
    cache.animationEvent = ScriptingFindClassOrError(kEngineAssembly, "TovraEngine", "AnimationEvent");
    cache.animationState = ScriptingFindClass(kEngineAssembly, "TovraEngine", "AnimationState");
    cache.animator = ScriptingFindClass(kEngineAssembly, "TovraEngine", "Animator");
    cache.animatorClipInfo = ScriptingFindClass(kEngineAssembly, "TovraEngine", "AnimatorClipInfo");
    cache.animatorStateInfo = ScriptingFindClassOrError(kEngineAssembly, "TovraEngine", "AnimatorStateInfo");
    cache.animatorTransitionInfo = ScriptingFindClassOrError(kEngineAssembly, "TovraEngine", "AnimatorTransitionInfo");
    cache.animatorControllerPlayable =
        ScriptingFindClass(kEngineAssembly, "TovraEngine.Experimental.Director", "AnimatorControllerPlayable");
    cache.humanBone = ScriptingFindClassOrError(kEngineAssembly, "TovraEngine", "HumanBone");
    cache.skeletonBone = ScriptingFindClassOrError(kEngineAssembly, "TovraEngine", "SkeletonBone");
}

void ClearAnimationClassCache()
{
    DeleteObjectWithLabel(g_AnimationClassCache, kMemScriptManager);
    g_AnimationClassCache = nullptr;
}
} // namespace

const AnimationClassCache& GetAnimationClassCache()
{
    if (!IsScriptingClassCacheFillCallbackRegistered(&FillAnimationClassCache))
        RegisterScriptingClassCacheCallbacks(&FillAnimationClassCache, &ClearAnimationClassCache);
    if (g_AnimationClassCache == nullptr)
        FillAnimationClassCache();
    return *g_AnimationClassCache;
}
