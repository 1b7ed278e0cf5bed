#pragma once
// A world for GUI tests: the engine's classes, a ready script manager over "TovraEngine.dll" and
// "IMGUITests.dll", the GUI module made as engine start-up makes it, and the engine's own managed
// GUI entry points. Script components of class GUIScript run the OnGUI the test gives them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUITargetAttribute.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Textures/ScreenManager.h"

class QorvaxManager;
class IMGUIState;
namespace TovraEngine
{
class GUISkin;
}

namespace imgui_tests
{
// What the managed doubles and the scripts recorded, in call order.
std::vector<std::string>& Calls();

// Per component instance ID: what its OnGUI does (none: records only).
using OnGUIAction = std::function<void(IMGUIState& state)>;
std::map<int, OnGUIAction>& OnGUIActions();

class GUIScript : public TovraEngine::QorvaxBehaviour
{
public:
    void OnGUI();
    QORVAX_CLASS(GUIScript, TovraEngine::QorvaxBehaviour, "IMGUITests.dll", "IMGUITests", "GUIScript")
    {
        c.Method("OnGUI", &GUIScript::OnGUI);
    }
};

// A script whose OnGUI draws on displays 1 and 3 (mask 2 | 8), and one whose OnGUI carries an
// attribute of a class derived from GUITargetAttribute, which does not count.
class TargetedScript : public GUIScript
{
    QORVAX_CLASS(TargetedScript, GUIScript, "IMGUITests.dll", "IMGUITests", "TargetedScript")
    {
        c.Method("OnGUI", &GUIScript::OnGUI).Attribute(qorvax::type<TovraEngine::GUITargetAttribute>, 10);
    }
};

class DerivedTarget : public TovraEngine::GUITargetAttribute
{
    QORVAX_CLASS(DerivedTarget, TovraEngine::GUITargetAttribute, "IMGUITests.dll", "IMGUITests", "DerivedTarget") {}
};

class DerivedTargetScript : public GUIScript
{
    QORVAX_CLASS(DerivedTargetScript, GUIScript, "IMGUITests.dll", "IMGUITests", "DerivedTargetScript")
    {
        c.Method("OnGUI", &GUIScript::OnGUI).Attribute(qorvax::type<DerivedTarget>, 2);
    }
};

// The window function of the tests: records "window <id> <event type> <width>x<height>" and runs
// the window's action.
class WindowRecorder : public qorvax::Object
{
public:
    static void Draw(int32_t id);
    // A new TovraEngine.WindowFunction over Draw.
    static ScriptingObjectPtr NewFunction();
    QORVAX_CLASS(WindowRecorder, qorvax::Object, "IMGUITests.dll", "IMGUITests", "WindowRecorder")
    {
        c.Method("Draw", &WindowRecorder::Draw);
    }
};

// Per window identifier: what its window function does when GUI.CallWindowDelegate runs it.
using WindowAction = std::function<void(IMGUIState& state)>;
std::map<int, WindowAction>& WindowActions();


// The screen automatic layout fills.
class GUITestScreen : public ScreenManager
{
public:
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    bool SetResolutionImmediate(int, int, int, int) override { return false; }
    void ConfineCursor(bool) override {}
    void ApplyCursorState(bool) override {}
    bool IsCursorLocked() override { return false; }
};

class GUIWorld : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A game object with a GUIScript (or the class given) component, active and enabled.
    QorvaxBehaviour& AddScript(const char* name, bool useLayout = true, ScriptingClassPtr klass = nullptr);
    std::vector<std::string> TakeCalls();
    // The skin every pass starts with: the built-in resource "GameSkin/GameSkin.guiskin", made in
    // memory as the player's resources file gives it, its styles named after their slots.
    TovraEngine::GUISkin* DefaultSkin();

    QorvaxManager* m_Manager = nullptr;
    // The persistent manager the built-in resources are registered with, when the world made it.
    bool m_OwnsPersistence = false;
    std::vector<int> m_Objects;
    GUITestScreen m_Screen;
    ScreenManager* m_SavedScreen = nullptr;
};

// An event of the type at the mouse position on a display.
InputEvent MakeEvent(int type, float x = 0, float y = 0, int display = 0);
} // namespace imgui_tests
