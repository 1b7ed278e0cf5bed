#pragma once
// The immediate-mode GUI module: what the rest of the engine reaches through the IIMGUI slot, and
// its life through the engine-module lists (made at engine start-up, freed at shut-down).
#include "Runtime/Settings/ModuleInterfaces.h"

class IMGUIDispatcher;
struct EngineModuleCallbacks;

class IMGUIModule : public IIMGUI
{
public:
    bool DoOnGUI(int display, OnGUIObjectState* state, int layoutFlag, int skinMode, ScriptingMethodPtr method,
                 int instanceID) override;
    void AddGUIBehaviour(ListNode<QorvaxBehaviour>& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    int GetGUITargetDisplayMask(ScriptingClassPtr klass) override;
    OnGUIObjectState* CreateGUIState() override;
    void DestroyGUIState(OnGUIObjectState* state) override;
};

// Null while the module is absent.
IMGUIDispatcher* GetIMGUIDispatcher();

// Module start and end: the module object in its slot, the player-loop entries, the dispatcher,
// the display states and the shared state.
void CreateIMGUIModule();
void DestroyIMGUIModule();
// Puts the module's three lifecycle callbacks into the engine-module lists (once).
void RegisterIMGUIModuleCallbacks(EngineModuleCallbacks& callbacks);
