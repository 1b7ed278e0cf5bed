#include "Runtime/GameCenter/GameCenterState.h"

#include <mutex>

#include "Runtime/GameCenter/GameKitClasses.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

GameCenterState& GetGameCenterState()
{
    static GameCenterState* s_State = nullptr;
    static std::once_flag s_Made;
    std::call_once(s_Made,
                   []
                   {
                       s_State = NewObjectWithLabel<GameCenterState>(kMemDefault);
                       s_State->gameKitAvailable = GetGameKitClasses().localPlayer != nullptr;
                       s_State->rootDomain = ScriptingGetRootDomain();
                   });
    return *s_State;
}

ScriptingObjectPtr GetLocalUserImage()
{
    GameCenterState& state = GetGameCenterState();
    RecursiveMutexGuard guard(state.lock);
    return state.localUserImage != 0 ? ScriptingGCHandleGetTarget(state.localUserImage) : nullptr;
}

void SetLocalUserImage(ScriptingObjectPtr image)
{
    GameCenterState& state = GetGameCenterState();
    const ScriptingGCHandle handle = image != nullptr ? ScriptingGCHandleNew(image) : 0;
    RecursiveMutexGuard guard(state.lock);
    if (state.localUserImage != 0) ScriptingGCHandleFree(state.localUserImage);
    state.localUserImage = handle;
}
