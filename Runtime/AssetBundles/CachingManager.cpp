#include "Runtime/AssetBundles/CachingManager.h"

#include <mutex>

#include "Runtime/AssetBundles/CachingTempFolder.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
const char* const kDefaultCachePath = "Shared";
const uint64_t kUnlimitedCacheSize = 9223372036854775807ull;

std::mutex s_ManagerMutex;
CachingManager* s_Manager = nullptr;

void CleanupCachingManager(void*)
{
    DestroyCachingManager();
}

InitCleanupRegistrar s_CachingManagerCleanup(nullptr, CleanupCachingManager);
} // namespace

CachingManager::CachingManager()
{
    ResetToDefault();
}

CachingManager::~CachingManager() = default;

void CachingManager::ResetToDefault()
{
    m_CurrentCache.reset();
    SetCurrentCache(kDefaultCachePath, kUnlimitedCacheSize, false);
    CleanCachingTempFolder();
    m_Compression = true;
}

void CachingManager::SetCurrentCache(const std::string& path, uint64_t maximumSize, bool useApplicationString)
{
    m_CurrentCache.reset();
    m_CurrentCache = std::make_unique<Cache>();
    // Before Open the cache has no path, so its index is the caching root's own: the root's
    // expiration is refreshed whenever one of its caches becomes current.
    const std::string root = m_CurrentCache->GetFolderPath(std::string(), false);
    if (!root.empty() && DirectoryExists(JoinPath(root, path).c_str())) m_CurrentCache->WriteIndexFile(true);
    m_CurrentCache->SetMaximumSize(maximumSize);
    m_CurrentCache->SetUseApplicationString(useApplicationString);
    m_CurrentCache->Open(path, true);
}

CachingManager& GetCachingManager()
{
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    if (s_Manager == nullptr) s_Manager = new CachingManager();
    return *s_Manager;
}

void DestroyCachingManager()
{
    std::lock_guard<std::mutex> lock(s_ManagerMutex);
    delete s_Manager;
    s_Manager = nullptr;
}
