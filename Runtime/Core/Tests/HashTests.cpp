#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/HashFNV.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Core/SpookyHash.h"

namespace
{
// The reference vectors hash prefixes of byte[i] = (i * 7 + 3) mod 256.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n + 1);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t((i * 7 + 3) % 256);
    return bytes;
}

// A message is either a pattern prefix or a literal string.
struct Message
{
    int patternLength;
    const char* text;

    std::vector<uint8_t> Bytes() const
    {
        if (text == nullptr)
            return Pattern(size_t(patternLength));
        return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
    }
    size_t Length() const { return text == nullptr ? size_t(patternLength) : std::strlen(text); }
};

Message P(int n)
{
    return {n, nullptr};
}
Message Text(const char* t)
{
    return {0, t};
}
} // namespace

TEST(HashSpooky, MatchesReferenceVectors)
{
    struct Case
    {
        Message message;
        uint64_t seed1, seed2, hash1, hash2;
    };
    const Case cases[] = {
        {P(0), 0, 0, 0x232706fc6bf50919ULL, 0x8b72ee65b4e851c7ULL},
        {P(1), 0, 0, 0x4b87fa4c899cff30ULL, 0x81b68b651a1176a5ULL},
        {P(3), 0, 0, 0x5770d2148ccb1962ULL, 0x130bcab08ad82f45ULL},
        {P(4), 0, 0, 0xfd22a0b73e207989ULL, 0x2757e5a7749819a1ULL},
        {P(7), 0, 0, 0xa99e9412beb02c42ULL, 0x688a0dbbb53289ebULL},
        {P(8), 0, 0, 0x93fa88e896a3c5fdULL, 0xd5695d769aef7819ULL},
        {P(11), 0, 0, 0xbda337a6dfff4456ULL, 0x4fc72efcea28b077ULL},
        {P(12), 0, 0, 0x55c0306fc907b8e3ULL, 0x88580fb4eec096a4ULL},
        {P(15), 0, 0, 0x80ff2557a5f3fce9ULL, 0x9f9124303074ed55ULL},
        {P(16), 0, 0, 0x996b234d7cd0c4edULL, 0x8a808f0f205dfad7ULL},
        {P(31), 0, 0, 0xb8cc43d889b92e0cULL, 0x833b8c390ccc43c5ULL},
        {P(32), 0, 0, 0xe10b9985690e40f4ULL, 0x28554cf193842d36ULL},
        {P(33), 0, 0, 0x126b358fac1ab794ULL, 0x7d7471da8cecbd07ULL},
        {P(95), 0, 0, 0x0a04c3f05543399dULL, 0xbbb50efe8502cfffULL},
        {P(96), 0, 0, 0x1f928ec4e1b51a12ULL, 0x5a481a7089a84595ULL},
        {P(191), 0, 0, 0x5a8b556721e70004ULL, 0xbfbe8ba61a7acb43ULL},
        {P(192), 0, 0, 0x4bd5231fc1b3b9cfULL, 0xf70d440762d6f476ULL},
        {P(193), 0, 0, 0x898f9ebe5674b3c2ULL, 0xe9529fbaf0941aa2ULL},
        {P(300), 0, 0, 0x5fed2a2acbdfb6a4ULL, 0x11142dfa3d3e2a8cULL},
        {P(511), 0, 0, 0x7c19dc57bb373166ULL, 0xa22ea6cb0b336fbbULL},
        {Text("abc"), 0x1, 0x2, 0x9505d5cd40a4ad9dULL, 0x09ce388e0b5ec17dULL},
        {Text(""), 0x123456789abcdefULL, 0xfedcba9876543210ULL, 0x9650bc819f542799ULL, 0xf0d126948b81e07fULL},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = c.message.Bytes();
        uint64_t h1 = c.seed1, h2 = c.seed2;
        SpookyHash::Hash128(bytes.data(), c.message.Length(), &h1, &h2);
        EXPECT_EQ(h1, c.hash1) << "length " << c.message.Length();
        EXPECT_EQ(h2, c.hash2) << "length " << c.message.Length();
    }
}

TEST(HashSpooky, UnalignedInputGivesSameHash)
{
    const std::vector<uint8_t> bytes = Pattern(300);
    std::vector<uint8_t> shifted(301);
    std::memcpy(shifted.data() + 1, bytes.data(), 300);
    for (size_t length : {20u, 100u, 300u})
    {
        uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        SpookyHash::Hash128(bytes.data(), length, &a1, &a2);
        SpookyHash::Hash128(shifted.data() + 1, length, &b1, &b2);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
    }
}

