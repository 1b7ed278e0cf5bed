#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"

namespace
{
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGBA32 result of the size and levels whose bytes count up from seed.
ProcKitOutputResult PatternResult(int width, int height, int mipCount, uint8_t seed)
{
    ProcKitOutputResult result;
    result.width = uint16_t(width);
    result.height = uint16_t(height);
    result.mipCount = uint8_t(mipCount);
    const int64_t bytes = OutputCachePixelBytes(width, height, kTexFormatRGBA32, mipCount);
    result.pixels = ProcKitAllocateOutput(size_t(bytes), 16);
    for (int64_t i = 0; i < bytes; ++i)
        static_cast<uint8_t*>(result.pixels)[i] = uint8_t(seed + i / 7);
    return result;
}

class OutputCacheFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-proccache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root + "/" + GetOutputCacheFolder(Hash128());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        for (ProcKitOutputResult& result : owned)
            ProcKitFreeOutput(result.pixels);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    ProcKitOutputResult Keep(ProcKitOutputResult result)
    {
        owned.push_back(result);
        return result;
    }
    std::string PathOf(uint32_t uid) const { return folder + "/" + GetOutputCacheFileName(uid); }
    std::vector<std::string> Listed() const
    {
        int32_t time = 0;
        std::vector<std::string> files;
        ReadEntryInfoFile(folder, &time, &files);
        return files;
    }

    std::string root, folder;
    std::vector<ProcKitOutputResult> owned;
};
} // namespace

TEST(OutputCacheNames, FolderFromHashBytesAndFileFromUID)
{
    Hash128 hash;
    hash.hashData.bytes[0] = 0x01;
    hash.hashData.bytes[1] = 0xAB;
    hash.hashData.bytes[2] = 0x00;
    EXPECT_EQ(GetOutputCacheFolder(hash), "11710" + std::string(13, '0'));
    for (uint8_t& byte : hash.hashData.bytes)
        byte = 255;
    EXPECT_EQ(GetOutputCacheFolder(hash).size(), 48u);
    EXPECT_EQ(GetOutputCacheFileName(4294967295u), "4294967295.cache");
    EXPECT_EQ(GetOutputCacheFileName(7), "7.cache");
}

TEST(OutputCacheSizes, ChainSizesAndLimits)
{
    EXPECT_EQ(OutputCachePixelBytes(4, 2, kTexFormatRGBA32, 0), (8 + 2 + 1) * 4);
    EXPECT_EQ(OutputCachePixelBytes(4, 2, kTexFormatRGBA32, 1), 32);
    EXPECT_EQ(OutputCachePixelBytes(4, 2, kTexFormatRGBA32, 4), -1) << "more levels than the size has";
    EXPECT_EQ(OutputCachePixelBytes(0, 2, kTexFormatRGBA32, 1), -1);
    EXPECT_EQ(OutputCachePixelBytes(kOutputCacheMaxSize + 1, 2, kTexFormatRGBA32, 1), -1);
    EXPECT_EQ(ProcKitFormatForTextureFormat(kTexFormatDXT5), 17);
    EXPECT_EQ(ProcKitFormatForTextureFormat(kTexFormatPVRTC_RGB4), 7);
    EXPECT_EQ(ProcKitFormatForTextureFormat(kTexFormatRGBA32), 0);
}

TEST_F(OutputCacheFolder, FilesRoundTrip)
{
    const ProcKitOutputResult written = Keep(PatternResult(8, 4, 0, 3));
    ASSERT_TRUE(WriteOutputCacheFile(PathOf(11), kTexFormatRGBA32, 0, written, nullptr));
    const std::vector<uint8_t> bytes = ReadWholeFile(PathOf(11));
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x01, 0x0D, 0x00, 0xF0}));
    uint32_t compressed = 0, uncompressed = 0;
    std::memcpy(&compressed, bytes.data() + 12, 4);
    std::memcpy(&uncompressed, bytes.data() + 16, 4);
    EXPECT_EQ(bytes.size(), 20u + compressed);
    EXPECT_EQ(uncompressed, uint32_t((32 + 8 + 2 + 1) * 4));

    ProcKitOutputResult read;
    ASSERT_TRUE(ReadOutputCacheFile(PathOf(11), kTexFormatRGBA32, read));
    Keep(read);
    EXPECT_EQ(read.width, 8);
    EXPECT_EQ(read.height, 4);
    EXPECT_EQ(read.mipCount, 0);
    EXPECT_EQ(std::memcmp(read.pixels, written.pixels, uncompressed), 0);

    // A file already there is kept while the texture holds it (upload states 3 and 4).
    const ProcKitOutputResult other = Keep(PatternResult(8, 4, 0, 90));
    for (int state : {3, 4})
    {
        ASSERT_TRUE(WriteOutputCacheFile(PathOf(11), kTexFormatRGBA32, state, other, nullptr));
        EXPECT_EQ(ReadWholeFile(PathOf(11)), bytes) << state;
    }
    ASSERT_TRUE(WriteOutputCacheFile(PathOf(11), kTexFormatRGBA32, 2, other, nullptr));
    EXPECT_NE(ReadWholeFile(PathOf(11)), bytes);
}

