#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <vector>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/KitFrames.h"

using netkit::BitStream;
using netkit::KitFrame;

namespace
{
std::vector<uint8_t> Written(const KitFrame& frame)
{
    BitStream stream;
    netkit::WriteKitFrame(frame, stream);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

KitFrame Frame(netkit::KitFrameKind kind)
{
    KitFrame frame;
    frame.kind = kind;
    frame.guid.g = 0x1122334455667788ull;
    frame.password = std::string("p\0w", 3);
    frame.seenAddress = netkit::SystemAddress(htonl(0x7f000001), 4242);
    frame.time = 1000;
    frame.echoedTime = 990;
    frame.refusal = netkit::kMessageInvalidPassword;
    return frame;
}
} // namespace

TEST(NetKitKitFrames, EveryKindRoundTripsItsFields)
{
    const netkit::KitFrameKind kinds[] = {netkit::kFrameHello,  netkit::kFrameAccept,
                                          netkit::kFrameRefuse, netkit::kFrameAcknowledge,
                                          netkit::kFramePing,   netkit::kFramePong};
    // Sizes from the layouts: kind byte, 8-byte identifiers and times, 6-byte addresses.
    const size_t sizes[] = {1 + 8 + 8 + 2 + 3, 1 + 8 + 6 + 8 + 8, 1 + 1, 1 + 6 + 8 + 8, 1 + 8, 1 + 8 + 8};
    for (size_t i = 0; i < std::size(kinds); ++i)
    {
        const KitFrame sent = Frame(kinds[i]);
        const std::vector<uint8_t> bytes = Written(sent);
        EXPECT_EQ(bytes.size(), sizes[i]) << int(kinds[i]);
        KitFrame read;
        ASSERT_TRUE(netkit::ReadKitFrame(bytes.data(), bytes.size(), read)) << int(kinds[i]);
        EXPECT_EQ(read.kind, sent.kind);
        if (sent.kind != netkit::kFrameRefuse)
        {
            EXPECT_EQ(read.time, sent.time) << int(kinds[i]);
        }
        switch (sent.kind)
        {
        case netkit::kFrameHello:
            EXPECT_EQ(read.guid, sent.guid);
            EXPECT_EQ(read.password, sent.password);
            break;
        case netkit::kFrameAccept:
            EXPECT_EQ(read.guid, sent.guid);
            EXPECT_EQ(read.seenAddress, sent.seenAddress);
            EXPECT_EQ(read.echoedTime, sent.echoedTime);
            break;
        case netkit::kFrameRefuse:
            EXPECT_EQ(read.refusal, sent.refusal);
            break;
        case netkit::kFrameAcknowledge:
            EXPECT_EQ(read.seenAddress, sent.seenAddress);
            EXPECT_EQ(read.echoedTime, sent.echoedTime);
            break;
        case netkit::kFramePong:
            EXPECT_EQ(read.echoedTime, sent.echoedTime);
            break;
        default:
            break;
        }
    }
}

TEST(NetKitKitFrames, DamagedFramesAreRefused)
{
    std::vector<uint8_t> hello = Written(Frame(netkit::kFrameHello));
    std::vector<uint8_t> longPassword = hello;
    longPassword[17] = 0x01; // a password length of 259 bytes
    longPassword[18] = 0x03;
    std::vector<uint8_t> refusal = Written(Frame(netkit::kFrameRefuse));
    refusal[1] = 19; // not a refusal
    std::vector<uint8_t> trailing = Written(Frame(netkit::kFramePing));
    trailing.push_back(0);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"an unknown kind", {9, 0, 0}},
        {"a hello cut short", std::vector<uint8_t>(hello.begin(), hello.end() - 1)},
        {"a password past its limit", longPassword},
        {"a refusal of another kind", refusal},
        {"trailing bytes", trailing},
    };
    for (const auto& c : cases)
    {
        KitFrame read;
        read.time = 77;
        EXPECT_FALSE(netkit::ReadKitFrame(c.bytes.data(), c.bytes.size(), read)) << c.what;
        EXPECT_EQ(read.time, 77u) << c.what << ": left as it was";
    }
}

TEST(NetKitKitFrames, OfflinePingsStandApartFromOtherDatagrams)
{
    netkit::OfflineFrame pong;
    pong.pong = true;
    pong.pingTime = 123456789;
    pong.guid.g = 42;
    BitStream stream;
    netkit::WriteOfflineFrame(pong, stream);
    netkit::OfflineFrame read;
    ASSERT_TRUE(netkit::ReadOfflineFrame(stream.GetData(), stream.GetNumberOfBytesUsed(), read));
    EXPECT_TRUE(read.pong);
    EXPECT_EQ(read.pingTime, pong.pingTime);
    EXPECT_EQ(read.guid.g, 42u);

    std::vector<uint8_t> other(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    other[2] ^= 1;
    EXPECT_FALSE(netkit::ReadOfflineFrame(other.data(), other.size(), read));
    EXPECT_FALSE(netkit::ReadOfflineFrame(stream.GetData(), stream.GetNumberOfBytesUsed() - 1, read));

    // NAT punches share the form, told apart by their kind byte (2 a punch, 3 its answer).
    for (bool answer : {false, true})
    {
        netkit::OfflineFrame punch;
        punch.punch = true;
        punch.pong = answer;
        punch.pingTime = 0xfeedu;
        BitStream punchStream;
        netkit::WriteOfflineFrame(punch, punchStream);
        std::vector<uint8_t> bytes(punchStream.GetData(), punchStream.GetData() + punchStream.GetNumberOfBytesUsed());
        EXPECT_EQ(bytes[6], answer ? 3 : 2);
        ASSERT_TRUE(netkit::ReadOfflineFrame(bytes.data(), bytes.size(), read));
        EXPECT_TRUE(read.punch);
        EXPECT_EQ(read.pong, answer);
        EXPECT_EQ(read.pingTime, 0xfeedu);
        bytes[6] = 4;
        EXPECT_FALSE(netkit::ReadOfflineFrame(bytes.data(), bytes.size(), read));
    }
}
