#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Support/CacheFolders.h"

// Owns the current download cache. Made on first use with the default cache "Shared" (no
// practical size limit), after which leftovers of earlier runs in "Temp" are removed.
class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // The default cache, an emptied "Temp" and compression on.
    void ResetToDefault();
    // Destroys the previous cache (stopping its scan) and opens the cache at path below the
    // cache root, scanning its entries. Callers must not keep references to the previous cache.
    void SetCurrentCache(const std::string& path, uint64_t maximumSize, bool useApplicationString);
    Cache& GetCurrentCache() { return *m_CurrentCache; }
    void ReleaseInUse(const std::string& folder) { m_CurrentCache->UnmarkFolderInUse(folder); }

    // Cached bundles are written with LZ4 block compression when set, uncompressed otherwise.
    bool GetCompression() const { return m_Compression; }
    void SetCompression(bool compression) { m_Compression = compression; }

private:
    std::unique_ptr<Cache> m_CurrentCache;
    bool m_Compression = true;
};

// Made on first use; destroyed at engine clean-up (and made again when used after it).
CachingManager& GetCachingManager();
void DestroyCachingManager();
