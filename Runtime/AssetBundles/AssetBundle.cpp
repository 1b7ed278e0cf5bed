#include "Runtime/AssetBundles/AssetBundle.h"

#include <cstring>
#include <set>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/ArchiveMountNames.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Instance ID 0 (no object) is the lookup's empty key and -1 its deleted key, set first: setting the
// empty key checks it against the deleted one.
void ResetInstanceLookup(AssetBundle::InstanceLookup& lookup)
{
    AssetBundle::InstanceLookup fresh(32);
    fresh.set_deleted_key(-1);
    fresh.set_empty_key(0);
    lookup.swap(fresh);
}

std::string FileNameWithoutExtension(const std::string& path)
{
    return RemoveExtension(LastPathComponent(path));
}
} // namespace

void AssetBundle::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AssetBundle, NamedObject, &ProduceHelper<AssetBundle>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(MemoryLabel label) : NamedObject(label)
{
    ResetInstanceLookup(m_InstanceLookup);
    SetHideFlags(kHideFlagsDroppedComponent);
}

AssetBundle::~AssetBundle()
{
    if (m_Archive != nullptr) m_Archive->Release();
}

void AssetBundle::RebuildLookups()
{
    m_NameLookup.clear();
    ResetInstanceLookup(m_InstanceLookup);
    for (const auto& entry : m_Container)
    {
        m_NameLookup.emplace(FileNameWithoutExtension(entry.first), entry.second);
        const int instanceID = entry.second.asset.GetInstanceID();
        // The first container entry of an asset wins.
        if (instanceID != 0 && instanceID != -1)
            m_InstanceLookup.insert(std::make_pair(instanceID, &entry.second));
    }
}

const AssetInfo* AssetBundle::FindByInstanceID(int instanceID) const
{
    if (instanceID == 0 || instanceID == -1) return nullptr;
    InstanceLookup::const_iterator found = m_InstanceLookup.find(instanceID);
    return found == m_InstanceLookup.end() ? nullptr : found->second;
}

bool AssetBundle::AppendPreloadEntries(int instanceID, dynamic_array<int>& out) const
{
    const AssetInfo* info = FindByInstanceID(instanceID);
    if (info == nullptr) return false;
    // The slice comes from the bundle's own data: clamp it to the table.
    const int64_t tableSize = int64_t(m_PreloadTable.size());
    const int64_t begin = std::max<int64_t>(0, info->preloadIndex);
    const int64_t end =
        std::min<int64_t>(tableSize, int64_t(info->preloadIndex) + int64_t(info->preloadSize));
    for (int64_t i = begin; i < end; ++i)
        out.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
    return true;
}

void AssetBundle::ListSceneNames(std::vector<std::string>& out) const
{
    if (!m_IsStreamedSceneAssetBundle) return;
    for (const auto& entry : m_Container)
        out.push_back(FileNameWithoutExtension(entry.first));
}

void AssetBundle::SetArchive(ArchiveStorageReader* archive)
{
    if (archive == m_Archive) return;
    if (m_Archive != nullptr) m_Archive->Release();
    m_Archive = archive;
}

ArchiveStorageReader* AssetBundle::ReleaseArchive()
{
    ArchiveStorageReader* archive = m_Archive;
    m_Archive = nullptr;
    return archive;
}

bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const std::string& bundleName,
                                     std::string& message)
{
    message.clear();
    if (bundle.m_RuntimeCompatibility != 0) return true;
    message =
        FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                     "version of the Tovra runtime. Rebuild the AssetBundle to fix this error.",
                     bundleName.c_str());
    return false;
}

bool CheckFileTypeHashes(const std::string& path, const std::string& bundleName, std::string& message)
{
    SerializedFile* file = GetPersistentManager().GetSerializedFile(path);
    if (file == nullptr || file->HasTypeTrees()) return true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& entry : file->GetTypes())
    {
        const int classID = entry.first;
        const SerializedType& type = entry.second;
        const bool isScript = classID < 0;
        Hash128 expected;
        if (settings != nullptr)
        {
            if (isScript)
            {
                Hash128 scriptID;
                std::memcpy(scriptID.hashData.bytes, type.scriptID, sizeof(type.scriptID));
                expected = settings->GetScriptHash(scriptID);
            }
            else
            {
                expected = settings->GetRuntimeClassHash(classID);
            }
        }
        if (std::memcmp(expected.hashData.bytes, type.hash, sizeof(type.hash)) == 0) continue;
        message = isScript
                      ? FormatString(
                            "The AssetBundle '%s' could not be loaded because it references scripts that "
                            "are not compatible with the currently loaded ones. Rebuild the AssetBundle to "
                            "fix this error.",
                            bundleName.c_str())
                      : FormatString(
                            "The AssetBundle '%s' could not be loaded because it contains run-time classes "
                            "of incompatible version. Rebuild the AssetBundle to fix this error.",
                            bundleName.c_str());
        return false;
    }
    return true;
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().Unregister(bundle);
    if (bundle.GetArchive() == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }

    const std::string dataFolder = bundle.GetDataFolder();
    const bool dataFolderIsCached = bundle.IsDataFolderCached();
    ArchiveStorageReader* archive = bundle.ReleaseArchive();
    const std::vector<std::string> paths =
        SerializedFilePathsOf(archive->GetNodes(), ArchiveMountPath(*archive));
    const int bundleInstanceID = bundle.GetInstanceID();

    PersistentManager& manager = GetPersistentManager();
    for (const std::string& path : paths)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<int> loaded;
            manager.CollectLoadedObjectsOfFile(path, loaded);
            LockObjectRegistry();
            for (int instanceID : loaded)
            {
                // The bundle itself goes below, after its files are forgotten.
                if (instanceID == bundleInstanceID) continue;
                if (Object* object = FindInstanceIDInMap(instanceID)) Object::DeleteUnderRegistryLock(object);
            }
            UnlockObjectRegistry();
        }
        manager.ForgetFileObjects(path);
    }

    Object::DeleteObjectNow(&bundle);

    for (const std::string& path : paths)
        manager.UnloadFile(path, true);

    GetAssetBundleFileSystem().UnmountArchive(archive);
    archive->Release();

    if (dataFolder.empty()) return;
    if (dataFolderIsCached)
        GetCachingManager().ReleaseInUse(dataFolder);
    else
        DeleteFileOrDirectory(dataFolder.c_str());
}
