#pragma once
// The immediate-mode GUI's input event: a handle on a native event; the engine reuses one master
// event for every GUI pass and makes it current before GUI code runs.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Event : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;
    static Event* s_Current;
    static Event* s_MasterEvent;

    void ctor(int32_t displayIndex);
    void Finalize();

    int32_t get_rawType();
    int32_t get_type();
    int32_t GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    int32_t get_modifiers();
    char16_t get_character();
    qorvax::String* get_commandName();
    int32_t get_keyCode();
    void set_displayIndex(int32_t value);
    void Use();
    bool get_isKeyEvent();
    bool get_isMouseEvent();
    // Takes the oldest queued GUI event into outEvent; false, with outEvent unchanged, when none.
    static bool PopEvent(Event* outEvent);

    static Event* get_current();
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    bool Equals(qorvax::Object* other) override;
    int32_t GetHashCode() override;
    qorvax::String* ToString() override;

    QORVAX_CLASS(Event, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Event")
    {
        c.Sealed();
        c.Field("m_Ptr", &Event::m_Ptr, qorvax::kFieldPrivate);
        c.StaticField("s_Current", &Event::s_Current, qorvax::kFieldPrivate);
        c.StaticField("s_MasterEvent", &Event::s_MasterEvent, qorvax::kFieldPrivate);
        c.Constructor(&Event::ctor);
        c.Finalizer(&Event::Finalize);
        c.Property("rawType", &Event::get_rawType);
        c.Property("type", &Event::get_type);
        c.Method("GetTypeForControl", &Event::GetTypeForControl);
        c.Property("mousePosition", &Event::get_mousePosition);
        c.Property("modifiers", &Event::get_modifiers);
        c.Property("character", &Event::get_character);
        c.Property("commandName", &Event::get_commandName);
        c.Property("keyCode", &Event::get_keyCode);
        c.Method("set_displayIndex", &Event::set_displayIndex);
        c.Method("Use", &Event::Use);
        c.Property("isKeyEvent", &Event::get_isKeyEvent);
        c.Property("isMouseEvent", &Event::get_isMouseEvent);
        c.Method("PopEvent", &Event::PopEvent);
        c.Property("current", &Event::get_current);
        c.Method("Internal_MakeMasterEventCurrent", &Event::Internal_MakeMasterEventCurrent);
        c.VirtualMethod("Equals", &Event::Equals);
        c.VirtualMethod("GetHashCode", &Event::GetHashCode);
        c.VirtualMethod("ToString", &Event::ToString);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Event);
