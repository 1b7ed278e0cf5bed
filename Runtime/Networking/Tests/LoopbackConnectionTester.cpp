#include "Runtime/Networking/Tests/LoopbackConnectionTester.h"

#include "Kits/NetKit/NatTestClient.h"

namespace network_test
{

namespace
{
const uint8_t kPortTestRequest = 253;
const uint8_t kPortBlocked = 254;
const uint8_t kNATTypeReport = 108;
} // namespace

void LoopbackConnectionTester::Pump()
{
    netkit::Peer& peer = m_Peer.Peer();
    while (netkit::Packet* packet = peer.Receive())
    {
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        uint16_t port = 0;
        if (identifier == netkit::kMessageNATTypeTest &&
            netkit::ReadNATTypeTest(packet->data, packet->length, port))
        {
            ++natTests;
            if (!silent)
            {
                const uint8_t report[2] = {kNATTypeReport, natType};
                peer.Send(report, 2, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                          packet->systemAddress, false);
            }
        }
        else if (identifier == kPortTestRequest && packet->length == 5)
        {
            netkit::BitStream stream(packet->data + 1, 4, false);
            int32_t requested = 0;
            stream.Read(requested);
            const uint8_t blocked = kPortBlocked;
            const bool reaching = !silent && requested > 0 && requested <= 65535 &&
                                  peer.Connect("127.0.0.1", uint16_t(requested), nullptr, 0, 2, 200);
            if (reaching)
                m_PortTests[uint16_t(requested)] = packet->systemAddress;
            else if (!silent)
                peer.Send(&blocked, 1, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                          packet->systemAddress, false);
        }
        else if (identifier == netkit::kMessageConnectionAttemptFailed)
        {
            const auto found = m_PortTests.find(packet->systemAddress.port);
            if (found != m_PortTests.end())
            {
                const uint8_t blocked = kPortBlocked;
                peer.Send(&blocked, 1, netkit::kHighPriority, netkit::kReliableOrdered, 0, found->second,
                          false);
                m_PortTests.erase(found);
            }
        }
        else if (identifier == netkit::kMessageConnectionRequestAccepted)
            m_PortTests.erase(packet->systemAddress.port);
        peer.DeallocatePacket(packet);
    }
}

} // namespace network_test
