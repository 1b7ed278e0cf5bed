#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

typedef std::vector<uint8_t> ByteData;

// What goes into a crafted bundle archive.
struct BundleRecipe
{
    std::string bundleName = "level1";
    // The first node's path; "CAB-..." mounts under its own folder.
    std::string nodePath = "CAB-0123456789abcdef";
    // Node flags: 4 marks a serialized file.
    uint32_t nodeFlags = 4;
    // Without it the first file holds only an asset, no bundle object.
    bool withBundleObject = true;
    // A non-zero stored hash for the bundle class, which the program does not know.
    bool wrongClassHash = false;
    // A script type whose stored hash the program's build settings do not know.
    bool wrongScriptHash = false;
    // A scene bundle listing "Levels/Town.scene" instead of the asset.
    bool sceneBundle = false;
    // 0 stored blocks, 2 LZ4.
    int compression = 0;
};

// A serialized file holding an AssetBundle at local ID 1 (listing "assets/Thing.asset") and a
// PreloadData asset at local ID 2, written into a TovraFS archive; the archive's bytes.
// dataCrc receives the CRC-32 of the archive's uncompressed data.
ByteData MakeBundleArchive(const BundleRecipe& recipe, const std::string& scratchFolder,
                           uint32_t* dataCrc = nullptr);
// Stands in for the web download: pushes the bytes into the operation in chunks of random sizes
// and ends the data. Answers what FeedData / FinishData answered.
struct FeedOutcome
{
    bool fed = true;
    bool finished = false;
};
FeedOutcome FeedBundle(AssetBundleLoadFromStreamAsyncOperation& operation, const ByteData& bytes,
                       uint32_t seed, size_t stopAfter = SIZE_MAX, bool finish = true);
