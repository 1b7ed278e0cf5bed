#pragma once
// Stand-ins for the socket calls: a made-up interface list, scripted failures and a scripted
// network, so no test sends anything off the machine.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Runtime/Networking/SocketCalls.h"

namespace networking_test
{

// Installs a table of calls for the span of a scope.
class ScopedSocketCalls
{
public:
    explicit ScopedSocketCalls(const SocketCalls& calls) : m_Previous(SetSocketCalls(&calls)) {}
    ~ScopedSocketCalls() { SetSocketCalls(m_Previous); }

private:
    const SocketCalls* m_Previous;
};

struct FakeInterface
{
    const char* name;
    bool hasAddress;
    bool up;
    int family;
    const char* address;
};

// An interface list in the system's form, handed out by InterfaceCalls.
class FakeInterfaceList
{
public:
    explicit FakeInterfaceList(const std::vector<FakeInterface>& interfaces)
        : m_Entries(interfaces.size()), m_Addresses(interfaces.size())
    {
        for (size_t i = 0; i < interfaces.size(); ++i)
        {
            const FakeInterface& fake = interfaces[i];
            ifaddrs& entry = m_Entries[i];
            entry.ifa_next = i + 1 < interfaces.size() ? &m_Entries[i + 1] : nullptr;
            entry.ifa_name = const_cast<char*>(fake.name);
            entry.ifa_flags = fake.up ? IFF_UP : 0;
            sockaddr_in& address = m_Addresses[i];
            address.sin_family = sa_family_t(fake.family);
            inet_pton(AF_INET, fake.address, &address.sin_addr);
            entry.ifa_addr = fake.hasAddress ? reinterpret_cast<sockaddr*>(&address) : nullptr;
        }
    }
    ifaddrs* Head() { return m_Entries.empty() ? nullptr : &m_Entries[0]; }

private:
    std::vector<ifaddrs> m_Entries;
    std::vector<sockaddr_in> m_Addresses;
};

// Every call scripted by the fields below; sockets are numbers, never opened.
struct ScriptedSockets
{
    static ScriptedSockets*& Current()
    {
        static ScriptedSockets* current = nullptr;
        return current;
    }

    FakeInterfaceList* interfaces = nullptr;
    bool interfacesFail = false;
    // Socket types that fail to open, with EPERM.
    std::vector<int> refusedTypes;
    bool optionFails = false;
    bool connectFails = false;
    bool localNameFails = false;
    ssize_t sent = 64;
    ssize_t received = 64;
    std::vector<std::pair<int, int>> openedTypes; // (type, protocol)
    int open = 0;
    int closed = 0;
    std::vector<std::string> connectedTo;

    SocketCalls Calls() const
    {
        return {&OpenSocket, &SetOption, &Connect,    &LocalName,     &Send,
                &Receive,    &Close,     &Interfaces, &FreeInterfaces};
    }

    static int OpenSocket(int, int type, int protocol)
    {
        ScriptedSockets& s = *Current();
        s.openedTypes.emplace_back(type, protocol);
        for (int refused : s.refusedTypes)
            if (refused == type)
            {
                errno = EPERM;
                return -1;
            }
        ++s.open;
        return 1000 + s.open;
    }
    static int SetOption(int, int, int, const void*, socklen_t)
    {
        if (!Current()->optionFails) return 0;
        errno = EINVAL;
        return -1;
    }
    static int Connect(int, const sockaddr* address, socklen_t)
    {
        ScriptedSockets& s = *Current();
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof(text));
        s.connectedTo.push_back(text);
        if (!s.connectFails) return 0;
        errno = ENETUNREACH;
        return -1;
    }
    static int LocalName(int, sockaddr* address, socklen_t* length)
    {
        if (Current()->localNameFails)
        {
            errno = ENOTCONN;
            return -1;
        }
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, "192.168.50.60", &local.sin_addr);
        std::memcpy(address, &local, sizeof(local));
        *length = sizeof(local);
        return 0;
    }
    static ssize_t Send(int, const void*, size_t, int) { return Current()->sent; }
    static ssize_t Receive(int, void*, size_t, int)
    {
        if (Current()->received < 0) errno = EAGAIN;
        return Current()->received;
    }
    static int Close(int)
    {
        ++Current()->closed;
        return 0;
    }
    static int Interfaces(ifaddrs** list)
    {
        ScriptedSockets& s = *Current();
        if (s.interfacesFail)
        {
            errno = ENOMEM;
            return -1;
        }
        *list = s.interfaces != nullptr ? s.interfaces->Head() : nullptr;
        return 0;
    }
    static void FreeInterfaces(ifaddrs*) {}
};

// Installs a scripted table for the span of a scope.
class ScopedScriptedSockets
{
public:
    explicit ScopedScriptedSockets(ScriptedSockets& sockets) : m_Calls(sockets.Calls())
    {
        ScriptedSockets::Current() = &sockets;
        m_Installed = SetSocketCalls(&m_Calls);
    }
    ~ScopedScriptedSockets()
    {
        SetSocketCalls(m_Installed);
        ScriptedSockets::Current() = nullptr;
    }

private:
    SocketCalls m_Calls;
    const SocketCalls* m_Installed;
};

} // namespace networking_test