TEST_F(OutputCacheFolder, DamagedFilesAreRefusedAndDeleted)
{
    const ProcKitOutputResult written = Keep(PatternResult(4, 4, 0, 1));
    ASSERT_TRUE(WriteOutputCacheFile(PathOf(1), kTexFormatRGBA32, 0, written, nullptr));
    const std::vector<uint8_t> good = ReadWholeFile(PathOf(1));
    auto edited = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + long(offset));
        return out;
    };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<uint8_t> block = good;
    block[20] ^= 0xFF;
    block[good.size() - 1] ^= 0x5A;
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"signature", edited(0, {0x02})},
        {"a byte after the block", trailing},
        {"a byte short", cut},
        {"U not the chain of the header", edited(16, {0x01, 0x00, 0x00, 0x00})},
        {"U zero", edited(16, {0, 0, 0, 0})},
        {"width changed", edited(4, {8})},
        {"width zero", edited(4, {0, 0})},
        {"width past the limit", edited(4, {0x01, 0x10})},
        {"more levels than the size has", edited(10, {4})},
        {"kit format of another texture format", edited(8, {1})},
        {"damaged block", block},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    std::vector<OutputCacheOutput> outputs = {{1, 501, kTexFormatRGBA32, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteWholeFile(PathOf(1), c.bytes);
        WriteEntryInfoFileNow(folder, {GetOutputCacheFileName(1), "2.cache"});
        ProcKitOutputResult read;
        EXPECT_FALSE(ReadOutputCacheFile(PathOf(1), kTexFormatRGBA32, read));
        EXPECT_EQ(read.pixels, nullptr);
        std::map<int32_t, ProcKitOutputResult> restored;
        std::set<uint32_t> restoredUIDs;
        EXPECT_FALSE(ReadOutputCache(folder, outputs, restored, restoredUIDs, nullptr));
        EXPECT_TRUE(restored.empty());
        EXPECT_FALSE(std::filesystem::exists(PathOf(1)));
        EXPECT_EQ(Listed(), (std::vector<std::string>{"2.cache"}));
    }
}

TEST_F(OutputCacheFolder, FourOfFiveRestoredThenTheFifthWritten)
{
    std::vector<OutputCacheOutput> outputs;
    std::map<int32_t, ProcKitOutputResult> computed;
    for (uint32_t i = 0; i < 5; ++i)
    {
        outputs.push_back({100 + i, int32_t(700 + i), kTexFormatRGBA32, 0});
        computed[int32_t(700 + i)] = Keep(PatternResult(4 << i, 4, 0, uint8_t(i * 40)));
    }
    outputs.push_back({200, 0, kTexFormatRGBA32, 0}); // no texture: never cached
    ASSERT_TRUE(WriteOutputCache(folder, outputs, computed, {}, nullptr));
    EXPECT_EQ(Listed().size(), 5u);

    std::vector<uint8_t> damaged = ReadWholeFile(PathOf(102));
    damaged[1] = 0;
    WriteWholeFile(PathOf(102), damaged);
    std::map<int32_t, ProcKitOutputResult> restored;
    std::set<uint32_t> restoredUIDs;
    EXPECT_FALSE(ReadOutputCache(folder, outputs, restored, restoredUIDs, nullptr));
    EXPECT_EQ(restoredUIDs, (std::set<uint32_t>{100, 101, 103, 104}));
    ASSERT_EQ(restored.size(), 4u);
    EXPECT_EQ(restored.at(704).width, 64);
    EXPECT_EQ(std::memcmp(restored.at(703).pixels, computed.at(703).pixels, 32 * 4 * 4), 0);
    EXPECT_EQ(Listed().size(), 4u);

    // The generation then computes the fifth only; writing skips the restored ones.
    std::map<int32_t, ProcKitOutputResult> results = restored;
    results[702] = computed.at(702);
    const auto before = std::filesystem::last_write_time(PathOf(100));
    ASSERT_TRUE(WriteOutputCache(folder, outputs, results, restoredUIDs, nullptr));
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf(100)), before);
    std::map<int32_t, ProcKitOutputResult> again;
    std::set<uint32_t> againUIDs;
    EXPECT_TRUE(ReadOutputCache(folder, outputs, again, againUIDs, nullptr));
    EXPECT_EQ(againUIDs.size(), 5u);
    FreeOutputResults(restored);
    FreeOutputResults(again);
}

TEST_F(OutputCacheFolder, EmptyOrEmptiedListsRemoveTheFolder)
{
    std::map<int32_t, ProcKitOutputResult> restored;
    std::set<uint32_t> restoredUIDs;
    const std::vector<OutputCacheOutput> outputs = {{5, 55, kTexFormatRGBA32, 0}};
    EXPECT_FALSE(ReadOutputCache(folder, outputs, restored, restoredUIDs, nullptr)) << "no list";
    WriteEntryInfoFileNow(folder, {GetOutputCacheFileName(5)});
    EXPECT_FALSE(ReadOutputCache(folder, outputs, restored, restoredUIDs, nullptr)) << "listed file missing";
    EXPECT_FALSE(std::filesystem::exists(folder));
}
