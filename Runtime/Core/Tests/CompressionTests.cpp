#include <gtest/gtest.h>

#include <lz4.h>
#include <lz4hc.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "LzmaEnc.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Core/Lz4Compressor.h"
#include "Runtime/Core/Lz4Decompressor.h"
#include "Runtime/Core/LzmaDecompressor.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Text-like data with repeats, so both codecs have something to find.
std::vector<uint8_t> SampleData(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"tovra ", "engine ", "asset ", "bundle ", "block ", "lzma ", "\n", "0123 "};
    std::mt19937 random(seed);
    std::vector<uint8_t> data;
    while (data.size() < size)
    {
        if (random() % 16 == 0)
            data.push_back(uint8_t(random()));
        else
            for (const char* c = kWords[random() % 8]; *c != '\0'; ++c)
                data.push_back(uint8_t(*c));
    }
    data.resize(size);
    return data;
}

void* EncoderAlloc(void*, size_t size)
{
    return malloc(size);
}
void EncoderFree(void*, void* address)
{
    free(address);
}
ISzAlloc gEncoderAlloc = {EncoderAlloc, EncoderFree};

// Properties header followed by the raw stream, as archives store LZMA blocks.
std::vector<uint8_t> LzmaCompress(const std::vector<uint8_t>& data, bool endMark)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = 1 << 16;
    std::vector<uint8_t> out(data.size() + data.size() / 2 + 1024);
    SizeT propsSize = LzmaDecompressor::kPropertiesSize;
    SizeT streamSize = out.size() - propsSize;
    SRes result = LzmaEncode(out.data() + propsSize, &streamSize, data.data(), data.size(), &props, out.data(),
                             &propsSize, endMark ? 1 : 0, nullptr, &gEncoderAlloc, &gEncoderAlloc);
    EXPECT_EQ(result, SZ_OK);
    out.resize(LzmaDecompressor::kPropertiesSize + streamSize);
    return out;
}

template <class T>
struct Owned
{
    T* object;
    ~Owned() { DeleteObjectWithLabel(object, kMemTempAlloc); }
    T* operator->() { return object; }
};
} // namespace

TEST(Compression, FactoriesPickTheCodecByType)
{
    struct Case
    {
        int type;
        bool compressor;
        int decompressorType; // -1: none
    } cases[] = {{0, false, -1}, {1, false, kCompressionLzma}, {2, true, kCompressionLz4}, {3, false, kCompressionLz4},
                 {4, false, -1}};
    for (const Case& c : cases)
    {
        ICompressor* compressor = CreateCompressor(c.type, kMemTempAlloc);
        EXPECT_EQ(compressor != nullptr, c.compressor) << c.type;
        DeleteObjectWithLabel(compressor, kMemTempAlloc);
        IDecompressor* decompressor = CreateDecompressor(c.type, kMemTempAlloc);
        EXPECT_EQ(decompressor != nullptr ? decompressor->GetCompressionType() : -1, c.decompressorType) << c.type;
        DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    }
}

TEST(Compression, Lz4BoundAndLimits)
{
    Lz4Compressor compressor;
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7E000000u), 0x7E7E7E8Eu);
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7E000001u), 0u);
    EXPECT_EQ(compressor.GetMaxCompressedSize(1000), 1000u + 1000 / 255 + 16);
    uint8_t byte = 0;
    uint32_t size = 16;
    EXPECT_FALSE(compressor.Compress(&byte, 0x7FFFFFFFu, &byte, &size));
    EXPECT_EQ(size, 16u);
    void* state = nullptr;
    EXPECT_FALSE(compressor.CreateStreamState(&state));

    Lz4Decompressor decompressor;
    uint32_t sourceSize = 0x7FFFFFFFu;
    size = 1;
    EXPECT_FALSE(decompressor.Decompress(&byte, &sourceSize, &byte, &size));
    EXPECT_FALSE(decompressor.CreateStreamState(&state));
}

