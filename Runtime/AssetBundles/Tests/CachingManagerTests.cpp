#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/AssetBundles/CachingTempFolder.h"
#include "Runtime/AssetBundles/Tests/CacheTestSupport.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
using CachingManagerTest = CacheSandbox;

TEST_F(CachingManagerTest, StartsWithTheSharedCacheAndAnEmptiedTemp)
{
    const std::string stale = CreateCachingTempFolder();
    ASSERT_FALSE(stale.empty());

    DestroyCachingManager();
    CachingManager& manager = GetCachingManager();
    Cache& cache = manager.GetCurrentCache();
    EXPECT_EQ("Shared", cache.GetPath());
    EXPECT_EQ(9223372036854775807ull, cache.GetMaximumSize());
    EXPECT_FALSE(cache.GetUseApplicationString());
    EXPECT_TRUE(manager.GetCompression());
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(WaitUntilReady(cache));

    cache.MarkFolderInUse(m_Root + "/Shared/x");
    manager.ReleaseInUse(m_Root + "/Shared/x");
    EXPECT_FALSE(cache.IsFolderInUse(m_Root + "/Shared/x"));
    DestroyCachingManager();
}

TEST_F(CachingManagerTest, MakingACacheCurrentRefreshesTheCachingRootsIndex)
{
    CachingManager& manager = GetCachingManager();
    std::filesystem::create_directories(m_Root + "/mine");
    ASSERT_TRUE(WriteIndexFile(m_Root + "/mine", 1000, 0));
    MakeEntry(m_Root + "/mine", "e", 10, DaysAgo(1));
    std::filesystem::remove(m_Root + "/__info");

    manager.SetCurrentCache("mine", 5000, true);
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitUntilReady(cache));
    EXPECT_EQ(5000u, cache.GetMaximumSize());
    EXPECT_TRUE(cache.GetUseApplicationString());
    EXPECT_EQ(1u, cache.GetEntries().size());

    // The refreshed expiration went to the root's own index; the cache keeps what its folder holds.
    uint64_t expiration = 0;
    ASSERT_TRUE(ReadIndexFile(m_Root, &expiration, nullptr));
    EXPECT_GT(int64_t(expiration), int64_t(::time(nullptr)) + 12960000 - 60);
    EXPECT_EQ(1000, cache.GetExpirationTime());
    ASSERT_TRUE(ReadIndexFile(m_Root + "/mine", &expiration, nullptr));
    EXPECT_EQ(1000u, expiration);

    // A cache whose folder does not exist yet leaves the root's index alone.
    std::filesystem::remove(m_Root + "/__info");
    manager.SetCurrentCache("fresh", 5000, false);
    ASSERT_TRUE(WaitUntilReady(manager.GetCurrentCache()));
    EXPECT_FALSE(Exists(m_Root + "/__info"));
    DestroyCachingManager();
}

TEST_F(CachingManagerTest, FolderNamesIncludeTheApplicationOnlyWhenAsked)
{
    PlayerSettings::InitializeClass();
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(settings);
    settings->bundleIdentifier = "com.tovra.game";
    SetGlobalManagerSlot(kPlayerSettings, settings);

    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(i);
    Cache cache;
    const std::string url = "https://host/dir/level.bundle?x=1";
    EXPECT_EQ("583e5b3aeed586630dd8f8a2bef29860a59d5057", cache.FolderNameForURL(url, Hash128()));
    EXPECT_EQ("b06457da2f2898937e6b70810cf45d1e8de689bc", cache.FolderNameForURL(url, hash));
    cache.SetUseApplicationString(false);
    EXPECT_EQ("ea93c7507b836ec421c01a7deed40e13c7a8932f", cache.FolderNameForURL(url, Hash128()));
    EXPECT_EQ(GetCachedFileName(url, hash), cache.FolderNameForURL(url, hash));

    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    Object::DeleteObjectNow(settings);
}
} // namespace
