#pragma once
// What goes into a crafted bundle and the serialized file that holds it. Header-only, so the
// web-request tests build their downloaded bundles the same way.
#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"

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

// Stores references between the fixture's objects as references into the same file.
class BundleFixtureResolver : public PersistentManagerInterface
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

// A serialized file holding an AssetBundle at local ID 1 (listing "assets/Thing.asset") and a
// PreloadData asset named "Thing" at local ID 2. Needs the class registry.
inline std::vector<UInt8> MakeBundleSerializedFile(const BundleRecipe& recipe)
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

    BundleFixtureResolver resolver;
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
    return writer.Write();
}
