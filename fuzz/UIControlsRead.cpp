// The stored fields of the canvas UI's controls, layout components, event system, input modules and
// raycasters (the first byte picks which) read from damaged data through the script-field reader
// into their own classes, then what loading runs on them and what their stored values feed without
// a scene: a grid's repaired constraint count, an input field's text taken again under its limit
// with the caret and selection inside it, the persistent calls of a button's and a toggle's events.
// Stored bools come out 0 or 1; nothing reads past the data and nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/TovraEngine.UI/Layout/ContentSizeFitter.h"
#include "Managed/TovraEngine.UI/Layout/GridLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/RatioFitter.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/UIRuntimeFuzzSupport.h"

namespace
{
namespace ui = TovraEngine::UI;

void RequireBool(const bool& value)
{
    uint8_t raw = 0;
    std::memcpy(&raw, &value, 1);
    if (raw > 1) std::abort();
}

template <class T> T* ReadControl(const uint8_t* data, size_t size)
{
    static QorvaxScriptCache* const cache = UIScriptCacheOf<T>();
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    auto* control = qorvax::New<T>();
    TransferScriptData(transfer, scripting_detail::Engine(control), scripting_detail::Engine(qorvax::ClassOf<T>()),
                       cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    return control;
}

// A listener's exception is the raiser's, as a click or a switch would log it.
template <class Raise> void RaiseContained(Raise raise)
{
    try
    {
        raise();
    }
    catch (const qorvax::ManagedException&)
    {
    }
}

void CheckInputField(ui::InputField* field)
{
    RequireBool(field->m_Interactable);
    RequireBool(field->m_HideMobileInput);
    RequireBool(field->m_CustomCaretColor);
    RequireBool(field->m_ReadOnly);
    qorvax::String* stored = field->get_text();
    // A field read here has no engine object: a rule that asks whether it is enabled raises the
    // managed null-reference error, as a script would meet it.
    try
    {
        field->set_text(qorvax::StringNew(""));
        field->set_text(stored);
    }
    catch (const qorvax::ManagedException&)
    {
        return;
    }
    const int32_t length = qorvax::StringLength(field->get_text());
    const int32_t limit = field->get_characterLimit();
    if (limit > 0 && length > limit) std::abort();
    if (field->m_CaretPosition < 0 || field->m_CaretPosition > length) std::abort();
    if (field->m_SelectionPosition < 0 || field->m_SelectionPosition > length) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartUIRuntimeOnce();
    if (size == 0) return 0;
    const uint8_t* stored = data + 1;
    const size_t storedSize = size - 1;
    switch (data[0] % 17)
    {
    case 0:
    {
        ui::Button* button = ReadControl<ui::Button>(stored, storedSize);
        RequireBool(button->m_Interactable);
        if (button->get_onClick() != nullptr) RaiseContained([&] { button->get_onClick()->Invoke(); });
        break;
    }
    case 1:
    {
        ui::Toggle* toggle = ReadControl<ui::Toggle>(stored, storedSize);
        RequireBool(toggle->m_IsOn);
        RequireBool(toggle->m_Interactable);
        if (toggle->m_OnValueChanged != nullptr)
            RaiseContained([&] { toggle->m_OnValueChanged->Invoke(toggle->m_IsOn); });
        break;
    }
    case 2:
        RequireBool(ReadControl<ui::ToggleGroup>(stored, storedSize)->m_AllowAllOff);
        break;
    case 3:
        CheckInputField(ReadControl<ui::InputField>(stored, storedSize));
        break;
    case 4:
    {
        ui::HorizontalLayoutGroup* row = ReadControl<ui::HorizontalLayoutGroup>(stored, storedSize);
        RequireBool(row->m_ChildForceExpandWidth);
        RequireBool(row->m_ChildForceExpandHeight);
        break;
    }
    case 5:
    {
        ui::VerticalLayoutGroup* column = ReadControl<ui::VerticalLayoutGroup>(stored, storedSize);
        RequireBool(column->m_ChildForceExpandWidth);
        RequireBool(column->m_ChildForceExpandHeight);
        break;
    }
    case 6:
    {
        // Loading repairs the count: a grid always has at least one row or column.
        ui::GridLayoutGroup* grid = ReadControl<ui::GridLayoutGroup>(stored, storedSize);
        if (grid->get_constraintCount() < 1) std::abort();
        break;
    }
    case 7:
        ReadControl<ui::ContentSizeFitter>(stored, storedSize);
        break;
    case 8:
        (void)ReadControl<ui::AspectRatioFitter>(stored, storedSize)->get_aspectRatio();
        break;
    case 9:
        RequireBool(ReadControl<ui::LayoutElement>(stored, storedSize)->m_IgnoreLayout);
        break;
    case 10:
        (void)ReadControl<ui::CanvasScaler>(stored, storedSize)->get_matchWidthOrHeight();
        break;
    case 11:
    {
        ui::EventSystem* events = ReadControl<ui::EventSystem>(stored, storedSize);
        RequireBool(events->m_SendNavigationEvents);
        (void)events->get_pixelDragThreshold();
        break;
    }
    case 12:
    {
        ui::StandaloneInputModule* module = ReadControl<ui::StandaloneInputModule>(stored, storedSize);
        RequireBool(module->m_ForceModuleActive);
        (void)qorvax::StringLength(module->get_horizontalAxis());
        break;
    }
    case 13:
        RequireBool(ReadControl<ui::TouchInputModule>(stored, storedSize)->m_ForceModuleActive);
        break;
    case 14:
        RequireBool(ReadControl<ui::GraphicRaycaster>(stored, storedSize)->m_IgnoreReversedGraphics);
        break;
    case 15:
        ReadControl<ui::PhysicsRaycaster>(stored, storedSize);
        break;
    default:
        ReadControl<ui::Physics2DRaycaster>(stored, storedSize);
        break;
    }
    return 0;
}
