#pragma once
// The input module the game's event systems run: touches, the mouse's three buttons and wheel,
// and navigation through the input manager's axes and buttons with key-repeat timing. A frame
// with touches leaves the mouse alone.
#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
// Kept for old scripts: the module handles mouse and keyboard together.
enum class InputMode : int32_t
{
    Mouse = 0,
    Buttons = 1,
};
QORVAX_ENUM(InputMode, "TovraEngine.UI.dll", "TovraEngine.UI", "InputMode")
{
    c.AddAttribute(c.ClassAttributes(), qorvax::ClassOf<qorvax::ObsoleteAttribute>(),
                   qorvax::New<qorvax::ObsoleteAttribute>(
                       "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously."));
    c.Value("Mouse", InputMode::Mouse);
    c.Value("Buttons", InputMode::Buttons);
}

class StandaloneInputModule : public PointerInputModule
{
public:
    // The input manager's axis and button names, as the game's input settings store them.
    static constexpr const char* kDefaultHorizontalAxis = "Horizontal";
    static constexpr const char* kDefaultVerticalAxis = "Vertical";
    static constexpr const char* kDefaultSubmitButton = "Submit";
    static constexpr const char* kDefaultCancelButton = "Cancel";

    float m_PrevActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    qorvax::String* m_HorizontalAxis;
    qorvax::String* m_VerticalAxis;
    qorvax::String* m_SubmitButton;
    qorvax::String* m_CancelButton;
    float m_InputActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;

    void ctor();

    InputMode get_inputMode() { return InputMode::Mouse; }
    bool get_allowActivationOnMobileDevice() { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    qorvax::String* get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(qorvax::String* value) { m_HorizontalAxis = value; }
    qorvax::String* get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(qorvax::String* value) { m_VerticalAxis = value; }
    qorvax::String* get_submitButton() { return m_SubmitButton; }
    void set_submitButton(qorvax::String* value) { m_SubmitButton = value; }
    qorvax::String* get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(qorvax::String* value) { m_CancelButton = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

    // The selection's per-frame update; true when a handler used it.
    bool SendUpdateEventToSelectedObject();
    // A navigation move on the unscaled clock: at once on a press, again after the repeat delay,
    // then at the repeat rate.
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent() { ProcessMouseEvent(0); }
    void ProcessMouseEvent(int32_t id);
    // A mouse button's press and release; hover is rebuilt for what lies under the pointer after.
    void ProcessMousePress(MouseButtonEvent* data);

    QORVAX_CLASS(StandaloneInputModule, PointerInputModule, "TovraEngine.UI.dll", "TovraEngine.UI", "StandaloneInputModule")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    Vector2 GetRawMoveVector();
};
} // namespace TovraEngine::UI

namespace TovraEngine::UI
{
template <class Builder> void StandaloneInputModule::Describe(Builder& c)
{
    using Self = StandaloneInputModule;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Standalone Input Module"));
    c.Field("m_PrevActionTime", &Self::m_PrevActionTime, qorvax::kFieldPrivate);
    c.Field("m_LastMoveVector", &Self::m_LastMoveVector, qorvax::kFieldPrivate);
    c.Field("m_ConsecutiveMoveCount", &Self::m_ConsecutiveMoveCount, qorvax::kFieldPrivate);
    c.Field("m_LastMousePosition", &Self::m_LastMousePosition, qorvax::kFieldPrivate);
    c.Field("m_MousePosition", &Self::m_MousePosition, qorvax::kFieldPrivate);
    c.Field("m_HorizontalAxis", &Self::m_HorizontalAxis, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_VerticalAxis", &Self::m_VerticalAxis, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_SubmitButton", &Self::m_SubmitButton, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_CancelButton", &Self::m_CancelButton, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_InputActionsPerSecond", &Self::m_InputActionsPerSecond, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_RepeatDelay", &Self::m_RepeatDelay, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ForceModuleActive", &Self::m_ForceModuleActive, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_AllowActivationOnMobileDevice");
    c.Constructor(&Self::ctor);
    c.Property("inputMode", &Self::get_inputMode)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                   "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.");
    c.Property("allowActivationOnMobileDevice", &Self::get_allowActivationOnMobileDevice,
               &Self::set_allowActivationOnMobileDevice)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                   "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (TovraUpgradable) -> "
                   "forceModuleActive");
    c.Property("forceModuleActive", &Self::get_forceModuleActive, &Self::set_forceModuleActive);
    c.Property("inputActionsPerSecond", &Self::get_inputActionsPerSecond, &Self::set_inputActionsPerSecond);
    c.Property("repeatDelay", &Self::get_repeatDelay, &Self::set_repeatDelay);
    c.Property("horizontalAxis", &Self::get_horizontalAxis, &Self::set_horizontalAxis);
    c.Property("verticalAxis", &Self::get_verticalAxis, &Self::set_verticalAxis);
    c.Property("submitButton", &Self::get_submitButton, &Self::set_submitButton);
    c.Property("cancelButton", &Self::get_cancelButton, &Self::set_cancelButton);
    c.VirtualMethod("UpdateModule", &Self::UpdateModule);
    c.VirtualMethod("IsModuleSupported", &Self::IsModuleSupported);
    c.VirtualMethod("ShouldActivateModule", &Self::ShouldActivateModule);
    c.VirtualMethod("ActivateModule", &Self::ActivateModule);
    c.VirtualMethod("DeactivateModule", &Self::DeactivateModule);
    c.VirtualMethod("Process", &Self::Process);
    c.Method("SendUpdateEventToSelectedObject", &Self::SendUpdateEventToSelectedObject);
    c.Method("SendMoveEventToSelectedObject", &Self::SendMoveEventToSelectedObject);
    c.Method("SendSubmitEventToSelectedObject", &Self::SendSubmitEventToSelectedObject);
    c.Method("ProcessMouseEvent", static_cast<void (Self::*)()>(&Self::ProcessMouseEvent));
    c.Method("ProcessMouseEvent", static_cast<void (Self::*)(int32_t)>(&Self::ProcessMouseEvent));
    c.Method("ProcessMousePress", &Self::ProcessMousePress);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::StandaloneInputModule);
