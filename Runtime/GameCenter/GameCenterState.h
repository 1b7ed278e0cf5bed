#pragma once
#include "Runtime/Qorvax/ScriptingTypes.h"
#include "Runtime/Threads/RecursiveMutex.h"

// What the whole bridge shares, made on first use and kept to process exit.
struct GameCenterState
{
    // The local player's class was found.
    bool gameKitAvailable = false;
    // Kept for attaching handler threads.
    ScriptingDomainPtr rootDomain = nullptr;
    // Guards what handler threads share with the main thread: the local user image, the
    // achievement cache and the counts of finished image loads. Never held across a managed call.
    RecursiveMutex lock;
    // A managed Texture2D (strong handle), 0 for none.
    ScriptingGCHandle localUserImage = 0;
};

GameCenterState& GetGameCenterState();

// The stored local user image, or null; storing replaces it.
ScriptingObjectPtr GetLocalUserImage();
void SetLocalUserImage(ScriptingObjectPtr image);
