#pragma once
// The world input fields are tested in: the Mesa canvas world with an input manager, an event
// system, a fixed-size font of known metrics (size 32, one pixel per canvas unit at the texts' size
// 32, lines 12 high, every printable ASCII character 8 wide) and listeners that record what the
// fields raise. Key events go to the GUI's queue as the platform layer queues them.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"

class InputManager;
namespace TextRenderingPrivate
{
class Font;
}

namespace ui_tests
{
class InputFieldWorld : public MesaCanvasWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A field object whose child text view lies at (x, y, w, h) of the screen, aligned upper
    // left and overflowing both ways; listeners record its value changes and end edits.
    TovraEngine::UI::InputField* NewField(float x, float y, float w, float h, const char* text = "");
    // A key-down event in the GUI's queue; the field reads it in its next update-selected event.
    static void QueueKey(int keyCode, char16_t character = 0, int modifiers = 0);
    static void QueueCommand(int type, const char* name);
    // The selected field's update as the event system sends it.
    void SendUpdateSelected(TovraEngine::UI::InputField* field);
    // "changed TEXT" and "ended TEXT", in order, since the last take.
    static std::vector<std::string> TakeHeard();
    static std::string Utf8(qorvax::String* text);
    InputManager& Input() { return *m_Input; }

    TovraEngine::Font* m_Font = nullptr;
    TovraEngine::UI::EventSystem* m_System = nullptr;

private:
    std::vector<TovraEngine::UI::InputField*> m_Fields;
    TextRenderingPrivate::Font* m_NativeFont = nullptr;
    InputManager* m_Input = nullptr;
    Object* m_SavedInput = nullptr;
};
} // namespace ui_tests
