#include <gtest/gtest.h>

#include "Kits/NetKit/BitStream.h"

using netkit::BitStream;

TEST(NetKitBitStream, BitsGoMostSignificantFirst)
{
    BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u);
    EXPECT_EQ(stream.GetData()[0], 0xa0);

    // A byte after three bits straddles two bytes.
    const uint8_t byte = 0xff;
    stream.WriteBits(&byte, 8);
    EXPECT_EQ(stream.GetData()[0], 0xbf);
    EXPECT_EQ(stream.GetData()[1], 0xe0);
}

TEST(NetKitBitStream, TypedValuesTravelMostSignificantByteFirst)
{
    BitStream stream;
    stream.Write<int32_t>(0x01020304);
    stream.Write<int16_t>(0x0506);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 6u);
    const uint8_t expected[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(stream.GetData(), expected, 6));

    int32_t a = 0;
    int16_t b = 0;
    EXPECT_TRUE(stream.Read(a));
    EXPECT_TRUE(stream.Read(b));
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(b, 0x0506);
}

TEST(NetKitBitStream, RightAlignedPartialBytes)
{
    struct Case
    {
        uint8_t value;
        uint32_t bits;
        bool rightAligned;
        uint8_t firstByte;
    };
    const Case cases[] = {
        {0x05, 3, true, 0xa0},  // low bits 101
        {0xa0, 3, false, 0xa0}, // high bits 101
        {0x0f, 4, true, 0xf0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.WriteBits(&c.value, c.bits, c.rightAligned);
        EXPECT_EQ(stream.GetData()[0], c.firstByte);
        uint8_t back = 0;
        ASSERT_TRUE(stream.ReadBits(&back, c.bits, c.rightAligned));
        EXPECT_EQ(back, c.value);
    }
}

TEST(NetKitBitStream, ReadsNeverRunPastTheEnd)
{
    const uint8_t bytes[] = {0x80, 0x01};
    BitStream stream(bytes, 2, false);
    int32_t value = 99;
    EXPECT_FALSE(stream.Read(value));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(stream.GetReadOffset(), 0u) << "a failed read moves nothing";
    int16_t small = 0;
    EXPECT_TRUE(stream.Read(small));
    EXPECT_EQ(small, int16_t(0x8001));
    bool bit = true;
    EXPECT_FALSE(stream.ReadBit(bit));

    // Writing to a stream over outside bytes copies them first.
    stream.Write1();
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 17u);
    EXPECT_EQ(stream.GetData()[2], 0x80);

    BitStream empty(nullptr, 10, true);
    EXPECT_EQ(empty.GetNumberOfBitsUsed(), 0u);
}