TEST(Compression, Lz4RoundTripAndHighCompressionBlocks)
{
    Owned<ICompressor> compressor{CreateCompressor(kCompressionLz4, kMemTempAlloc)};
    Owned<IDecompressor> decompressor{CreateDecompressor(kCompressionLz4HC, kMemTempAlloc)};
    for (size_t size : {size_t(1), size_t(100), size_t(65536), size_t(300000)})
    {
        std::vector<uint8_t> data = SampleData(size, uint32_t(size));
        std::vector<uint8_t> packed(compressor->GetMaxCompressedSize(uint32_t(size)));
        uint32_t packedSize = uint32_t(packed.size());
        ASSERT_TRUE(compressor->Compress(data.data(), uint32_t(size), packed.data(), &packedSize));
        EXPECT_LE(packedSize, packed.size());

        std::vector<uint8_t> unpacked(size);
        uint32_t sourceSize = packedSize;
        uint32_t unpackedSize = uint32_t(size);
        ASSERT_TRUE(decompressor->Decompress(packed.data(), &sourceSize, unpacked.data(), &unpackedSize));
        EXPECT_EQ(sourceSize, packedSize) << "the source size is left as given";
        EXPECT_EQ(unpackedSize, size);
        EXPECT_EQ(unpacked, data);

        // High-compression blocks share the decoder.
        std::vector<uint8_t> hc(packed.size());
        int hcSize = LZ4_compress_HC(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(hc.data()),
                                     int(size), int(hc.size()), LZ4HC_CLEVEL_DEFAULT);
        ASSERT_GT(hcSize, 0);
        sourceSize = uint32_t(hcSize);
        unpackedSize = uint32_t(size);
        ASSERT_TRUE(decompressor->Decompress(hc.data(), &sourceSize, unpacked.data(), &unpackedSize));
        EXPECT_EQ(unpacked, data);
    }
}

TEST(Compression, UndersizedBuffersFailCleanly)
{
    std::vector<uint8_t> data = SampleData(5000, 3);
    Lz4Compressor compressor;
    std::vector<uint8_t> packed(compressor.GetMaxCompressedSize(5000));
    uint32_t tooSmall = 10;
    EXPECT_FALSE(compressor.Compress(data.data(), 5000, packed.data(), &tooSmall));
    EXPECT_EQ(tooSmall, 10u) << "sizes are written only on success";
    uint32_t packedSize = uint32_t(packed.size());
    ASSERT_TRUE(compressor.Compress(data.data(), 5000, packed.data(), &packedSize));

    // The output buffer is exactly as large as claimed, so ASan sees any overrun.
    Lz4Decompressor decompressor;
    std::vector<uint8_t> small(4999);
    uint32_t sourceSize = packedSize;
    uint32_t smallSize = uint32_t(small.size());
    EXPECT_FALSE(decompressor.Decompress(packed.data(), &sourceSize, small.data(), &smallSize));
    EXPECT_EQ(smallSize, 4999u);
    uint32_t cutSource = packedSize / 2;
    std::vector<uint8_t> full(5000);
    uint32_t fullSize = 5000;
    EXPECT_FALSE(decompressor.Decompress(packed.data(), &cutSource, full.data(), &fullSize)) << "truncated input";

    // LZMA stops where the output ends and says how much it produced and consumed.
    std::vector<uint8_t> lzma = LzmaCompress(data, false);
    LzmaDecompressor lzmaDecompressor;
    std::vector<uint8_t> part(1000);
    uint32_t lzmaSource = uint32_t(lzma.size());
    uint32_t partSize = uint32_t(part.size());
    ASSERT_TRUE(lzmaDecompressor.Decompress(lzma.data(), &lzmaSource, part.data(), &partSize));
    EXPECT_EQ(partSize, 1000u);
    EXPECT_LT(lzmaSource, lzma.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin()));

    uint32_t fourBytes = 4;
    EXPECT_FALSE(lzmaDecompressor.Decompress(lzma.data(), &fourBytes, part.data(), &partSize));
}

