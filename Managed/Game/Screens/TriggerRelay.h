#pragma once
// Forwards its collider's trigger messages to one callback with a phase code: 0 enter, 1 stay,
// 2 exit. Without a callback the messages are ignored.
#include "Kits/Qorvax/Action.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
class TriggerRelay : public TovraEngine::QorvaxBehaviour
{
public:
    using Callback = qorvax::Action<TovraEngine::Collider*, int32_t>;
    static constexpr int32_t kPhaseEnter = 0;
    static constexpr int32_t kPhaseStay = 1;
    static constexpr int32_t kPhaseExit = 2;

    Callback* callback;

    void OnTriggerEnter(TovraEngine::Collider* other) { Relay(other, kPhaseEnter); }
    void OnTriggerStay(TovraEngine::Collider* other) { Relay(other, kPhaseStay); }
    void OnTriggerExit(TovraEngine::Collider* other) { Relay(other, kPhaseExit); }
    void set_Callback(Callback* value) { callback = value; }
    Callback* get_Callback() { return callback; }

    QORVAX_CLASS(TriggerRelay, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TriggerRelay")
    {
        c.Field("callback", &TriggerRelay::callback, qorvax::kFieldPrivate);
        c.Method("OnTriggerEnter", &TriggerRelay::OnTriggerEnter);
        c.Method("OnTriggerStay", &TriggerRelay::OnTriggerStay);
        c.Method("OnTriggerExit", &TriggerRelay::OnTriggerExit);
        c.Property("Callback", &TriggerRelay::get_Callback, &TriggerRelay::set_Callback);
    }

private:
    void Relay(TovraEngine::Collider* other, int32_t phase)
    {
        if (callback != nullptr)
            callback->Invoke(other, phase);
    }
};
} // namespace Game
