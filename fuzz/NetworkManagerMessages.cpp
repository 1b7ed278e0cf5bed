// What a network manager reads from peers: any packet from any sender, dispatched by a server (its
// peer running on 127.0.0.1, behind a proxy and with NAT punch-through, both at the second sender)
// and by a client that has reached its server. Every read stays inside the packet and no message
// makes either side hold more than the packets gave it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "fuzz/FuzzObjectModel.h"

namespace network_manager_messages_fuzz
{
int Silence(int, const char*, va_list)
{
    return 0;
}

netkit::SystemAddress Sender(uint8_t selector)
{
    // Two systems: the client's server and someone else.
    return netkit::SystemAddress(0x0100007fu, uint16_t(selector & 1 ? 4001 : 4000));
}

NetworkManager& Manager(bool server)
{
    static NetworkManager* managers[2] = {};
    NetworkManager*& manager = managers[server ? 1 : 0];
    if (manager == nullptr)
    {
        manager = new NetworkManager(kMemBaseObject);
        manager->SetBindAddress("127.0.0.1");
        manager->SetFacilitatorAddress(Sender(1));
        if (server && !manager->InitializeServer(8, 0, "", true)) std::abort();
        // Set once the server runs, so that it does not connect to the proxy.
        manager->SetProxyAddress(Sender(1));
        manager->SetUseProxy(server);
    }
    if (!server && !manager->IsClient())
    {
        // The client's server accepts the connection and hands out a player ID.
        const uint8_t accepted[] = {14};
        auto packet = netkit::Packet::Make(accepted, 1, Sender(0), netkit::PeerGUID{1});
        manager->ProcessPacket(*packet);
        const uint8_t setPlayerID[] = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 2};
        packet = netkit::Packet::Make(setPlayerID, sizeof(setPlayerID), Sender(0), netkit::PeerGUID{1});
        manager->ProcessPacket(*packet);
        if (!manager->IsClient()) std::abort();
    }
    return *manager;
}
} // namespace network_manager_messages_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace network_manager_messages_fuzz;
    StartObjectModelOnce();
    SetConsoleCallback(&Silence);
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    NetworkManager& manager = Manager((selector & 2) != 0);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), Sender(selector), netkit::PeerGUID{selector});
    manager.ProcessPacket(*packet);

    // Each of the two senders is at most one direct player of the server (the proxy brings any
    // number of its own); a client knows its server alone and holds no more batches than the message
    // that gave them.
    int direct = 0;
    for (const NetworkPlayerRecord& player : manager.GetPlayerList())
        direct += player.proxied ? 0 : 1;
    if (direct > (manager.IsServer() ? 2 : 1)) std::abort();
    if (manager.IsServer() && manager.GetPlayerCount() > 64) manager.Disconnect(0, false);
    if (manager.IsServer() && !manager.GetPeer()->IsActive() && !manager.InitializeServer(8, 0, "", true))
        std::abort();
    if (!manager.IsServer() && manager.GetViewIDAllocator().GetFreeRanges().size() > size / 4 + 1) std::abort();
    return 0;
}