TEST(Compression, LzmaOneShotAndDamagedInput)
{
    LzmaDecompressor decompressor;
    for (bool endMark : {false, true})
    {
        std::vector<uint8_t> data = SampleData(100000, 9);
        std::vector<uint8_t> packed = LzmaCompress(data, endMark);
        // With an end mark, room to spare lets the decoder find the end itself.
        std::vector<uint8_t> out(data.size() + (endMark ? 64 : 0));
        uint32_t sourceSize = uint32_t(packed.size());
        uint32_t outSize = uint32_t(out.size());
        ASSERT_TRUE(decompressor.Decompress(packed.data(), &sourceSize, out.data(), &outSize));
        EXPECT_EQ(outSize, data.size());
        out.resize(outSize);
        EXPECT_EQ(out, data);
        EXPECT_EQ(sourceSize, packed.size());
    }
    std::vector<uint8_t> badProperties = {0xFF, 0, 0, 1, 0, 1, 2, 3};
    std::vector<uint8_t> out(64);
    uint32_t sourceSize = uint32_t(badProperties.size());
    uint32_t outSize = uint32_t(out.size());
    EXPECT_FALSE(decompressor.Decompress(badProperties.data(), &sourceSize, out.data(), &outSize));
    EXPECT_EQ(outSize, 64u);
}

TEST(Compression, LzmaStreamOverRandomSplitsEqualsOneShot)
{
    LzmaDecompressor decompressor;
    std::vector<uint8_t> data = SampleData(200000, 21);
    for (bool endMark : {false, true})
    {
        std::vector<uint8_t> packed = LzmaCompress(data, endMark);
        std::vector<uint8_t> oneShot(data.size());
        uint32_t sourceSize = uint32_t(packed.size());
        uint32_t oneShotSize = uint32_t(oneShot.size());
        ASSERT_TRUE(decompressor.Decompress(packed.data(), &sourceSize, oneShot.data(), &oneShotSize));

        for (uint32_t seed = 1; seed <= 12; ++seed)
        {
            std::mt19937 random(seed);
            void* state = nullptr;
            ASSERT_TRUE(decompressor.CreateStreamState(&state));
            std::vector<uint8_t> out(data.size());
            size_t consumed = 0, produced = 0;
            int calls = 0;
            while (produced < out.size() && calls++ < 100000)
            {
                // Random pieces of input (at least the header on the first call) and of output room.
                size_t available = packed.size() - consumed;
                uint32_t in = uint32_t(std::min<size_t>(available, (consumed == 0 ? 5 : 1) + random() % 4000));
                uint32_t room = uint32_t(std::min<size_t>(out.size() - produced, 1 + random() % 9000));
                ASSERT_TRUE(decompressor.DecompressStream(state, packed.data() + consumed, &in, out.data() + produced,
                                                          &room, kDecompressFinishAny));
                consumed += in;
                produced += room;
            }
            EXPECT_EQ(produced, out.size()) << "seed " << seed;
            EXPECT_EQ(out, oneShot) << "seed " << seed;
            // Reusing the state restarts the decoder.
            ASSERT_TRUE(decompressor.CreateStreamState(&state));
            decompressor.DestroyStreamState(state);
        }
    }
}

TEST(Compression, LzmaStreamRefusesAShortHeaderWithoutTouchingTheState)
{
    LzmaDecompressor decompressor;
    std::vector<uint8_t> data = SampleData(3000, 5);
    std::vector<uint8_t> packed = LzmaCompress(data, true);
    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    std::vector<uint8_t> out(data.size());
    uint32_t in = 4;
    uint32_t room = uint32_t(out.size());
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data(), &in, out.data(), &room, kDecompressFinishAny));
    EXPECT_EQ(in, 4u);
    EXPECT_EQ(room, out.size());
    in = uint32_t(packed.size());
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, out.data(), &room, kDecompressFinishEnd));
    EXPECT_EQ(room, out.size());
    EXPECT_EQ(in, packed.size());
    EXPECT_EQ(out, data);
    decompressor.DestroyStreamState(state);
    decompressor.DestroyStreamState(nullptr);

    // A header asking for a 4 GiB dictionary is refused before anything is allocated.
    std::vector<uint8_t> hostile = packed;
    hostile[1] = hostile[2] = hostile[3] = hostile[4] = 0xFF;
    state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    in = uint32_t(hostile.size());
    room = uint32_t(out.size());
    EXPECT_FALSE(decompressor.DecompressStream(state, hostile.data(), &in, out.data(), &room, kDecompressFinishAny));
    decompressor.DestroyStreamState(state);
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, packed.data(), &in, out.data(), &room, kDecompressFinishAny));
}
