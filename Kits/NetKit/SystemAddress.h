#pragma once
// Where a system is (IPv4 address and port) and who it is (its 64-bit identifier).
#include <cstdint>
#include <string>

namespace netkit
{

struct SystemAddress
{
    // The address word in network order, the port in host order, and the index of the
    // connection slot on the peer that reported the address. The unassigned address has all bits
    // set.
    uint32_t binaryAddress = 0xffffffffu;
    uint16_t port = 0xffff;
    uint16_t systemIndex = 0xffff;

    SystemAddress() = default;
    SystemAddress(uint32_t networkOrderAddress, uint16_t hostOrderPort)
        : binaryAddress(networkOrderAddress), port(hostOrderPort)
    {
    }

    // Address and port; the system index does not take part.
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool IsUnassigned() const { return binaryAddress == 0xffffffffu && port == 0xffff; }

    // "a.b.c.d" or "a.b.c.d:port"; "UNASSIGNED_SYSTEM_ADDRESS" for the unassigned address.
    std::string ToString(bool withPort = true) const;
    // A dotted address with an optional ":port" (the port is kept when none is given), or a host
    // name looked up by LookUpHostName. False, and nothing changed, when neither works.
    bool FromString(const char* text);
};

extern const SystemAddress kUnassignedSystemAddress;

struct PeerGUID
{
    uint64_t g = ~uint64_t(0);

    bool operator==(const PeerGUID& other) const { return g == other.g; }
    bool operator!=(const PeerGUID& other) const { return g != other.g; }
    bool IsUnassigned() const { return g == ~uint64_t(0); }
    // The decimal number.
    std::string ToString() const;
    // Decimal digits only, within 64 bits; false, and nothing changed, otherwise.
    bool FromString(const char* text);
};

extern const PeerGUID kUnassignedPeerGUID;

// The first IPv4 address of a host name, as dotted text. Dotted text is taken as it is, without
// a lookup. False when the name does not resolve.
bool LookUpHostName(const char* hostName, std::string& dottedAddress);

} // namespace netkit
