#pragma once
// The NAT test plug-in of a connection tester's peer: asks the tester it is connected to which
// kind of address translation it sees this peer behind. The tester answers on the connection with
// its result (the application's own message); this plug-in only asks.
#include <cstdint>

#include "Kits/NetKit/Plugin.h"
#include "Kits/NetKit/SystemAddress.h"

namespace netkit
{

// The request (kMessageNATTypeTest) and the port this peer listens on.
bool ReadNATTypeTest(const uint8_t* data, uint32_t length, uint16_t& port);

class NatTestClient : public Plugin
{
public:
    // False when not attached or the tester at `tester` is not connected.
    bool TestNATType(const SystemAddress& tester);
};

} // namespace netkit
