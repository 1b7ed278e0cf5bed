#include "Kits/NetKit/SystemAddress.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace netkit
{

const SystemAddress kUnassignedSystemAddress;
const PeerGUID kUnassignedPeerGUID;

namespace
{
// Decimal digits only, at most `limit`.
bool ParseDecimal(const char* text, size_t length, uint64_t limit, uint64_t& value)
{
    if (length == 0 || length > 20) return false;
    uint64_t result = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9') return false;
        const uint64_t digit = uint64_t(text[i] - '0');
        if (result > (limit - digit) / 10) return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}
} // namespace

std::string SystemAddress::ToString(bool withPort) const
{
    if (IsUnassigned()) return "UNASSIGNED_SYSTEM_ADDRESS";
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, dotted, sizeof(dotted));
    if (!withPort) return dotted;
    char text[INET_ADDRSTRLEN + 6];
    std::snprintf(text, sizeof(text), "%s:%u", dotted, unsigned(port));
    return text;
}

bool SystemAddress::FromString(const char* text)
{
    if (text == nullptr || *text == '\0') return false;
    std::string host = text;
    uint16_t newPort = port;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos)
    {
        uint64_t parsed = 0;
        if (!ParseDecimal(host.c_str() + colon + 1, host.size() - colon - 1, 0xffff, parsed)) return false;
        newPort = uint16_t(parsed);
        host.resize(colon);
    }
    std::string dotted;
    if (!LookUpHostName(host.c_str(), dotted)) return false;
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) return false;
    binaryAddress = address.s_addr;
    port = newPort;
    return true;
}

std::string PeerGUID::ToString() const
{
    return std::to_string(g);
}

bool PeerGUID::FromString(const char* text)
{
    if (text == nullptr) return false;
    uint64_t parsed = 0;
    if (!ParseDecimal(text, std::strlen(text), ~uint64_t(0), parsed)) return false;
    g = parsed;
    return true;
}

bool LookUpHostName(const char* hostName, std::string& dottedAddress)
{
    if (hostName == nullptr || *hostName == '\0') return false;
    in_addr address{};
    if (inet_pton(AF_INET, hostName, &address) == 1)
    {
        dottedAddress = hostName;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    char text[INET_ADDRSTRLEN] = {};
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool converted = inet_ntop(AF_INET, &first->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    if (converted) dottedAddress = text;
    return converted;
}

} // namespace netkit
