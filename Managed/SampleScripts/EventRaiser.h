#pragma once
// A sample script with a stored event: its persistent listeners, one per listener mode and a few
// that must not run, come from the level's data and aim at EventListener scripts. In Start it
// destroys the listener its field `doomed` names, adds a run-time listener of its own and raises
// the event twice (1.5, then 3).
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/EventListener.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
// Stored fields hold events of a concrete class: generic instances are not serialized.
class SampleValueEvent : public TovraEngine::Events::PersistentEvent<float>
{
    QORVAX_CLASS(SampleValueEvent, TovraEngine::Events::PersistentEvent<float>, "SampleScripts.dll", "SampleScripts",
                 "SampleValueEvent")
    {
        c.Serializable();
    }
};

class EventRaiser : public TovraEngine::QorvaxBehaviour
{
public:
    SampleValueEvent* onValue;
    EventListener* doomed;

    void Start()
    {
        Log("destroying the listener of " + qorvax::StringToUTF8(doomed->get_gameObject()->get_name()));
        TovraEngine::Object::DestroyImmediate(doomed);
        onValue->AddListener(TovraEngine::Events::NewEventCallback<float>(this, GetClass()->GetMethod("OnRuntime")));
        for (float value : {1.5f, 3.0f})
        {
            Log("raising " + Number(value));
            onValue->Invoke(value);
        }
        Log("done");
    }

    void OnRuntime(float value) { Log("run-time listener(" + Number(value) + ")"); }

    QORVAX_CLASS(EventRaiser, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "EventRaiser")
    {
        c.Field("onValue", &EventRaiser::onValue);
        c.Field("doomed", &EventRaiser::doomed);
        c.Method("Start", &EventRaiser::Start);
        c.Method("OnRuntime", &EventRaiser::OnRuntime);
    }

private:
    static void Log(const std::string& text)
    {
        TovraEngine::Debug::Log(qorvax::StringNew(("EventRaiser: " + text).c_str()));
    }
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    }
};
} // namespace SampleScripts
