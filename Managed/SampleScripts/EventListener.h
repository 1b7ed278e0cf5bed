#pragma once
// A sample script that the EventRaiser's stored listeners name: one method per listener mode and
// one declared on its base class. Each call is logged with the game object's name and the argument.
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
class EventListenerBase : public TovraEngine::QorvaxBehaviour
{
public:
    void OnBaseNamed() { Heard("OnBaseNamed()"); }

    QORVAX_CLASS(EventListenerBase, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "EventListenerBase")
    {
        c.Method("OnBaseNamed", &EventListenerBase::OnBaseNamed);
    }

protected:
    void Heard(const std::string& call)
    {
        ScriptLog("EventListener " + qorvax::StringToUTF8(get_gameObject()->get_name()), "%s", call.c_str());
    }
};

class EventListener : public EventListenerBase
{
public:
    void OnRaised(float value) { Heard("OnRaised(" + Number(value) + ")"); }
    void OnPing() { Heard("OnPing()"); }
    void OnObject(TovraEngine::GameObject* object)
    {
        Heard("OnObject(" +
              (object != nullptr ? qorvax::StringToUTF8(object->get_name()) : std::string("null")) + ")");
    }
    void OnTransform(TovraEngine::Transform* transform)
    {
        Heard(transform != nullptr ? "OnTransform(a transform)" : "OnTransform(null)");
    }
    void OnCount(int32_t count) { Heard("OnCount(" + std::to_string(count) + ")"); }
    void OnStoredFloat(float value) { Heard("OnStoredFloat(" + Number(value) + ")"); }
    void OnText(qorvax::String* text)
    {
        Heard("OnText(" + (text != nullptr ? qorvax::StringToUTF8(text) : "null") + ")");
    }
    void OnFlag(bool flag) { Heard(flag ? "OnFlag(true)" : "OnFlag(false)"); }

    QORVAX_CLASS(EventListener, EventListenerBase, "SampleScripts.dll", "SampleScripts", "EventListener")
    {
        c.Method("OnRaised", &EventListener::OnRaised);
        c.Method("OnPing", &EventListener::OnPing);
        c.Method("OnObject", &EventListener::OnObject);
        c.Method("OnTransform", &EventListener::OnTransform);
        c.Method("OnCount", &EventListener::OnCount);
        c.Method("OnStoredFloat", &EventListener::OnStoredFloat);
        c.Method("OnText", &EventListener::OnText);
        c.Method("OnFlag", &EventListener::OnFlag);
    }

private:
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    }
};
} // namespace SampleScripts
