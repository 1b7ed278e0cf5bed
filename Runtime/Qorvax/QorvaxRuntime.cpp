#include "Runtime/Qorvax/QorvaxRuntime.h"

#include <clocale>

#include "Kits/Qorvax/Runtime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingLogCallback.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"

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
    InstallScriptingEngineSlots();
    return true;
}

void QorvaxShutdownRuntime()
{
    SetLogPreprocessCallback(nullptr);
    UnregisterScriptingLogMessageCallback();
    RemoveScriptingEngineSlots();
    qorvax::Shutdown();
    // Finalisers that ran off the main thread handed their native releases to the main thread;
    // nothing runs that queue after this point, so what they left would leak.
    RunPendingMainThreadCallbacks();
}
