#pragma once
// The mobile-services plug-in's manager: one, on an object of its own that survives scene loads;
// its start-up and the named events the screens send have no effect on this platform beyond the
// plug-in's record.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class MobileServicesManager : public TovraEngine::QorvaxBehaviour
{
public:
    // Made on first request and again after its object was destroyed; it starts a frame later.
    static MobileServicesManager* get_Instance();
    void Start();
    void SendEvent(qorvax::String* name);
    void SendEvent(qorvax::String* name, qorvax::String* value);

    QORVAX_CLASS(MobileServicesManager, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "MobileServicesManager")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Property("Instance", &MobileServicesManager::get_Instance);
        c.Method("Start", &MobileServicesManager::Start);
        c.Method("SendEvent", static_cast<void (MobileServicesManager::*)(qorvax::String*)>(&MobileServicesManager::SendEvent));
        c.Method("SendEvent", static_cast<void (MobileServicesManager::*)(qorvax::String*, qorvax::String*)>(
                                  &MobileServicesManager::SendEvent));
    }

private:
    static inline MobileServicesManager* s_Instance = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MobileServicesManager);
