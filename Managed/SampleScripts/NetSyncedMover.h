#pragma once
// A sample script for a networked object: its network view observes it, and each state round it
// serializes its local position, its health and its name through the view's bit stream, in both
// directions (the owner writes them, the other peers read them).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Networking.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
class NetSyncedMover : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t health;
    qorvax::String* playerName;

    void OnSerializeNetworkView(TovraEngine::BitStream* stream, TovraEngine::NetworkMessageInfo)
    {
        TovraEngine::Transform* transform = get_transform();
        TovraEngine::Vector3 position = transform->get_localPosition();
        stream->Serialize(position);
        stream->Serialize(health);
        stream->Serialize(playerName);
        if (stream->get_isReading()) transform->set_localPosition(position);
    }

    QORVAX_CLASS(NetSyncedMover, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "NetSyncedMover")
    {
        c.Field("health", &NetSyncedMover::health);
        c.Field("playerName", &NetSyncedMover::playerName);
        c.Method("OnSerializeNetworkView", &NetSyncedMover::OnSerializeNetworkView);
    }
};
} // namespace SampleScripts
