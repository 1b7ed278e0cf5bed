#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "Kits/NetKit/SystemAddress.h"

using netkit::PeerGUID;
using netkit::SystemAddress;

TEST(NetKitSystemAddress, TextForms)
{
    EXPECT_EQ(netkit::kUnassignedSystemAddress.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_EQ(netkit::kUnassignedSystemAddress.ToString(false), "UNASSIGNED_SYSTEM_ADDRESS");
    const SystemAddress address(htonl(0x0a000102), 27015);
    EXPECT_EQ(address.ToString(), "10.0.1.2:27015");
    EXPECT_EQ(address.ToString(false), "10.0.1.2");
}

TEST(NetKitSystemAddress, FromText)
{
    struct Case
    {
        const char* text;
        bool parsed;
        uint32_t hostOrderAddress;
        uint16_t port;
    };
    // The starting address has port 99, which a text without a port keeps.
    const Case cases[] = {
        {"192.168.7.9", true, 0xc0a80709, 99}, {"192.168.7.9:5000", true, 0xc0a80709, 5000},
        {"127.0.0.1:0", true, 0x7f000001, 0},  {"localhost:80", true, 0x7f000001, 80},
        {"10.0.0.1:65536", false, 0, 0},       {"10.0.0.1:", false, 0, 0},
        {"10.0.0.1:12a", false, 0, 0},         {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SystemAddress address(htonl(0x01020304), 99);
        EXPECT_EQ(address.FromString(c.text), c.parsed) << c.text;
        if (c.parsed)
        {
            EXPECT_EQ(ntohl(address.binaryAddress), c.hostOrderAddress) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
        }
        else
        {
            EXPECT_EQ(address, SystemAddress(htonl(0x01020304), 99)) << c.text << ": left as it was";
        }
    }
}

TEST(NetKitSystemAddress, EqualityIgnoresTheSystemIndex)
{
    SystemAddress a(htonl(0x7f000001), 10);
    SystemAddress b = a;
    b.systemIndex = 7;
    EXPECT_EQ(a, b);
    b.port = 11;
    EXPECT_NE(a, b);
    EXPECT_TRUE(SystemAddress().IsUnassigned());
}

TEST(NetKitPeerGUID, DecimalText)
{
    PeerGUID guid;
    guid.g = 18446744073709551614ull;
    EXPECT_EQ(guid.ToString(), "18446744073709551614");
    PeerGUID back;
    ASSERT_TRUE(back.FromString("18446744073709551614"));
    EXPECT_EQ(back, guid);
    for (const char* bad : {"", "18446744073709551616", "12x", "-1"})
    {
        PeerGUID untouched;
        untouched.g = 5;
        EXPECT_FALSE(untouched.FromString(bad)) << bad;
        EXPECT_EQ(untouched.g, 5u) << bad;
    }
}
