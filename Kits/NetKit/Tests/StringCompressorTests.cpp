#include <gtest/gtest.h>

#include "Kits/NetKit/StringCompressor.h"

using netkit::BitStream;
using netkit::StringCompressor;

TEST(NetKitStringCompressor, LengthThenBytes)
{
    BitStream stream;
    stream.Write1(); // strings need not start on a byte
    EXPECT_EQ(StringCompressor::EncodeString(std::string("hey"), 4096, stream), 3u);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 16u + 24u);
    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));
    uint16_t length = 0;
    ASSERT_TRUE(stream.Read(length));
    EXPECT_EQ(length, 3u);
    char bytes[3];
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(bytes), 24));
    EXPECT_EQ(std::string(bytes, 3), "hey");

    stream.SetReadOffset(1);
    std::string text;
    ASSERT_TRUE(StringCompressor::DecodeString(text, 4096, stream));
    EXPECT_EQ(text, "hey");
}

TEST(NetKitStringCompressor, AtMost4096BytesEachWay)
{
    const std::string longText(5000, 'a');
    BitStream stream;
    EXPECT_EQ(StringCompressor::EncodeString(longText, 100000, stream), 4096u);
    std::string text;
    ASSERT_TRUE(StringCompressor::DecodeString(text, 100000, stream));
    EXPECT_EQ(text, std::string(4096, 'a'));

    BitStream small;
    EXPECT_EQ(StringCompressor::EncodeString(longText, 10, small), 10u);
}

TEST(NetKitStringCompressor, RefusedDecodesLeaveTheStreamAndText)
{
    struct Case
    {
        const char* what;
        uint16_t length;
        uint32_t bytesPresent;
        uint32_t limit;
    };
    const Case cases[] = {
        {"longer than the kit's limit", 4097, 4097, 100000},
        {"longer than the caller's limit", 11, 11, 10},
        {"more bytes than the stream holds", 20, 19, 4096},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.Write(c.length);
        for (uint32_t i = 0; i < c.bytesPresent; ++i)
            stream.Write(uint8_t('x'));
        std::string text = "kept";
        EXPECT_FALSE(StringCompressor::DecodeString(text, c.limit, stream)) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
        EXPECT_EQ(stream.GetReadOffset(), 0u) << c.what;
    }
    BitStream lengthCut;
    lengthCut.Write(uint8_t(0));
    std::string text = "kept";
    EXPECT_FALSE(StringCompressor::DecodeString(text, 4096, lengthCut));
    EXPECT_EQ(lengthCut.GetReadOffset(), 0u);
}
