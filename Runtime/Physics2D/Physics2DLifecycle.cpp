// The 2D world's life: made by the settings' class initialisation with the player-loop entries
// that step and interpolate it, made again when an unload empties it, freed by the class clean-up.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"

namespace
{
Physics2DWorld* gPhysics2DWorld = nullptr;

void Physics2DFixedUpdateHook()
{
    if (gPhysics2DWorld != nullptr)
        if (Physics2DManager* manager = gPhysics2DWorld->GetManager())
            manager->FixedUpdate();
}

void Physics2DInterpolateHook()
{
    if (gPhysics2DWorld != nullptr)
        if (Physics2DManager* manager = gPhysics2DWorld->GetManager())
            manager->Interpolate();
}
} // namespace

Physics2DWorld* GetPhysics2DWorld()
{
    return gPhysics2DWorld;
}

void CreatePhysics2DWorld()
{
    if (gPhysics2DWorld != nullptr)
        return;
    gPhysics2DWorld = NewObjectWithLabel<Physics2DWorld>(kMemPhysics);
    gPhysics2DWorld->CreateWorld(Vector2f(0.0f, -9.81f));
}

void DestroyPhysics2DWorld()
{
    DeleteObjectWithLabel(gPhysics2DWorld, kMemPhysics);
    gPhysics2DWorld = nullptr;
}

void Physics2DSettings::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    CallbackArray<CallbackFunction>& unloaded = GetGlobalCallbacks().singleLoadWorldCleanupFinished;
    if (!unloaded.IsRegistered(&Physics2DWorld::RecreateIfEmpty))
        unloaded.Register(&Physics2DWorld::RecreateIfEmpty);
    CreatePhysics2DWorld();
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.Physics2DFixedUpdate = &Physics2DFixedUpdateHook;
    hooks.Physics2DUpdate = &Physics2DInterpolateHook;
}

void Physics2DSettings::CleanupClass()
{
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Unregister(&Physics2DWorld::RecreateIfEmpty);
    DestroyPhysics2DWorld();
}
