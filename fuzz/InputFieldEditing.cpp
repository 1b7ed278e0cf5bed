// An input field edited by arbitrary key events (codes, characters, modifiers) from the GUI's queue,
// arbitrary on-screen keyboard texts and texts a script sets, under the content type, line type and
// limit the first bytes choose: whatever arrives, the text keeps to its validation's characters and
// its limit, the caret and selection stay within the text, and nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EngineShell/KeyboardBridge.h"
#include "Kits/Qorvax/String.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/CopyBuffer.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "fuzz/FontFuzzSupport.h"
#include "fuzz/UIRuntimeFuzzSupport.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

int gFuzzPlatform = 2;
std::string gKeyboardText;

int FuzzPlatform()
{
    return gFuzzPlatform;
}

// The keyboard a player's field opens: it holds what the input typed and stays up.
void KeepText(const char* text)
{
    gKeyboardText = text != nullptr ? text : "";
}
std::string TypedText()
{
    return gKeyboardText;
}
bool Always()
{
    return true;
}
bool Never()
{
    return false;
}

struct FieldRig
{
    ui::InputField* field;
    PlatformLayer layer;
};

FieldRig& StartFieldRigOnce()
{
    static FieldRig rig = [] {
        StartFontFuzzingOnce();
        StartUIRuntimeOnce();
        InitializeFontSystem();
        // The caret's blink start is read from the clock; the blink itself is not under test.
        auto* time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        time->Reset();
        SetGlobalManagerSlot(kTimeManager, time);
        Object* texture = nullptr;
        TextRenderingPrivate::Font* font = MakeFixedGlyphFuzzFont(texture);
        auto* textObject = qorvax::New<te::GameObject>(qorvax::StringNew("Text"));
        textObject->AddComponent<te::RectTransform>();
        auto* view = textObject->AddComponent<ui::Text>();
        view->set_font(static_cast<te::Font*>(reinterpret_cast<qorvax::Object*>(GetOrCreateScriptingWrapper(font))));
        view->set_horizontalOverflow(ui::HorizontalWrapMode::Overflow);
        auto* fieldObject = qorvax::New<te::GameObject>(qorvax::StringNew("Field"));
        fieldObject->AddComponent<te::RectTransform>();
        auto* field = fieldObject->AddComponent<ui::InputField>();
        field->set_textView(view);
        field->set_caretBlinkRate(0);
        FieldRig made{field, GetDefaultPlatformLayer()};
        made.layer.GetRuntimePlatform = &FuzzPlatform;
        return made;
    }();
    return rig;
}

bool AllowedBy(ui::CharacterValidation validation, char16_t c)
{
    const bool digit = c >= u'0' && c <= u'9';
    const bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    switch (validation)
    {
    case ui::CharacterValidation::Integer: return digit || c == u'-';
    case ui::CharacterValidation::Decimal: return digit || c == u'-' || c == u'.';
    case ui::CharacterValidation::Alphanumeric: return digit || asciiLetter;
    case ui::CharacterValidation::Name: return qorvax::CharIsLetter(c) || c == u' ' || c == u'\'';
    case ui::CharacterValidation::EmailAddress:
        return digit || asciiLetter || c == u'@' || c == u'.' ||
               std::u16string_view(ui::InputField::kEmailSpecialCharacters).find(c) != std::u16string_view::npos;
    default: return true;
    }
}

void CheckInvariants(ui::InputField* field, int32_t limit)
{
    qorvax::String* text = field->get_text();
    const int32_t length = qorvax::StringLength(text);
    if (limit > 0 && length > limit) std::abort();
    if (field->m_CaretPosition < 0 || field->m_CaretPosition > length) std::abort();
    if (field->m_SelectionPosition < 0 || field->m_SelectionPosition > length) std::abort();
    const char16_t* chars = qorvax::StringChars(text);
    for (int32_t i = 0; i < length; ++i)
        if (!AllowedBy(field->get_validation(), chars[i])) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldRig& rig = StartFieldRigOnce();
    if (size < 3) return 0;
    ui::InputField* field = rig.field;
    const PlatformLayer* previous = &GetPlatformLayer();
    SetPlatformLayer(&rig.layer);
    OnScreenKeyboardShell savedShell = GetOnScreenKeyboardShell();
    OnScreenKeyboardShell& shell = GetOnScreenKeyboardShell();
    shell = OnScreenKeyboardShell();
    shell.setText = &KeepText;
    shell.getText = &TypedText;
    shell.isActive = &Always;
    shell.isDone = &Never;
    shell.wasCanceled = &Never;
    SetCopyBuffer("");
    GetGUIEventManager().Clear();

    field->m_Keyboard = nullptr;
    field->m_AllowInput = false;
    field->set_text(qorvax::StringNew(""));
    field->set_contentType(ui::InputContentType::Standard);
    field->set_contentType(ui::InputContentType(data[0] % 10));
    field->set_lineType(ui::LineType(data[1] % 3));
    const int32_t limit = data[2] % 12;
    field->set_characterLimit(limit);
    auto* eventData = qorvax::New<ui::SystemEventData>(static_cast<ui::EventSystem*>(nullptr));

    for (size_t at = 3; at < size;)
    {
        const uint8_t tag = data[at++];
        if ((tag & 1) == 0)
        {
            // Key events in place, on a platform without an on-screen keyboard.
            if (at + 5 > size) break;
            InputEvent event;
            event.type = kInputEventKeyDown;
            event.keyCode = uint16_t(data[at] | (data[at + 1] << 8)) % 320;
            event.character = uint16_t(data[at + 2] | (data[at + 3] << 8));
            event.modifiers = data[at + 4] & 15;
            at += 5;
            gFuzzPlatform = 2;
            field->m_Keyboard = nullptr;
            field->m_AllowInput = true;
            GetGUIEventManager().QueueEvent(event);
            field->OnUpdateSelected(eventData);
        }
        else if ((tag & 3) == 3)
        {
            // A script replaces the text, whatever the caret and the selection were.
            const size_t units = std::min<size_t>(tag >> 2, (size - at) / 2);
            std::u16string text;
            for (size_t i = 0; i < units; ++i) text += char16_t(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
            at += 2 * units;
            field->set_text(qorvax::StringNew(std::u16string_view(text)));
        }
        else
        {
            // A text the player's keyboard holds, copied back by the next late update.
            const size_t units = std::min<size_t>(tag >> 1, (size - at) / 2);
            std::u16string typed;
            for (size_t i = 0; i < units; ++i) typed += char16_t(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
            at += 2 * units;
            gFuzzPlatform = 8;
            gKeyboardText = qorvax::StringToUTF8(qorvax::StringNew(std::u16string_view(typed)));
            field->m_AllowInput = true;
            if (field->m_Keyboard == nullptr)
                field->m_Keyboard = te::TouchScreenKeyboard::Open(field->get_text(), te::TouchScreenKeyboardType::Default,
                                                                  false, field->get_multiLine());
            field->LateUpdate();
        }
        CheckInvariants(field, limit);
    }

    field->m_Keyboard = nullptr;
    field->m_AllowInput = false;
    GetGUIEventManager().Clear();
    GetOnScreenKeyboardShell() = savedShell;
    SetCopyBuffer("");
    SetPlatformLayer(previous);
    return 0;
}
