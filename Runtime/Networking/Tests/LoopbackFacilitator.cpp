#include "Runtime/Networking/Tests/LoopbackFacilitator.h"

#include "Kits/NetKit/NatPunchthroughClient.h"

namespace network_test
{

void LoopbackFacilitator::Pump()
{
    netkit::Peer& peer = m_Peer.Peer();
    while (netkit::Packet* packet = peer.Receive())
    {
        switch (packet->length > 0 ? packet->data[0] : 0)
        {
        case netkit::kMessageNewIncomingConnection:
            m_Known[packet->guid.g] = packet->systemAddress;
            break;
        case netkit::kMessageDisconnectionNotification:
        case netkit::kMessageConnectionLost:
            m_Known.erase(packet->guid.g);
            break;
        case netkit::kMessageNATPunchthroughRequest:
            Meet(*packet);
            break;
        default:
            break;
        }
        peer.DeallocatePacket(packet);
    }
}

void LoopbackFacilitator::Meet(const netkit::Packet& request)
{
    ++requests;
    netkit::Peer& peer = m_Peer.Peer();
    netkit::PeerGUID target;
    if (!netkit::ReadNATPunchthroughRequest(request.data, request.length, target)) return;
    const auto found = m_Known.find(target.g);
    netkit::BitStream reply;
    if (found == m_Known.end())
    {
        reply.Write(uint8_t(netkit::kMessageNATTargetNotConnected));
        reply.Write(target.g);
        peer.Send(reply, netkit::kHighPriority, netkit::kReliableOrdered, 0, request.systemAddress, false);
        return;
    }
    const uint64_t token = m_NextToken++;
    netkit::NATConnectAt toTarget{token, request.guid, request.systemAddress, false};
    netkit::BitStream go;
    netkit::WriteNATConnectAt(go, toTarget);
    if (targetUnreachable ||
        !peer.Send(go, netkit::kHighPriority, netkit::kReliableOrdered, 0, found->second, false))
    {
        reply.Write(uint8_t(netkit::kMessageNATTargetConnectionLost));
        reply.Write(target.g);
        peer.Send(reply, netkit::kHighPriority, netkit::kReliableOrdered, 0, request.systemAddress, false);
        return;
    }
    netkit::NATConnectAt toRequester{token, target, found->second, true};
    netkit::WriteNATConnectAt(reply, toRequester);
    peer.Send(reply, netkit::kHighPriority, netkit::kReliableOrdered, 0, request.systemAddress, false);
}

} // namespace network_test
