#include "Runtime/UI/CanvasModule.h"

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/IMGUI/IMGUIModule.h"

namespace
{
// The canvas keeps its manager with its class, so its module stages have nothing to do.
void CanvasModuleStage() {}
} // namespace

void RegisterCanvasModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (!callbacks.stage.IsRegistered(&CanvasModuleStage))
    {
        callbacks.initialize.Register(&CanvasModuleStage);
        callbacks.stage.Register(&CanvasModuleStage);
        callbacks.shutdown.Register(&CanvasModuleStage);
    }
    RegisterIMGUIModuleCallbacks(callbacks);
}
