#pragma once
// Peers on the loopback address for the kit's tests, and bounded waits for their packets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/Peer.h"

namespace netkit_test
{

struct PeerDeleter
{
    void operator()(netkit::Peer* peer) const { netkit::DestroyPeer(peer); }
};
typedef std::unique_ptr<netkit::Peer, PeerDeleter> PeerPointer;

struct PacketDeleter
{
    netkit::Peer* peer;
    void operator()(netkit::Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<netkit::Packet, PacketDeleter> PacketPointer;

// A started peer on 127.0.0.1 and a port of the system's choice.
inline PeerPointer StartPeer(uint32_t maxConnections)
{
    PeerPointer peer(netkit::CreatePeer());
    netkit::SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    EXPECT_TRUE(peer->Startup(maxConnections, 2, socket));
    return peer;
}

// The next packet, waiting at most `milliseconds`.
inline PacketPointer Next(netkit::Peer& peer, uint32_t milliseconds = 5000)
{
    const uint64_t deadline = netkit::GetTimeMS() + milliseconds;
    for (;;)
    {
        if (netkit::Packet* packet = peer.Receive()) return PacketPointer(packet, PacketDeleter{&peer});
        if (netkit::GetTimeMS() >= deadline) return PacketPointer(nullptr, PacketDeleter{&peer});
        netkit::SleepMilliseconds(1);
    }
}

// The first packet whose identifier is `identifier`; the identifiers of those before it go to
// `skipped`.
inline PacketPointer NextWith(netkit::Peer& peer, uint8_t identifier, std::vector<uint8_t>* skipped = nullptr,
                              uint32_t milliseconds = 5000)
{
    const uint64_t deadline = netkit::GetTimeMS() + milliseconds;
    while (netkit::GetTimeMS() < deadline)
    {
        PacketPointer packet = Next(peer, uint32_t(deadline - netkit::GetTimeMS()));
        if (!packet) break;
        if (packet->data[0] == identifier) return packet;
        if (skipped != nullptr) skipped->push_back(packet->data[0]);
    }
    return PacketPointer(nullptr, PacketDeleter{&peer});
}

// Connects `client` to `server` and waits for both sides' events.
inline bool ConnectPair(netkit::Peer& client, netkit::Peer& server, const char* password = nullptr,
                        int passwordLength = 0)
{
    const netkit::SystemAddress address = server.GetInternalID();
    if (!client.Connect("127.0.0.1", address.port, password, passwordLength)) return false;
    PacketPointer accepted = NextWith(client, netkit::kMessageConnectionRequestAccepted);
    PacketPointer incoming = NextWith(server, netkit::kMessageNewIncomingConnection);
    return accepted && incoming;
}

} // namespace netkit_test
