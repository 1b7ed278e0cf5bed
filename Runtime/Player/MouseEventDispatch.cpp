// Fills the player loop's mouse-event step: the managed dispatcher finds what the mouse is over and
// sends the mouse messages to game objects.
#include "Runtime/Player/MouseEventDispatch.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"

void DispatchMouseEventsToScripts(int skipTextureCameras)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents);
    invocation.AddInt(skipTextureCameras);
    invocation.InvokeIfValid();
}

namespace
{
void InstallMouseEventDispatch(void*)
{
    GetPlayerLoopServices().sendMouseEvents = &DispatchMouseEventsToScripts;
}

void UninstallMouseEventDispatch(void*)
{
    if (GetPlayerLoopServices().sendMouseEvents == &DispatchMouseEventsToScripts) GetPlayerLoopServices().sendMouseEvents = nullptr;
}

InitCleanupRegistrar gMouseEventDispatchRegistrar(&InstallMouseEventDispatch, &UninstallMouseEventDispatch);
} // namespace
