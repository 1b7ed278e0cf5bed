#include <gtest/gtest.h>

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"

using namespace imgui_tests;

TEST_F(GUIWorld, TheModuleLivesThroughTheEngineModuleListsBesideTheCanvas)
{
    // The canvas class's registration put the module's callbacks into the lists.
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    EXPECT_TRUE(callbacks.initialize.IsRegistered(&CreateIMGUIModule));
    EXPECT_TRUE(callbacks.shutdown.IsRegistered(&DestroyIMGUIModule));

    DestroyIMGUIModule();
    EXPECT_EQ(GetIMGUIModule(), nullptr);
    EXPECT_EQ(GetIMGUIDispatcher(), nullptr);
    EXPECT_FALSE(HasIMGUIStates());
    EXPECT_EQ(GetPlayerLoopCallbacks().GUIProcessEvents, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().GUIRepaint, nullptr);
    // Without the module a repaint entry or the event processing would have nothing to run.
    QorvaxBehaviour& stripped = AddScript("Stripped");
    EXPECT_FALSE(stripped.IsInGUIList());

    CreateIMGUIModule();
    ASSERT_NE(GetIMGUIModule(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().GUIProcessEvents, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().GUIRepaint, nullptr);
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
    {
        IMGUIState& state = GetIMGUIState(display);
        EXPECT_EQ(state.displayIndex, display);
        EXPECT_EQ(state.GetCurrentEvent().type, kInputEventIgnore);
        EXPECT_EQ(state.GetCurrentEvent().displayIndex, display);
        EXPECT_EQ(&state.GetShared(), &GetIMGUIState(0).GetShared());
        EXPECT_EQ(state.onGUIState.enabled, 1);
        EXPECT_EQ(state.onGUIState.showKeyboardFocus, 1);
        EXPECT_EQ(state.pixelsPerPoint, 1.0f);
    }
    EXPECT_EQ(&GetCurrentIMGUIState(), &GetIMGUIState(0));
    ASSERT_TRUE(PushIMGUIDisplay(3));
    EXPECT_EQ(&GetCurrentIMGUIState(), &GetIMGUIState(3));
    PopIMGUIDisplay();
    EXPECT_EQ(GetIMGUIState(0).GetShared().nextControlID, 1);

    // The style class script serialization recognises, and the object states components own.
    IIMGUI& module = *GetIMGUIModule();
    EXPECT_NE(module.GetGUIStyleClass(), nullptr);
    QorvaxBehaviour& script = AddScript("Script");
    OnGUIObjectState* state = script.GetGUIState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state, script.GetGUIState());
    EXPECT_EQ(state->firstFocusable, -1);
    EXPECT_EQ(state->tabState, kTabSearchingKeyboardControl);
}
