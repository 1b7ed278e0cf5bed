#include "Runtime/Networking/LocalAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/SocketCalls.h"

namespace
{
std::mutex g_TargetLock;
std::string g_Target;

// The first interface address, else the given result; the socket is closed either way.
std::string FirstInterfaceOr(const char* result, int fd)
{
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetInterfaceAddresses(slots);
    GetSocketCalls().closeSocket(fd);
    return count > 0 ? std::string(slots[0]) : std::string(result);
}
} // namespace

bool SetLocalIPTargetAddress(const std::string& dottedAddress)
{
    in_addr parsed{};
    if (!dottedAddress.empty() && inet_pton(AF_INET, dottedAddress.c_str(), &parsed) != 1)
    {
        ErrorString(FormatString("The local address target '%s' is not a dotted IPv4 address",
                                 dottedAddress.c_str()));
        return false;
    }
    std::lock_guard<std::mutex> lock(g_TargetLock);
    g_Target = dottedAddress;
    return true;
}

std::string GetLocalIPTargetAddress()
{
    std::lock_guard<std::mutex> lock(g_TargetLock);
    return g_Target;
}

std::string GetLocalIP()
{
    const char* result = "0.0.0.0";
    const SocketCalls& calls = GetSocketCalls();
    const int fd = calls.openSocket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
    {
        ReportSocketError("GetLocalIP: Error setting socket");
        return result;
    }

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    const std::string targetText = GetLocalIPTargetAddress();
    bool connected = false;
    if (targetText.empty())
        errno = EDESTADDRREQ;
    else if (inet_pton(AF_INET, targetText.c_str(), &target.sin_addr) == 1)
        connected = calls.connectTo(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0;
    if (!connected)
    {
        ReportSocketError("GetLocalIP: Error during connect");
        return FirstInterfaceOr(result, fd);
    }

    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (calls.localName(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
    {
        ReportSocketError("GetLocalIP: Error using getsockname");
        return FirstInterfaceOr(result, fd);
    }
    calls.closeSocket(fd);
    char text[kInterfaceAddressLength] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    return text;
}

int GetInterfaceAddresses(char (&slots)[kMaxInterfaceAddresses][kInterfaceAddressLength])
{
    std::memset(slots, 0, sizeof(slots));
    const SocketCalls& calls = GetSocketCalls();
    ifaddrs* list = nullptr;
    if (calls.interfaceAddresses(&list) != 0)
    {
        ReportSocketError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < kMaxInterfaceAddresses;
         entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[kInterfaceAddressLength];
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0) continue;
        std::memcpy(slots[count++], text, std::strlen(text) + 1);
    }
    calls.freeInterfaceAddresses(list);
    return count;
}
