// The manager's life with the engine: made at start-up with its nine player-loop hooks, cleared
// on level loads and script reloads, told of shut-down first.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
DirectorManager* s_CreatedManager = nullptr;

void DirectorBeginFrame()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->AdvanceFrameTime();
}

void DirectorBeginFixedStep()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->AdvanceFixedTime();
}

template <int Phase> void DirectorProcessStage()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->RunPhase(Phase);
}

void ClearDirector()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->Clear();
}

void ShutdownDirector()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->OnShutdown();
}

template <class List, class Function> void RegisterOnce(List& list, Function function)
{
    if (!list.IsRegistered(function))
        list.Register(function);
}
} // namespace

void CreateDirectorManager()
{
    if (GetDirectorManagerPtr() != nullptr)
        return;
    s_CreatedManager = NewObjectWithLabel<DirectorManager>(kMemDirector);
    SetDirectorManagerPtr(s_CreatedManager);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.DirectorBeginFrame = &DirectorBeginFrame;
    loop.DirectorBeginFixedStep = &DirectorBeginFixedStep;
    loop.DirectorProcessStage[0] = &DirectorProcessStage<0>;
    loop.DirectorProcessStage[1] = &DirectorProcessStage<1>;
    loop.DirectorProcessStage[2] = &DirectorProcessStage<2>;
    loop.DirectorProcessStage[3] = &DirectorProcessStage<3>;
    loop.DirectorProcessStage[4] = &DirectorProcessStage<4>;
    loop.DirectorProcessStage[5] = &DirectorProcessStage<5>;
    loop.DirectorProcessStage[6] = &DirectorProcessStage<6>;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    RegisterOnce(callbacks.singleLoadWorldCleanupFinished, &ClearDirector);
    RegisterOnce(callbacks.scriptsReloaded, &ClearDirector);
    RegisterOnce(callbacks.shutdown, &ShutdownDirector);
}

void DestroyDirectorManager()
{
    if (s_CreatedManager == nullptr)
        return;
    // The hooks stay: each does nothing without a manager.
    SetDirectorManagerPtr(nullptr);
    DeleteObjectWithLabel(s_CreatedManager, kMemDirector);
    s_CreatedManager = nullptr;
}
