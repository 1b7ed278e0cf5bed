#pragma once
// A sample script of the game's "Lobby" scene: once the progress service has loaded the saved
// parts it adds its stored currency and second-counter amounts to the player's data, saves the
// player slot and logs both balances; the lobby's item screen is built after the load's wait.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class LobbyGrant : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t currency;
    int32_t secondCounter;
    bool granted;

    void Update();

    QORVAX_CLASS(LobbyGrant, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "LobbyGrant")
    {
        c.Field("currency", &LobbyGrant::currency);
        c.Field("secondCounter", &LobbyGrant::secondCounter);
        c.Field("granted", &LobbyGrant::granted, qorvax::kFieldPrivate);
        c.Method("Update", &LobbyGrant::Update);
    }
};
} // namespace SampleScripts
