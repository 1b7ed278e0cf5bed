#pragma once
// This device's IPv4 addresses: the one on its outgoing route, and those of its interfaces.
#include <string>

enum
{
    kMaxInterfaceAddresses = 10,
    kInterfaceAddressLength = 16 // dotted IPv4 text with its terminating zero
};

// The dotted address of the local end of a UDP socket connected to the target address (a UDP
// connect sends nothing; it only picks the route). When no target is set or the connect fails, the
// first interface address; "0.0.0.0" when there is none.
std::string GetLocalIP();

// The address GetLocalIP routes toward (port 80); empty, the default, sets none. False, with an
// error logged and the setting kept, for anything but dotted IPv4 text.
bool SetLocalIPTargetAddress(const std::string& dottedAddress);
std::string GetLocalIPTargetAddress();

// Fills the slots (cleared first) with the addresses of the interfaces that are up, in the
// system's order, without 127.0.0.1; answers how many were written.
int GetInterfaceAddresses(char (&slots)[kMaxInterfaceAddresses][kInterfaceAddressLength]);
