#pragma once
// A connection tester for the tests, on 127.0.0.1: a NAT test is answered with the NAT type code
// it is set to (or not at all), a port test by connecting to the port from the tester's own
// address, or, when that fails, with 254.
#include <cstdint>
#include <map>

#include "Runtime/Networking/Tests/ScriptedPeer.h"

namespace network_test
{

class LoopbackConnectionTester
{
public:
    LoopbackConnectionTester() : m_Peer(8) {}
    netkit::SystemAddress Address() const { return m_Peer.Address(); }
    void Pump();

    uint8_t natType = 0;
    bool silent = false;
    int natTests = 0;

private:
    ScriptedPeer m_Peer;
    // Port tests under way: the port's address to the requester.
    std::map<uint16_t, netkit::SystemAddress> m_PortTests;
};

} // namespace network_test
