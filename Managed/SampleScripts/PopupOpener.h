#pragma once
// A sample script of the game's "Main" scene: in Start it opens a two-button popup over the menu
// with its stored title and message; each button's callback plays the click, as the game's button
// listeners do first, and logs which button ran it at which of its updates (counted from 1).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class PopupOpener : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::String* title;
    qorvax::String* message;
    int32_t updates;

    void Start();
    void Update() { ++updates; }
    void Confirmed();
    void Refused();

    QORVAX_CLASS(PopupOpener, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "PopupOpener")
    {
        c.Field("title", &PopupOpener::title);
        c.Field("message", &PopupOpener::message);
        c.Field("updates", &PopupOpener::updates, qorvax::kFieldPrivate);
        c.Method("Start", &PopupOpener::Start);
        c.Method("Update", &PopupOpener::Update);
        c.Method("Confirmed", &PopupOpener::Confirmed);
        c.Method("Refused", &PopupOpener::Refused);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::PopupOpener);
