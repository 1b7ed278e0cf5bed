#include "Runtime/AssetBundles/Tests/BundleFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <zlib.h>

#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
// Stores references between the fixture's objects as references into the same file.
class FixtureResolver : public PersistentManagerInterface
{
public:
    std::map<int, SInt64> pathIDs;
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        auto found = pathIDs.find(instanceID);
        return found == pathIDs.end() ? FileReference() : FileReference{0, found->second};
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }
};

ByteData ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteData(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

ByteData MakeBundleArchive(const BundleRecipe& recipe, const std::string& scratchFolder, uint32_t* dataCrc)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    PreloadData* asset = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("Thing");
    bundle->SetName(recipe.bundleName.c_str());
    bundle->m_AssetBundleName.AssignText(recipe.bundleName.c_str());
    AssetInfo info;
    info.asset.SetInstanceID(asset->GetInstanceID());
    bundle->m_Container.emplace(recipe.sceneBundle ? "Levels/Town.scene" : "assets/Thing.asset", info);
    bundle->m_IsStreamedSceneAssetBundle = recipe.sceneBundle;
    bundle->m_MainAsset = info;

    FixtureResolver resolver;
    resolver.pathIDs[bundle->GetInstanceID()] = 1;
    resolver.pathIDs[asset->GetInstanceID()] = 2;
    PersistentManagerInterface* previous = GetPersistentManagerInterface();
    SetPersistentManagerInterface(&resolver);
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    const UInt8 wrongHash[16] = {1, 2, 3, 4};
    if (recipe.withBundleObject)
    {
        writer.AddType(AssetBundle::kClassID, nullptr, nullptr, recipe.wrongClassHash ? wrongHash : nullptr);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(*bundle, bytes, kTransferFileReferences);
        writer.AddObject(1, AssetBundle::kClassID, bytes.data(), bytes.size(), AssetBundle::kClassID);
    }
    if (recipe.wrongScriptHash)
    {
        const UInt8 scriptID[16] = {9, 8, 7};
        writer.AddType(-1, nullptr, scriptID, wrongHash);
    }
    {
        writer.AddType(PreloadData::kClassID, nullptr);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(*asset, bytes, kTransferFileReferences);
        writer.AddObject(2, PreloadData::kClassID, bytes.data(), bytes.size(), PreloadData::kClassID);
    }
    SetPersistentManagerInterface(previous);
    Object::DeleteObjectNow(bundle);
    Object::DeleteObjectNow(asset);
    const std::vector<UInt8> file = writer.Write();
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
