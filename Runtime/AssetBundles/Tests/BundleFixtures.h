#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/Tests/BundleSerializedFile.h"

typedef std::vector<uint8_t> ByteData;

// The recipe's serialized file (MakeBundleSerializedFile) written into a TovraFS archive; the
// archive's bytes. dataCrc receives the CRC-32 of the archive's uncompressed data.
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
