#include "Runtime/AssetBundles/Tests/BundleFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <zlib.h>

#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"

namespace
{
ByteData ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteData(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

ByteData MakeBundleArchive(const BundleRecipe& recipe, const std::string& scratchFolder, uint32_t* dataCrc)
{
    const std::vector<UInt8> file = MakeBundleSerializedFile(recipe);
    // The archive's uncompressed data is this one file.
    if (dataCrc != nullptr) *dataCrc = uint32_t(crc32(crc32(0L, Z_NULL, 0), file.data(), uInt(file.size())));

    const std::string path = scratchFolder + "/fixture.bundle";
    ArchiveStorageCreator creator;
    EXPECT_TRUE(creator.Create(path.c_str(), true, false));
    EXPECT_TRUE(creator.BeginBlock(false, recipe.compression, 0, 4096));
    EXPECT_TRUE(creator.AddData(file.data(), file.size()));
    EXPECT_TRUE(creator.AddNode(recipe.nodePath.c_str(), recipe.nodeFlags, 0, file.size()));
    uint32_t crc = 0;
    EXPECT_TRUE(creator.Finish(&crc));
    return ReadAll(path);
}

FeedOutcome FeedBundle(AssetBundleLoadFromStreamAsyncOperation& operation, const ByteData& bytes,
                       uint32_t seed, size_t stopAfter, bool finish)
{
    FeedOutcome outcome;
    std::mt19937 random(seed);
    const size_t end = std::min(bytes.size(), stopAfter);
    for (size_t offset = 0; offset < end && outcome.fed;)
    {
        const size_t chunk = std::min<size_t>(end - offset, 1 + random() % 700);
        outcome.fed = operation.FeedData(bytes.data() + offset, chunk);
        offset += chunk;
    }
    if (outcome.fed && finish) outcome.finished = operation.FinishData();
    return outcome;
}
