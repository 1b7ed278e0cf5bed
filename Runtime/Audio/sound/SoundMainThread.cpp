#include "Runtime/Audio/sound/SoundMainThread.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Threads/MainThread.h"

bool CheckSoundMainThread(const char* signature)
{
    if (CurrentThreadIsMainThread()) return true;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    return false;
}
