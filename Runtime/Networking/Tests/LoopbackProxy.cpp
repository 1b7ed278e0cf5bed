#include "Runtime/Networking/Tests/LoopbackProxy.h"

#include "Kits/NetKit/Identifiers.h"

namespace network_test
{

namespace
{
const uint8_t kProxyClientInit = 132;
const uint8_t kStateMarker = 133;
const uint8_t kRelayHeader = 134;
const uint8_t kRelayed = 135;
const uint8_t kServerInit = 136;
const uint8_t kClientInit = 131;

void WriteInvertedAddress(netkit::BitStream& stream, const netkit::SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
    stream.Write(address.port);
}

bool ReadInvertedAddress(netkit::BitStream& stream, netkit::SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&inverted), 32) || !stream.Read(port)) return false;
    address = netkit::SystemAddress(~inverted, port);
    return true;
}
} // namespace

void LoopbackProxy::Send(const netkit::BitStream& stream, const netkit::SystemAddress& target)
{
    m_Peer.Peer().Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, target, false);
}

void LoopbackProxy::Pump()
{
    netkit::Peer& peer = m_Peer.Peer();
    while (netkit::Packet* packet = peer.Receive())
    {
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const auto client = m_Clients.find(Key(packet->systemAddress));
        if (identifier == kServerInit)
        {
            m_Servers.insert(Key(packet->systemAddress));
            netkit::BitStream reply;
            reply.Write(kServerInit);
            reply.Write(version);
            reply.Write(relayPort);
            Send(reply, packet->systemAddress);
        }
        else if (identifier == kProxyClientInit)
            ClientInit(*packet);
        else if (identifier == kRelayHeader)
            ToClient(*packet);
        else if (client != m_Clients.end())
        {
            const uint8_t* message = packet->data;
            uint32_t length = packet->length;
            if (identifier == kStateMarker && length > 1) ++message, --length;
            if (identifier == netkit::kMessageDisconnectionNotification ||
                identifier == netkit::kMessageConnectionLost)
            {
                const uint8_t gone = netkit::kMessageDisconnectionNotification;
                ToServer(client->second.first, &gone, 1);
                m_Clients.erase(client);
            }
            else if (identifier == netkit::kMessageRPC || identifier == netkit::kMessageTimestamp ||
                     identifier >= kClientInit - 4) // the engine's messages from 127 on
                ToServer(client->second.first, message, length);
        }
        peer.DeallocatePacket(packet);
    }
}

void LoopbackProxy::ClientInit(const netkit::Packet& packet)
{
    netkit::BitStream stream(packet.data + 1, packet.length - 1, false);
    int32_t one = 0;
    netkit::SystemAddress server;
    bool hasPassword = false;
    if (!stream.Read(one) || !ReadInvertedAddress(stream, server) || !stream.ReadBit(hasPassword)) return;
    if (m_Servers.count(Key(server)) == 0) return;
    m_Clients[Key(packet.systemAddress)] = {packet.systemAddress, server};
    netkit::BitStream init;
    init.Write(kClientInit);
    init.Write(version);
    init.Write(int32_t(1)); // the client's network protocol version
    ToServer(packet.systemAddress, init.GetData(), init.GetNumberOfBytesUsed());
}

void LoopbackProxy::ToServer(const netkit::SystemAddress& client, const uint8_t* message, uint32_t length)
{
    const auto found = m_Clients.find(Key(client));
    const netkit::SystemAddress server =
        found != m_Clients.end() ? found->second.second : netkit::SystemAddress();
    netkit::BitStream relayed;
    relayed.Write(kRelayed);
    WriteInvertedAddress(relayed, client);
    relayed.WriteBits(message, length * 8);
    Send(relayed, server);
}

void LoopbackProxy::ToClient(const netkit::Packet& packet)
{
    netkit::BitStream stream(packet.data + 1, packet.length - 1, false);
    netkit::SystemAddress client;
    if (!ReadInvertedAddress(stream, client) || packet.length <= 7) return;
    const auto found = m_Clients.find(Key(client));
    if (found == m_Clients.end()) return;
    netkit::BitStream message;
    message.WriteBits(packet.data + 7, (packet.length - 7) * 8);
    Send(message, found->second.first);
}

} // namespace network_test
