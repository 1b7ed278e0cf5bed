#include "Runtime/Math/ActiveColorSpace.h"

#include "Runtime/Settings/PlayerSettings.h"

static int s_CachedActiveColorSpace = -1;

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return -1;
    s_CachedActiveColorSpace = settings->GetDesiredColorSpace();
    return s_CachedActiveColorSpace;
}

int GetCachedActiveColorSpace()
{
    return s_CachedActiveColorSpace;
}
