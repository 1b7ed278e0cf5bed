#pragma once
// A NAT facilitator for the tests, on 127.0.0.1: it knows every peer connected to it by its
// identifier and, asked by one for a meeting with another, sends both the go-ahead with the other
// side's address as it sees it; a target it does not know gets the requester 69, a target it
// cannot reach 71.
#include <cstdint>
#include <map>

#include "Runtime/Networking/Tests/ScriptedPeer.h"

namespace network_test
{

class LoopbackFacilitator
{
public:
    LoopbackFacilitator() : m_Peer(8) {}
    netkit::SystemAddress Address() const { return m_Peer.Address(); }
    netkit::Peer& Peer() { return m_Peer.Peer(); }
    bool Knows(const netkit::PeerGUID& guid) const { return m_Known.count(guid.g) != 0; }
    void Pump();

    int requests = 0;
    // Go-aheads are not sent to the target (it seems unreachable) while set.
    bool targetUnreachable = false;

private:
    void Meet(const netkit::Packet& request);

    ScriptedPeer m_Peer;
    std::map<uint64_t, netkit::SystemAddress> m_Known;
    uint64_t m_NextToken = 0x5eed0000000000a1ull;
};

} // namespace network_test
