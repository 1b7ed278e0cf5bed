#pragma once
// The older touch-only module, kept so that scenes that carry it still work: touches as the
// standalone module handles them, or one touch faked from the left mouse button on a device
// without touch. No navigation, update, submit or cancel.
#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class TouchInputModule : public PointerInputModule
{
public:
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_ForceModuleActive;

    void ctor() { PointerInputModule::ctor(); }

    bool get_allowActivationOnStandalone() { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void Process() override;
    void DeactivateModule() override;
    qorvax::String* ToString() override;

    // The left mouse button as one touch: pressed and released with the button, moved and
    // dragged only while it is held.
    void FakeTouches();

    QORVAX_CLASS(TouchInputModule, PointerInputModule, "TovraEngine.UI.dll", "TovraEngine.UI", "TouchInputModule")
    {
        using Self = TouchInputModule;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Touch Input Module"));
        c.Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                    "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.");
        c.Field("m_LastMousePosition", &Self::m_LastMousePosition, qorvax::kFieldPrivate);
        c.Field("m_MousePosition", &Self::m_MousePosition, qorvax::kFieldPrivate);
        c.Field("m_ForceModuleActive", &Self::m_ForceModuleActive, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_AllowActivationOnStandalone");
        c.Constructor(&Self::ctor);
        c.Property("allowActivationOnStandalone", &Self::get_allowActivationOnStandalone,
                   &Self::set_allowActivationOnStandalone)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                       "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (TovraUpgradable) "
                       "-> forceModuleActive");
        c.Property("forceModuleActive", &Self::get_forceModuleActive, &Self::set_forceModuleActive);
        c.VirtualMethod("UpdateModule", &Self::UpdateModule);
        c.VirtualMethod("IsModuleSupported", &Self::IsModuleSupported);
        c.VirtualMethod("ShouldActivateModule", &Self::ShouldActivateModule);
        c.VirtualMethod("Process", &Self::Process);
        c.VirtualMethod("DeactivateModule", &Self::DeactivateModule);
        c.VirtualMethod("ToString", &Self::ToString);
        c.Method("FakeTouches", &Self::FakeTouches);
    }

private:
    static bool UseFakeInput() { return !Input::get_touchSupported(); }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::TouchInputModule);