TEST(HashMurmur2A, MatchesReferenceVectors)
{
    struct Case
    {
        Message message;
        uint32_t seed, hash;
    };
    const Case cases[] = {
        {P(0), 0, 0x00000000},  {P(1), 0, 0x812d2986},  {P(2), 0, 0x69d2fe03},  {P(3), 0, 0x69e9f4d0},
        {P(4), 0, 0xc2da9e84},  {P(5), 0, 0xbc98b41c},  {P(7), 0, 0x1432213b},  {P(8), 0, 0x049a1976},
        {P(9), 0, 0x132a8040},  {P(15), 0, 0xa2c45334}, {P(16), 0, 0x660b6854}, {P(17), 0, 0x8e45cc87},
        {P(31), 0, 0x853b51da}, {P(64), 0, 0x9100bd90},
        {P(0), 0x9747b28c, 0xe37c4f59},  {P(1), 0x9747b28c, 0xf9772a44},  {P(2), 0x9747b28c, 0xf28f3b4f},
        {P(3), 0x9747b28c, 0xb1631ca9},  {P(4), 0x9747b28c, 0xc2392586},  {P(5), 0x9747b28c, 0x2de2e340},
        {P(7), 0x9747b28c, 0x3b5206d0},  {P(8), 0x9747b28c, 0xd98beae6},  {P(9), 0x9747b28c, 0xa94a1764},
        {P(15), 0x9747b28c, 0x96835407}, {P(16), 0x9747b28c, 0x358a5704}, {P(17), 0x9747b28c, 0x1b235bf1},
        {P(31), 0x9747b28c, 0xa7e10975}, {P(64), 0x9747b28c, 0xd8ab0128},
        {P(0), 0xd00dd00d, 0xe4263f0f},  {P(1), 0xd00dd00d, 0x2f0dbfe4},  {P(2), 0xd00dd00d, 0xc1117f27},
        {P(3), 0xd00dd00d, 0x7b058170},  {P(4), 0xd00dd00d, 0xf80f0877},  {P(5), 0xd00dd00d, 0x4b33657b},
        {P(7), 0xd00dd00d, 0x385c04be},  {P(8), 0xd00dd00d, 0xb6d75303},  {P(9), 0xd00dd00d, 0xf6bf7be8},
        {P(15), 0xd00dd00d, 0x22d25478}, {P(16), 0xd00dd00d, 0x9ee07f4d}, {P(17), 0xd00dd00d, 0xc796b7b5},
        {P(31), 0xd00dd00d, 0x49eaefba}, {P(64), 0xd00dd00d, 0xa305f48d},
        {Text("abc"), 0x9747b28c, 0x4e0e2aa7},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = c.message.Bytes();
        EXPECT_EQ(MurmurHash2A(bytes.data(), int(c.message.Length()), c.seed), c.hash)
            << "length " << c.message.Length() << " seed " << std::hex << c.seed;
    }
}

TEST(HashMurmur64A, MatchesReferenceVectorsWithCollisionSeed)
{
    struct Case
    {
        int length;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, 0xe2ef2636501701d7ULL},  {1, 0xd7857f0f9bc5a568ULL},  {2, 0xf60e3b4739286c0eULL},
        {3, 0x5bdcb1db5ee9a34aULL},  {4, 0x043a570aa5e8a9d5ULL},  {5, 0xe056c4b633a3ab2eULL},
        {7, 0x674ead92d7bac264ULL},  {8, 0xc26c039977710916ULL},  {9, 0xb81c277513196db0ULL},
        {15, 0xdf0ed093899e4870ULL}, {16, 0xc035c01a8f43cc71ULL}, {17, 0x22f9ecf6f5e669c7ULL},
        {31, 0x970c55f416394bdcULL}, {64, 0xd43a469cc2bb7faeULL},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Pattern(size_t(c.length));
        EXPECT_EQ(MurmurHash64A(bytes.data(), c.length, 0x186726fe, 0xdeadbeef), c.hash) << "length " << c.length;
    }
}

TEST(HashStringAndCrc, MatchReferenceAndDocumentedValues)
{
    struct Case
    {
        const char* text;
        uint32_t fnvMixed, crc;
    };
    const Case cases[] = {
        {"", 0x5902879e, 0x00000000},
        {"abc", 0x02062503, 0x352441c2},
        {"Horizontal", 0xf9ffccc3, 0x1c5e079e},
        {"Mouse ScrollWheel", 0x906bb07e, 0xc0855e25},
        {"\xc3\xa9" "a", 0x906cdcfc, 0x29d8a765},
        {"123456789", 0xaf67fb84, 0xcbf43926},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashStringFNVMixed(c.text), c.fnvMixed) << c.text;
        EXPECT_EQ(Crc32Finalize(Crc32Update(Crc32Init(), c.text, std::strlen(c.text))), c.crc) << c.text;
    }
}

TEST(HashCrc32, PiecewiseUpdateEqualsOneUpdate)
{
    const char* text = "123456789";
    uint32_t crc = Crc32Init();
    crc = Crc32Update(crc, text, 4);
    crc = Crc32Update(crc, text + 4, 0);
    crc = Crc32Update(crc, text + 4, 5);
    EXPECT_EQ(Crc32Finalize(crc), 0xcbf43926u);
}

TEST(Hash128, ZeroOnConstructionAndHexForm)
{
    Hash128 zero;
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ(Hash128ToHexString(zero), std::string(32, '0'));

    Hash128 h;
    for (int i = 0; i < 16; ++i)
        h.hashData.bytes[i] = uint8_t(i * 17);
    EXPECT_EQ(Hash128ToHexString(h), "00112233445566778899aabbccddeeff");
}

TEST(Hash128, AccumulatesThroughSpookyWithHalvesAsSeeds)
{
    Hash128 running;
    const uint32_t value = 0x12345678;
    HashValue(value, running);

    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(&value, 4, &h1, &h2);
    EXPECT_EQ(running.hashData.u64[0], h1);
    EXPECT_EQ(running.hashData.u64[1], h2);

    HashValue(value, running);
    SpookyHash::Hash128(&value, 4, &h1, &h2);
    EXPECT_EQ(running, Hash128(h1, h2));
}

TEST(MurmurHash, Hash2MixesLengthIntoTheSeed)
{
    // Nothing to mix: a zero seed stays zero.
    EXPECT_EQ(MurmurHash2("", 0, 0), 0u);
    const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    std::vector<uint32_t> seen;
    for (int length = 0; length <= 7; ++length)
        seen.push_back(MurmurHash2(bytes, length, 0x9747B28C));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_NE(MurmurHash2(bytes, 7, 0x9747B28C), MurmurHash2A(bytes, 7, 0x9747B28C));
}
