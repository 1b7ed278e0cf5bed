// Internal calls of TovraEngine.CullingGroup: releasing the native group a script's group owns.
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/Shadows/CullingGroup.h"

namespace
{
// The native group, taken from the managed object so that no later release sees it again.
CullingGroup* TakeNativeGroup(ScriptingObjectPtr self)
{
    if (self == nullptr) return nullptr;
    auto* group = static_cast<CullingGroup*>(ScriptingObjectGetNativeRecord(self));
    ScriptingObjectSetNativeRecord(self, nullptr);
    return group;
}
} // namespace

// internal call: TovraEngine.CullingGroup::Dispose
void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    DeleteCullingGroup(TakeNativeGroup(self));
}

// Runs on the finaliser's thread while the main thread may be culling the group: the main thread
// frees it at its next frame.
// internal call: TovraEngine.CullingGroup::FinalizerFailure
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
                "likely result in a crash.");
    DeleteCullingGroupOnMainThread(TakeNativeGroup(self));
}
