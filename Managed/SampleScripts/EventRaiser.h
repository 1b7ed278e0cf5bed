#pragma once
// A sample script with a stored event: its persistent listeners, one per listener mode and a few
// that must not run, come from the level's data and aim at EventListener scripts. In Start it
// destroys the listener its field `doomed` names, adds a run-time listener of its own and raises
// the event twice (1.5, then 3).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/EventListener.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
// Stored fields hold events of a concrete class: generic instances are not serialized.
class SampleValueEvent : public TovraEngine::Events::PersistentEvent<float>
{
    QORVAX_CLASS(SampleValueEvent, TovraEngine::Events::PersistentEvent<float>, "SampleScripts.dll",
                 "SampleScripts", "SampleValueEvent")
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
        ScriptLog("EventRaiser", "destroying the listener of %s",
                  qorvax::StringToUTF8(doomed->get_gameObject()->get_name()).c_str());
        TovraEngine::Object::DestroyImmediate(doomed);
        onValue->AddListener(
            TovraEngine::Events::NewEventCallback<float>(this, GetClass()->GetMethod("OnRuntime")));
        for (float value : {1.5f, 3.0f})
        {
            ScriptLog("EventRaiser", "raising %g", double(value));
            onValue->Invoke(value);
        }
        ScriptLog("EventRaiser", "done");
    }

    void OnRuntime(float value) { ScriptLog("EventRaiser", "run-time listener(%g)", double(value)); }

    QORVAX_CLASS(EventRaiser, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "EventRaiser")
    {
        c.Field("onValue", &EventRaiser::onValue);
        c.Field("doomed", &EventRaiser::doomed);
        c.Method("Start", &EventRaiser::Start);
        c.Method("OnRuntime", &EventRaiser::OnRuntime);
    }
};
} // namespace SampleScripts
