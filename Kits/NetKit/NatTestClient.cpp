#include "Kits/NetKit/NatTestClient.h"

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Peer.h"

namespace netkit
{

bool ReadNATTypeTest(const uint8_t* data, uint32_t length, uint16_t& port)
{
    if (data == nullptr || length != 3 || data[0] != kMessageNATTypeTest) return false;
    BitStream stream(data + 1, 2, false);
    return stream.Read(port);
}

bool NatTestClient::TestNATType(const SystemAddress& tester)
{
    Peer* peer = GetPeer();
    if (peer == nullptr) return false;
    BitStream request;
    request.Write(uint8_t(kMessageNATTypeTest));
    request.Write(peer->GetInternalID().port);
    return peer->Send(request, kHighPriority, kReliableOrdered, 0, tester, false);
}

} // namespace netkit
