#include "Runtime/Qorvax/QorvaxRuntime.h"

#include <clocale>

#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Runtime.h"
#include "Kits/Qorvax/Time.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingLogCallback.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"

namespace
{
// Scripts' "now" is the platform layer's wall clock, which the player ties to its run loop.
int64_t PlatformUtcTicks()
{
    int64_t utc = 0, offset = 0;
    const PlatformLayer& layer = GetPlatformLayer();
    if (layer.GetWallClock != nullptr && layer.GetWallClock(&utc, &offset))
        return utc;
    return qorvax::GetSystemWallClock().utcTicks();
}

int64_t PlatformLocalOffsetTicks(int64_t utcTicks)
{
    int64_t utc = 0, offset = 0;
    const PlatformLayer& layer = GetPlatformLayer();
    if (layer.GetWallClock != nullptr && layer.GetWallClock(&utc, &offset))
        return offset;
    return qorvax::GetSystemWallClock().localOffsetTicks(utcTicks);
}

constexpr qorvax::WallClock kPlatformWallClock{&PlatformUtcTicks, &PlatformLocalOffsetTicks};
} // namespace

bool QorvaxInitializeRuntime(const char* configFolder, const char* dataFolder, int argc, const char* const* argv)
{
    RegisterAllInternalCalls();
    qorvax::SetRuntimeOption(0);
    qorvax::SetCommandLine(argc, argv);
    qorvax::SetFolders(configFolder != nullptr ? configFolder : "", dataFolder != nullptr ? dataFolder : "");
    std::setlocale(LC_ALL, "");
    // Numbers in data files and logs are read and written with a point whatever the user locale.
    std::setlocale(LC_NUMERIC, "C");
    qorvax::Initialize("QORVAX Root Domain", "v2.0.50727");
    qorvax::SetWallClock(&kPlatformWallClock);
    InstallScriptingEngineSlots();
    return true;
}

void QorvaxAddFileRoot(const char* folder)
{
    if (folder != nullptr && folder[0] != '\0')
        qorvax::AddFileRoot(folder);
}

void QorvaxShutdownRuntime()
{
    qorvax::SetWallClock(nullptr);
    SetLogPreprocessCallback(nullptr);
    UnregisterScriptingLogMessageCallback();
    RemoveScriptingEngineSlots();
    qorvax::Shutdown();
    // Finalisers that ran off the main thread handed their native releases to the main thread;
    // nothing runs that queue after this point, so what they left would leak.
    RunPendingMainThreadCallbacks();
}
