#include "Runtime/Networking/Tests/ScriptedPeer.h"

#include <gtest/gtest.h>

#include "Kits/NetKit/Clock.h"

namespace network_test
{

ScriptedPeer::ScriptedPeer(uint32_t maxConnections) : m_Peer(netkit::CreatePeer())
{
    netkit::SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    EXPECT_TRUE(m_Peer->Startup(maxConnections, 2, socket));
}

ScriptedPeer::~ScriptedPeer()
{
    netkit::DestroyPeer(m_Peer);
}

bool ScriptedPeer::ConnectTo(uint16_t port, const std::string& password)
{
    if (!m_Peer->Connect("127.0.0.1", port, password.data(), int(password.size()))) return false;
    ReceivedPacket accepted;
    if (!WaitFor(netkit::kMessageConnectionRequestAccepted, accepted)) return false;
    m_Remote = accepted.sender;
    return true;
}

bool ScriptedPeer::SendRPC(const char* name, const netkit::BitStream& parameters, const uint64_t* timestamp)
{
    return m_Peer->RPC(name, &parameters, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_Remote, false,
                       timestamp);
}

bool ScriptedPeer::WaitFor(uint8_t identifier, ReceivedPacket& packet, uint32_t milliseconds)
{
    return WaitForPacket([identifier](const netkit::Packet& received)
                         { return received.length > 0 && received.data[0] == identifier; },
                         packet, milliseconds);
}

bool ScriptedPeer::WaitForRPC(netkit::RPCFrame& frame, std::vector<uint8_t>& parameters, uint32_t milliseconds)
{
    ReceivedPacket packet;
    const auto isRPC = [](const netkit::Packet& received)
    {
        if (received.length == 0) return false;
        const uint32_t at = received.data[0] == netkit::kMessageTimestamp ? netkit::kTimestampPrefixSize : 0;
        return received.length > at && received.data[at] == netkit::kMessageRPC;
    };
    if (!WaitForPacket(isRPC, packet, milliseconds)) return false;
    std::string error;
    if (!netkit::ReadRPCFrame(packet.bytes.data(), uint32_t(packet.bytes.size()), frame, error)) return false;
    parameters.assign(frame.parameters, frame.parameters + (frame.parameterBits + 7) / 8);
    // The frame points into the packet, which goes with this call.
    frame.parameters = nullptr;
    return true;
}

bool ScriptedPeer::WaitForPacket(const std::function<bool(const netkit::Packet&)>& wanted, ReceivedPacket& packet,
                                 uint32_t milliseconds)
{
    const uint64_t deadline = netkit::GetTimeMS() + milliseconds;
    for (;;)
    {
        if (m_Pump) m_Pump();
        while (netkit::Packet* received = m_Peer->Receive())
        {
            const uint8_t first = received->length > 0 ? received->data[0] : 0;
            if (first == netkit::kMessageNewIncomingConnection) m_Remote = received->systemAddress;
            if (!wanted(*received))
            {
                m_Skipped.push_back(first);
                m_Peer->DeallocatePacket(received);
                continue;
            }
            packet.identifier = first;
            packet.bytes.assign(received->data, received->data + received->length);
            packet.sender = received->systemAddress;
            m_Peer->DeallocatePacket(received);
            return true;
        }
        if (netkit::GetTimeMS() >= deadline) return false;
        netkit::SleepMilliseconds(1);
    }
}

bool ScriptedPeer::Send(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& target)
{
    return m_Peer->Send(bytes.data(), uint32_t(bytes.size()), netkit::kHighPriority, netkit::kReliableOrdered, 0,
                        target, false);
}

} // namespace network_test
