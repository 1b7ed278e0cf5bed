#include "Managed/TovraEngine/Event.h"

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine
{
namespace
{
constexpr int32_t kKeyDown = 4, kKeyUp = 5, kFirstCommand = 13, kLastCommand = 14;
// The one modifier bit that equality ignores.
constexpr int32_t kIgnoredModifier = 0x20;
} // namespace

Event* Event::s_Current = nullptr;
Event* Event::s_MasterEvent = nullptr;

void Event::ctor(int32_t displayIndex)
{
    static qorvax::InternalCall<void(Event*, int32_t)> s_Call("TovraEngine.Event::Init(System.Int32)");
    s_Call(this, displayIndex);
}

void Event::Finalize()
{
    static qorvax::InternalCall<void(Event*)> s_Call("TovraEngine.Event::Cleanup()");
    s_Call(this);
}

int32_t Event::get_rawType()
{
    static qorvax::InternalCall<int32_t(Event*)> s_Call("TovraEngine.Event::get_rawType()");
    return s_Call(this);
}

int32_t Event::get_type()
{
    static qorvax::InternalCall<int32_t(Event*)> s_Call("TovraEngine.Event::get_type()");
    return s_Call(this);
}

int32_t Event::GetTypeForControl(int32_t controlID)
{
    static qorvax::InternalCall<int32_t(Event*, int32_t)> s_Call(
        "TovraEngine.Event::GetTypeForControl(System.Int32)");
    return s_Call(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    static qorvax::InternalCall<void(Event*, Vector2*)> s_Call(
        "TovraEngine.Event::Internal_GetMousePosition(TovraEngine.Vector2&)");
    Vector2 position{0.0f, 0.0f};
    s_Call(this, &position);
    return position;
}

int32_t Event::get_modifiers()
{
    static qorvax::InternalCall<int32_t(Event*)> s_Call("TovraEngine.Event::get_modifiers()");
    return s_Call(this);
}

char16_t Event::get_character()
{
    static qorvax::InternalCall<char16_t(Event*)> s_Call("TovraEngine.Event::get_character()");
    return s_Call(this);
}

qorvax::String* Event::get_commandName()
{
    static qorvax::InternalCall<qorvax::String*(Event*)> s_Call("TovraEngine.Event::get_commandName()");
    return s_Call(this);
}

int32_t Event::get_keyCode()
{
    static qorvax::InternalCall<int32_t(Event*)> s_Call("TovraEngine.Event::get_keyCode()");
    return s_Call(this);
}

void Event::set_displayIndex(int32_t value)
{
    static qorvax::InternalCall<void(Event*, int32_t)> s_Call("TovraEngine.Event::set_displayIndex(System.Int32)");
    s_Call(this, value);
}

void Event::Use()
{
    static qorvax::InternalCall<void(Event*)> s_Call("TovraEngine.Event::Use()");
    s_Call(this);
}

bool Event::get_isKeyEvent()
{
    const int32_t kind = get_type();
    return kind == kKeyDown || kind == kKeyUp;
}

bool Event::get_isMouseEvent()
{
    const int32_t kind = get_type();
    return kind >= 0 && kind < kKeyDown;
}

bool Event::PopEvent(Event* outEvent)
{
    static qorvax::InternalCall<bool(Event*)> s_Call("TovraEngine.Event::PopEvent(TovraEngine.Event)");
    return s_Call(outEvent);
}

Event* Event::get_current()
{
    return s_Current;
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    static qorvax::InternalCall<void(intptr_t)> s_SetNativeEvent(
        "TovraEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    if (s_MasterEvent == nullptr) s_MasterEvent = qorvax::New<Event>(displayIndex);
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    s_SetNativeEvent(s_MasterEvent->m_Ptr.value);
}

bool Event::Equals(qorvax::Object* other)
{
    if (other == nullptr) return false;
    if (other == this) return true;
    if (other->GetClass() != GetClass()) return false;
    auto* event = static_cast<Event*>(other);
    if (get_type() != event->get_type()) return false;
    if ((get_modifiers() & ~kIgnoredModifier) != (event->get_modifiers() & ~kIgnoredModifier)) return false;
    if (get_isKeyEvent()) return get_keyCode() == event->get_keyCode();
    if (get_isMouseEvent()) return Vector2::op_Equality(get_mousePosition(), event->get_mousePosition());
    return false;
}

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKeyEvent()) hash = get_keyCode();
    if (get_isMouseEvent()) hash = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(hash) * 37u) | get_modifiers();
}

qorvax::String* Event::ToString()
{
    const int32_t kind = get_type();
    if (get_isKeyEvent())
    {
        const char16_t character = get_character();
        if (character == 0)
            return ApiString::Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}",
                                     {qorvax::BoxValue(kind), qorvax::BoxValue(get_modifiers()),
                                      qorvax::BoxValue(get_keyCode())});
        return qorvax::StringNew("Event:" + std::to_string(kind) + "   Character:" + std::to_string(int(character)) +
                                 "   Modifiers:" + std::to_string(get_modifiers()) +
                                 "   KeyCode:" + std::to_string(get_keyCode()));
    }
    if (get_isMouseEvent())
        return ApiString::Format("Event: {0}   Position: {1} Modifiers: {2}",
                                 {qorvax::BoxValue(kind), qorvax::BoxValue(get_mousePosition()),
                                  qorvax::BoxValue(get_modifiers())});
    if (kind == kFirstCommand || kind == kLastCommand)
        return ApiString::Format("Event: {0}  \"{1}\"", {qorvax::BoxValue(kind), get_commandName()});
    return qorvax::StringNew(std::to_string(kind));
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Event);
