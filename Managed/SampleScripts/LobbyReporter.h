#pragma once
// A sample script of the game's "Lobby" scene: once the progress service has loaded the saved
// parts it adds its stored currency and second-counter amounts to the player's data, saves the
// player slot and logs both balances; once the lobby is awake it listens to the lobby's drag input
// after the lobby itself and logs each non-zero drag with the frame's time and the preview's angle
// the drag left.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace SampleScripts
{
class LobbyReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t currency;
    int32_t secondCounter;
    bool granted;
    bool listening;

    void Update();
    void OnDrag(TovraEngine::Vector3 delta);

    QORVAX_CLASS(LobbyReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "LobbyReporter")
    {
        c.Field("currency", &LobbyReporter::currency);
        c.Field("secondCounter", &LobbyReporter::secondCounter);
        c.Field("granted", &LobbyReporter::granted, qorvax::kFieldPrivate);
        c.Field("listening", &LobbyReporter::listening, qorvax::kFieldPrivate);
        c.Method("Update", &LobbyReporter::Update);
        c.Method("OnDrag", &LobbyReporter::OnDrag);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::LobbyReporter);
