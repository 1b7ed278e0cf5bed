#pragma once
// A world for GUI tests: the engine's classes, a ready script manager over "TovraEngine.dll" and
// "IMGUITests.dll", the GUI module made as engine start-up makes it, and a recording double of the
// managed GUI entry points that have no code yet (GUI, GUIUtility, GUITargetAttribute,
// GUIContent). Script components of class GUIScript run the OnGUI the test gives them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Settings/InputEvent.h"

class QorvaxManager;
class IMGUIState;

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

// Two script classes whose OnGUI target the double answers as set in TargetMasks().
class TargetedScript : public GUIScript
{
    QORVAX_CLASS(TargetedScript, GUIScript, "IMGUITests.dll", "IMGUITests", "TargetedScript") {}
};

class ThrowingTargetScript : public GUIScript
{
    QORVAX_CLASS(ThrowingTargetScript, GUIScript, "IMGUITests.dll", "IMGUITests", "ThrowingTargetScript") {}
};

// Per window identifier: what its window function does when GUI.CallWindowDelegate runs it.
using WindowAction = std::function<void(IMGUIState& state)>;
std::map<int, WindowAction>& WindowActions();

// The answer of GUITargetAttribute.GetGUITargetAttrValue for TargetedScript.
int& TargetedScriptMask();
// The answer of GUIUtility.EndGUIFromException.
bool& ExceptionEndsGUI();

// The managed content: text, image and tooltip fields.
class GUIContentDouble : public qorvax::Object
{
public:
    qorvax::String* m_Text = nullptr;
    qorvax::Object* m_Image = nullptr;
    qorvax::String* m_Tooltip = nullptr;
    QORVAX_CLASS(GUIContentDouble, qorvax::Object, "IMGUITests.dll", "TovraEngine", "GUIContent")
    {
        c.Field("m_Text", &GUIContentDouble::m_Text);
        c.Field("m_Image", &GUIContentDouble::m_Image);
        c.Field("m_Tooltip", &GUIContentDouble::m_Tooltip);
    }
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

    QorvaxManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};

// An event of the type at the mouse position on a display.
InputEvent MakeEvent(int type, float x = 0, float y = 0, int display = 0);
} // namespace imgui_tests
