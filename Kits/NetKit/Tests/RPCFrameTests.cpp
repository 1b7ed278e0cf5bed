#include <gtest/gtest.h>

#include <vector>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/RPCFrame.h"

using netkit::BitStream;
using netkit::RPCFrame;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(NetKitRPCFrame, LayoutAndRoundTrip)
{
    BitStream parameters;
    parameters.Write(uint8_t(0xab));
    parameters.Write1();
    parameters.Write0();
    parameters.Write1(); // 11 bits: the last byte holds them at its top
    BitStream frame;
    const uint64_t time = 0x0102030405060708ull;
    ASSERT_TRUE(netkit::WriteRPCFrame(frame, "Go", &parameters, &time));
    const std::vector<uint8_t> expected = {27, 1,   2,   3, 4, 5, 6,  7,    8,   11,
                                           2,  'G', 'o', 0, 0, 0, 11, 0xab, 0xa0};
    EXPECT_EQ(Bytes(frame), expected);

    RPCFrame read;
    std::string error;
    ASSERT_TRUE(netkit::ReadRPCFrame(frame.GetData(), frame.GetNumberOfBytesUsed(), read, error)) << error;
    EXPECT_EQ(read.name, "Go");
    EXPECT_TRUE(read.hasTimestamp);
    EXPECT_EQ(read.timestamp, time);
    EXPECT_EQ(read.parameterBits, 11u);
    EXPECT_EQ(read.parameters, frame.GetData() + 17);

    BitStream plain;
    ASSERT_TRUE(netkit::WriteRPCFrame(plain, "Go", nullptr, nullptr));
    EXPECT_EQ(Bytes(plain), (std::vector<uint8_t>{11, 2, 'G', 'o', 0, 0, 0, 0}));
    ASSERT_TRUE(netkit::ReadRPCFrame(plain.GetData(), plain.GetNumberOfBytesUsed(), read, error));
    EXPECT_FALSE(read.hasTimestamp);
    EXPECT_EQ(read.parameterBits, 0u);
}

TEST(NetKitRPCFrame, NamesMustBePrintable)
{
    BitStream frame;
    EXPECT_FALSE(netkit::WriteRPCFrame(frame, "", nullptr, nullptr));
    EXPECT_FALSE(netkit::WriteRPCFrame(frame, "line\nbreak", nullptr, nullptr));
    EXPECT_FALSE(netkit::WriteRPCFrame(frame, std::string(256, 'a').c_str(), nullptr, nullptr));
    EXPECT_TRUE(netkit::WriteRPCFrame(frame, std::string(255, 'a').c_str(), nullptr, nullptr));
}

TEST(NetKitRPCFrame, ShortPacketsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"a timestamp cut short", {27, 0, 0, 0, 0, 0, 0, 0}, "shorter than its timestamp"},
        {"no name length", {11}, "shorter than its layout"},
        {"not an RPC", {12, 1, 'a', 0, 0, 0, 0}, "not an RPC"},
        {"not an RPC behind a timestamp", {27, 0, 0, 0, 0, 0, 0, 0, 0, 12, 1, 'a', 0, 0, 0, 0}, "not an RPC"},
        {"an empty name", {11, 0, 'a', 0, 0, 0, 0}, "shorter than its name"},
        {"a name past the end", {11, 9, 'a', 0, 0, 0, 0}, "shorter than its name"},
        {"a bit count cut short", {11, 1, 'a', 0, 0, 0}, "shorter than its layout"},
        {"more bits than bytes", {11, 1, 'a', 0, 0, 0, 9, 0xff}, "promises 9 parameter bits but holds 8"},
        {"a huge bit count", {11, 1, 'a', 0xff, 0xff, 0xff, 0xff}, "parameter bits but holds 0"},
    };
    for (const Case& c : cases)
    {
        RPCFrame read;
        std::string error;
        EXPECT_FALSE(netkit::ReadRPCFrame(c.bytes.data(), uint32_t(c.bytes.size()), read, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}
