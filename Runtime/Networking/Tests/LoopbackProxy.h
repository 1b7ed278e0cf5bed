#pragma once
// A proxy server for the tests, on 127.0.0.1: servers ask it for a relay port (136); clients name
// the server they want (132) and from then on everything they send reaches that server relayed
// (135, behind the client's address), and what the server sends behind a relay header (134)
// reaches the client.
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Networking/Tests/ScriptedPeer.h"

namespace network_test
{

class LoopbackProxy
{
public:
    LoopbackProxy() : m_Peer(8) {}
    netkit::SystemAddress Address() const { return m_Peer.Address(); }
    void Pump();

    // What the proxy answers a server's request with (0: no port free).
    int32_t version = 3;
    uint16_t relayPort = 40123;

private:
    static uint64_t Key(const netkit::SystemAddress& address)
    {
        return uint64_t(address.binaryAddress) << 16 | address.port;
    }
    void ClientInit(const netkit::Packet& packet);
    void ToClient(const netkit::Packet& packet);
    void ToServer(const netkit::SystemAddress& client, const uint8_t* message, uint32_t length);
    void Send(const netkit::BitStream& stream, const netkit::SystemAddress& target);

    ScriptedPeer m_Peer;
    std::set<uint64_t> m_Servers;
    std::map<uint64_t, std::pair<netkit::SystemAddress, netkit::SystemAddress>> m_Clients; // client, server
};

} // namespace network_test
