#include <gtest/gtest.h>

#include <cstring>

#include "Kits/Crypto/Digest.h"

// The published test suite of the MD5 definition.
TEST(Digest, MD5ReferenceVectors)
{
    struct Case
    {
        const char* message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
    {
        uint8_t digest[crypto::kMD5Length];
        ASSERT_TRUE(crypto::MD5(c.message, strlen(c.message), digest));
        EXPECT_EQ(crypto::ToHex(digest, sizeof digest), c.digest) << '"' << c.message << '"';
    }
}

TEST(Digest, SHA1ReferenceVectors)
{
    uint8_t digest[crypto::kSHA1Length];
    ASSERT_TRUE(crypto::SHA1("abc", 3, digest));
    EXPECT_EQ(crypto::ToHex(digest, sizeof digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
    ASSERT_TRUE(crypto::SHA1("", 0, digest));
    EXPECT_EQ(crypto::ToHex(digest, sizeof digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
