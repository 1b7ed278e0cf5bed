#include <gtest/gtest.h>

#include <string>

#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/Tests/SocketDoubles.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace networking_test;

namespace
{
// Restores the target setting that a test changes.
struct TargetSetting
{
    std::string saved = GetLocalIPTargetAddress();
    ~TargetSetting() { SetLocalIPTargetAddress(saved); }
};

std::vector<FakeInterface> UpInterfaces(int count)
{
    static std::vector<std::string> texts;
    texts.clear();
    for (int i = 1; i <= count; ++i)
        texts.push_back("10.0.0." + std::to_string(i));
    std::vector<FakeInterface> interfaces;
    for (const std::string& text : texts)
        interfaces.push_back({"eth", true, true, AF_INET, text.c_str()});
    return interfaces;
}
} // namespace

TEST(InterfaceAddresses, AtMostTenAreListed)
{
    FakeInterfaceList list(UpInterfaces(12));
    ScriptedSockets sockets;
    sockets.interfaces = &list;
    ScopedScriptedSockets installed(sockets);
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    std::memset(slots, 0x7f, sizeof(slots));
    EXPECT_EQ(GetInterfaceAddresses(slots), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(slots[i], ("10.0.0." + std::to_string(i + 1)).c_str());
        // The rest of each slot is cleared.
        for (size_t j = std::strlen(slots[i]); j < kInterfaceAddressLength; ++j)
            EXPECT_EQ(slots[i][j], 0) << i << " " << j;
    }
}

TEST(InterfaceAddresses, OnlyUpIPv4AddressesOtherThanLoopback)
{
    FakeInterfaceList list({
        {"none", false, true, AF_INET, "10.9.9.9"},
        {"down", true, false, AF_INET, "10.8.8.8"},
        {"six", true, true, AF_INET6, "10.7.7.7"},
        {"lo", true, true, AF_INET, "127.0.0.1"},
        {"lo2", true, true, AF_INET, "127.0.0.2"},
        {"wlan", true, true, AF_INET, "192.168.1.20"},
    });
    ScriptedSockets sockets;
    sockets.interfaces = &list;
    ScopedScriptedSockets installed(sockets);
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    ASSERT_EQ(GetInterfaceAddresses(slots), 2);
    EXPECT_STREQ(slots[0], "127.0.0.2");
    EXPECT_STREQ(slots[1], "192.168.1.20");
    EXPECT_STREQ(slots[2], "");

    FakeInterfaceList loopbackOnly({{"lo", true, true, AF_INET, "127.0.0.1"}});
    sockets.interfaces = &loopbackOnly;
    EXPECT_EQ(GetInterfaceAddresses(slots), 0);
}

TEST(InterfaceAddresses, ASystemFailureListsNone)
{
    ScriptedSockets sockets;
    sockets.interfacesFail = true;
    ScopedScriptedSockets installed(sockets);
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetInterfaceAddresses(slots), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Error getting interface addresses: ") + std::strerror(ENOMEM) + "\n");
}

TEST(GetLocalIP, TheLocalEndOfARouteToTheTarget)
{
    TargetSetting restore;
    ASSERT_TRUE(SetLocalIPTargetAddress("127.0.0.1"));
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
}

TEST(GetLocalIP, FallsBackToTheFirstInterfaceThenToZeros)
{
    TargetSetting restore;
    FakeInterfaceList two({{"lo", true, true, AF_INET, "127.0.0.1"},
                           {"eth0", true, true, AF_INET, "10.1.2.3"},
                           {"eth1", true, true, AF_INET, "10.4.5.6"}});
    FakeInterfaceList loopbackOnly({{"lo", true, true, AF_INET, "127.0.0.1"}});
    struct Case
    {
        const char* what;
        const char* target;
        bool socketFails, connectFails, localNameFails;
        FakeInterfaceList* interfaces;
        const char* result;
        std::string report;
    };
    const Case cases[] = {
        {"a route", "10.0.0.1", false, false, false, &two, "192.168.50.60", ""},
        {"no socket", "10.0.0.1", true, false, false, &two, "0.0.0.0",
         std::string("GetLocalIP: Error setting socket: ") + std::strerror(EPERM)},
        {"a failing connect", "10.0.0.1", false, true, false, &two, "10.1.2.3",
         std::string("GetLocalIP: Error during connect: ") + std::strerror(ENETUNREACH)},
        {"a failing connect, only loopback", "10.0.0.1", false, true, false, &loopbackOnly, "0.0.0.0",
         std::string("GetLocalIP: Error during connect: ") + std::strerror(ENETUNREACH)},
        {"no target set", "", false, false, false, &two, "10.1.2.3",
         std::string("GetLocalIP: Error during connect: ") + std::strerror(EDESTADDRREQ)},
        {"no local name", "10.0.0.1", false, false, true, &two, "10.1.2.3",
         std::string("GetLocalIP: Error using getsockname: ") + std::strerror(ENOTCONN)},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetLocalIPTargetAddress(c.target)) << c.what;
        ScriptedSockets sockets;
        if (c.socketFails) sockets.refusedTypes = {SOCK_DGRAM};
        sockets.connectFails = c.connectFails;
        sockets.localNameFails = c.localNameFails;
        sockets.interfaces = c.interfaces;
        ScopedScriptedSockets installed(sockets);
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetLocalIP(), c.result) << c.what;
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(report, c.report.empty() ? "" : c.report + "\n") << c.what;
        EXPECT_EQ(sockets.closed, sockets.open) << c.what << ": the socket is closed";
        if (!c.socketFails && *c.target != '\0')
        {
            ASSERT_EQ(sockets.connectedTo.size(), 1u) << c.what;
            EXPECT_EQ(sockets.connectedTo[0], c.target);
        }
    }
}

TEST(GetLocalIP, TheTargetIsDottedIPv4)
{
    TargetSetting restore;
    ASSERT_TRUE(SetLocalIPTargetAddress("10.0.0.1"));
    LogCapture log;
    EXPECT_FALSE(SetLocalIPTargetAddress("router.local"));
    EXPECT_EQ(log.Count("The local address target 'router.local' is not a dotted IPv4 address"), 1);
    EXPECT_EQ(GetLocalIPTargetAddress(), "10.0.0.1");
    EXPECT_TRUE(SetLocalIPTargetAddress(""));
    EXPECT_EQ(GetLocalIPTargetAddress(), "");
}
