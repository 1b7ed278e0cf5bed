#pragma once
#include <cstdint>
#include <map>
#include <sparsehash/dense_hash_map>
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/SharedString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializedMap.h"

class ArchiveStorageReader;

// One asset of a bundle: its object and its slice of the bundle's preload table.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// The object stored in every bundle: its assets by path, what each asset needs loaded with it,
// its main asset, its name and the names of the bundles it depends on. Once loaded it also owns
// the archive its files are read from and the folder that holds the archive's data.
class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142, "AssetBundle")

    // Keys order bytewise; an equal key goes after the ones already there.
    typedef std::multimap<std::string, AssetInfo> AssetMap;
    typedef google::dense_hash_map<int, const AssetInfo*, InstanceIDHash> InstanceLookup;

    explicit AssetBundle(MemoryLabel label);
    ~AssetBundle() override;

    bool BooleanClassQuery() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Rebuilds the name and instance lookups from the container.
    void RebuildLookups();
    // Appends the preload slice of the asset; false when the bundle does not list it.
    bool AppendPreloadEntries(int instanceID, dynamic_array<int>& out) const;
    // The file names (without folders and extension) of a scene bundle's container keys.
    void ListSceneNames(std::vector<std::string>& out) const;

    const AssetMap& GetNameLookup() const { return m_NameLookup; }
    const AssetInfo* FindByInstanceID(int instanceID) const;

    // Ownership of the archive: the bundle holds one reference until it is unloaded.
    ArchiveStorageReader* GetArchive() const { return m_Archive; }
    void SetArchive(ArchiveStorageReader* archive);
    ArchiveStorageReader* ReleaseArchive();
    const std::string& GetDataFolder() const { return m_DataFolder; }
    bool IsDataFolderCached() const { return m_DataFolderIsCached; }
    void SetDataFolder(const std::string& folder, bool cached)
    {
        m_DataFolder = folder;
        m_DataFolderIsCached = cached;
    }

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable{kMemDynamicArray};
    AssetMap m_Container;
    SharedString m_AssetBundleName;
    std::vector<SharedString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    template <class TransferFunction> void TransferContainer(TransferFunction& transfer);
    // The layout of version 1: assets as plain references, no preload table.
    template <class TransferFunction> void TransferOldLayout(TransferFunction& transfer);

    AssetMap m_NameLookup;
    InstanceLookup m_InstanceLookup;
    ArchiveStorageReader* m_Archive = nullptr;
    std::string m_DataFolder;
    bool m_DataFolderIsCached = false;
};

// Clears message and answers true when the bundle may be used by this runtime; else sets the
// "newer version" message.
bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const std::string& bundleName,
                                     std::string& message);
// Compares the stored class and script hashes of a bundle's serialized file with the program's.
bool CheckFileTypeHashes(const std::string& path, const std::string& bundleName, std::string& message);
// Unregisters and destroys the bundle, unloads its files and unmounts its archive; with
// unloadAllLoadedObjects the objects loaded from it are destroyed too.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

template <class TransferFunction> void AssetBundle::TransferContainer(TransferFunction& transfer)
{
    // Through the stored map form; starting from the current entries keeps them when the stored
    // layout lacks the field.
    SerializedMap<std::string, AssetInfo> container;
    container.reserve(m_Container.size());
    for (const auto& entry : m_Container)
        container.push_back({entry.first, entry.second});
    transfer.Transfer(container, "m_Container");
    if constexpr (TransferFunction::IsReading())
    {
        m_Container.clear();
        for (const auto& entry : container)
            m_Container.emplace(entry.first, entry.second);
    }
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        auto stored = container.begin();
        for (auto& entry : m_Container)
            entry.second = (stored++)->second;
    }
}

template <class TransferFunction> void AssetBundle::TransferOldLayout(TransferFunction& transfer)
{
    SerializedMap<std::string, PPtr<Object>> container;
    for (const auto& entry : m_Container)
        container.push_back({entry.first, entry.second.asset});
    transfer.Transfer(container, "m_Container");
    PPtr<Object> mainAsset = m_MainAsset.asset;
    transfer.Transfer(mainAsset, "m_MainAsset");
    if constexpr (TransferFunction::IsReading())
    {
        m_Container.clear();
        for (const auto& entry : container)
        {
            AssetInfo info;
            info.asset = entry.second;
            m_Container.emplace(entry.first, info);
        }
        m_MainAsset = AssetInfo();
        m_MainAsset.asset = mainAsset;
    }
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading()) m_RuntimeCompatibility = 0;

    if (transfer.IsStoredVersion(1))
    {
        TransferOldLayout(transfer);
        RebuildLookups();
        return;
    }

    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    TransferContainer(transfer);
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (!transfer.IsStoredVersion(2)) transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");

    TransferSharedString(transfer, m_AssetBundleName, "m_AssetBundleName", 0);

    std::vector<EngineString> dependencies;
    dependencies.reserve(m_Dependencies.size());
    for (const SharedString& name : m_Dependencies)
        dependencies.emplace_back(name.c_str());
    transfer.Transfer(dependencies, "m_Dependencies");
    if constexpr (TransferFunction::IsReading())
    {
        m_Dependencies.clear();
        for (const EngineString& name : dependencies)
            m_Dependencies.emplace_back(name.c_str());
    }

    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
    RebuildLookups();
}
