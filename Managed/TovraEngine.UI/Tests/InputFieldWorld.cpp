#include "Managed/TovraEngine.UI/Tests/InputFieldWorld.h"

#include "Kits/Qorvax/String.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Tests/FixedSizeFont.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"

namespace ui_tests
{
namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

std::vector<std::string>& FieldHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

class FieldListener : public te::QorvaxBehaviour
{
public:
    void Changed(qorvax::String* text) { FieldHeard().push_back("changed " + InputFieldWorld::Utf8(text)); }
    void Ended(qorvax::String* text) { FieldHeard().push_back("ended " + InputFieldWorld::Utf8(text)); }
    QORVAX_CLASS(FieldListener, te::QorvaxBehaviour, "UITests.dll", "UITests", "FieldListener")
    {
        c.Method("Changed", &FieldListener::Changed);
        c.Method("Ended", &FieldListener::Ended);
    }
};
const UITestClass kFieldListener{&qorvax::ClassOf<FieldListener>};
} // namespace

void InputFieldWorld::SetUp()
{
    MesaCanvasWorld::SetUp();
    if (IsSkipped()) return;
    FieldHeard().clear();
    m_SavedInput = GetGlobalManagerSlot(kInputManager);
    m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    m_Input->Reset();
    SetGlobalManagerSlot(kInputManager, m_Input);
    GetGUIEventManager().Clear();

    InitializeFontSystem();
    m_NativeFont = NewFixedSizeFont(32, ' ', '~', Rectf(0.0f, 7.0f, 8.0f, -9.0f), 8.0f);
    m_Font = ManagedFont(m_NativeFont);

    m_System = AddScript<ui::EventSystem>(NewGameObject("EventSystem"));
}

void InputFieldWorld::TearDown()
{
    if (m_NativeFont != nullptr)
    {
        // A caret object is kept out of saved scenes and outlives its field; so does the script
        // its layout element made on first use.
        for (ui::InputField* field : m_Fields)
            if (te::Object::op_Inequality(field->m_CaretRect, nullptr)) Destroy(ObjectOf(field->m_CaretRect));
        if (ScriptingManager* manager = GetScriptingManager())
            if (QorvaxScript* script = FindQorvaxScriptByClass(
                    manager->m_Scripts, scripting_detail::Engine(qorvax::ClassOf<ui::LayoutElement>())))
                DestroyObjectWithChecks(script, true);
        MesaCanvasWorld::TearDown();
        Object::DeleteObjectNow(m_NativeFont);
        te::Font::s_TextureRebuilt = nullptr;
        CleanupFontSystem();
        GetGUIEventManager().Clear();
        SetGlobalManagerSlot(kInputManager, m_SavedInput);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        return;
    }
    MesaCanvasWorld::TearDown();
}

ui::InputField* InputFieldWorld::NewField(float x, float y, float w, float h, const char* text)
{
    // The root canvas's space has its origin at the screen's centre.
    const float left = x - 0.5f * float(m_Screen.width), bottom = y - 0.5f * float(m_Screen.height);
    Tovra::GameObject& fieldObject = Node("Field", left, bottom, w, h);
    Tovra::GameObject& textObject = Node("Text", left, bottom, w, h, &fieldObject);
    auto* view = AddScript<ui::Text>(textObject);
    view->set_font(m_Font);
    view->set_fontSize(32);
    view->set_supportRichText(false);
    view->set_horizontalOverflow(ui::HorizontalWrapMode::Overflow);
    view->set_verticalOverflow(ui::VerticalWrapMode::Overflow);
    auto* field = AddScript<ui::InputField>(fieldObject, false);
    field->set_textView(view);
    field->set_text(qorvax::StringNew(text));
    auto* listener = AddScript<FieldListener>(NewGameObject("Listener"));
    qorvax::Class* klass = qorvax::ClassOf<FieldListener>();
    field->get_onValueChanged()->AddListener(
        te::Events::NewEventCallback<qorvax::String*>(listener, klass->GetMethod("Changed")));
    field->get_onEndEdit()->AddListener(te::Events::NewEventCallback<qorvax::String*>(listener, klass->GetMethod("Ended")));
    field->set_enabled(true);
    m_Fields.push_back(field);
    FieldHeard().clear();
    return field;
}

void InputFieldWorld::QueueKey(int keyCode, char16_t character, int modifiers)
{
    InputEvent event;
    event.type = kInputEventKeyDown;
    event.keyCode = uint16_t(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(event);
}

void InputFieldWorld::QueueCommand(int type, const char* name)
{
    InputEvent event;
    event.type = type;
    event.SetCommandName(name);
    GetGUIEventManager().QueueEvent(event);
}

void InputFieldWorld::SendUpdateSelected(ui::InputField* field)
{
    field->OnUpdateSelected(qorvax::New<ui::SystemEventData>(m_System));
}

std::vector<std::string> InputFieldWorld::TakeHeard()
{
    std::vector<std::string> heard;
    heard.swap(FieldHeard());
    return heard;
}

std::string InputFieldWorld::Utf8(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("(null)");
}
} // namespace ui_tests
