#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/Tests/BundleFixtures.h"
#include "Runtime/Files/FileOperations.h"
#include "Kits/UIKit/Sandbox.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
const char* const kUrl = "https://cdn.example.test/bundles/level1.bundle";
}

// A sandbox home (so the bundle cache starts empty), a scratch folder for fixtures and a fresh
// caching manager per test.
class AssetBundleLoadTest : public AssetBundleFixture
{
protected:
    void SetUp() override
    {
        AssetBundleFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-bundles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Home = pattern;
        m_Scratch = m_Home + "/scratch";
        std::filesystem::create_directories(m_Scratch);
        m_SavedHome = uikit::NSHomeDirectory();
        uikit::SetSandboxHome(m_Home);
        DestroyCachingManager();
    }
    void TearDown() override
    {
        for (AssetBundleLoadFromStreamAsyncOperation* operation : m_Operations)
            operation->Release();
        AssetBundleFixture::TearDown();
        DestroyCachingManager();
        uikit::SetSandboxHome(m_SavedHome);
        std::error_code error;
        std::filesystem::remove_all(m_Home, error);
    }

    AssetBundleLoadFromStreamAsyncOperation& NewOperation(const std::string& url = kUrl)
    {
        auto* operation =
            NewObjectWithLabel<AssetBundleLoadFromStreamAsyncOperation>(kAsyncOperationLabel, url);
        m_Operations.push_back(operation);
        return *operation;
    }
    // Releases the operation early (as the preload queue would after completion).
    void ReleaseOperation(AssetBundleLoadFromStreamAsyncOperation& operation)
    {
        m_Operations.erase(std::find(m_Operations.begin(), m_Operations.end(), &operation));
        operation.Release();
    }
    // Runs the main-thread completion and answers the bundle it loaded, if any.
    AssetBundle* Complete(AssetBundleLoadFromStreamAsyncOperation& operation)
    {
        operation.IntegrateMainThread();
        const int instanceID = operation.GetAssetBundleInstanceID();
        if (instanceID == 0) return nullptr;
        Track(instanceID);
        return dynamic_cast<AssetBundle*>(FindInstanceIDInMap(instanceID));
    }
    AssetBundle* Load(const ByteData& archive, const std::string& cacheName = "", uint32_t seed = 1)
    {
        AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
        operation.SetThreadedConversion(false);
        operation.SetCacheFolderName(cacheName);
        FeedOutcome outcome = FeedBundle(operation, archive, seed);
        EXPECT_TRUE(outcome.fed && outcome.finished) << operation.GetErrorMessage();
        return Complete(operation);
    }
    std::string CacheFolder() const { return m_Home + "/Library/TovraCache/Shared"; }

    std::string m_Home, m_Scratch, m_SavedHome;
    std::vector<AssetBundleLoadFromStreamAsyncOperation*> m_Operations;
};

TEST_F(AssetBundleLoadTest, ABundleWithoutCacheNameLoadsFromAPrivateMemoryFolderAndUnloadsCleanly)
{
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    BundleLog log;
    AssetBundle* bundle = Load(archive);
    ASSERT_NE(nullptr, bundle) << log.Get();
    EXPECT_EQ(bundle, GetAssetBundleManager().FindByName("level1"));
    EXPECT_NE(0u, bundle->m_RuntimeCompatibility);
    ASSERT_EQ(1u, bundle->m_Container.size());
    Object* asset = PPtrToObject(bundle->m_Container.begin()->second.asset.GetInstanceID());
    ASSERT_NE(nullptr, dynamic_cast<PreloadData*>(asset));
    EXPECT_STREQ("Thing", asset->GetName());

    const std::string folder = bundle->GetDataFolder();
    EXPECT_EQ(0u, folder.find("mem:/CAB-0123456789abcdef-")) << folder;
    EXPECT_FALSE(bundle->IsDataFolderCached());
    EXPECT_TRUE(FileExists((folder + "/__data").c_str()));
    const std::string path = "archive:/CAB-0123456789abcdef/CAB-0123456789abcdef";
    EXPECT_TRUE(GetPersistentManager().IsFileLoaded(path));

    const int assetID = asset->GetInstanceID();
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindByName("level1"));
    EXPECT_EQ(nullptr, FindInstanceIDInMap(assetID));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded(path));
    EXPECT_FALSE(DirectoryExists(folder.c_str()));
    EXPECT_FALSE(log.Contains("rror")) << log.Get();
}

TEST_F(AssetBundleLoadTest, UnloadKeepingObjectsLeavesThemAliveButNoLongerOfTheFile)
{
    AssetBundle* bundle = Load(MakeBundleArchive(BundleRecipe(), m_Scratch));
    ASSERT_NE(nullptr, bundle);
    Object* asset = PPtrToObject(bundle->m_Container.begin()->second.asset.GetInstanceID());
    ASSERT_NE(nullptr, asset);
    const int assetID = asset->GetInstanceID();
    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(asset, FindInstanceIDInMap(assetID));
    Object::DeleteObjectNow(asset);
}

TEST_F(AssetBundleLoadTest, ABundleIsNeverDestroyedDirectlyNorUnloadedTwice)
{
    AssetBundle* bundle = Load(MakeBundleArchive(BundleRecipe(), m_Scratch));
    ASSERT_NE(nullptr, bundle);
    const int bundleID = bundle->GetInstanceID();
    {
        BundleLog log;
        DestroyObjectWithChecks(bundle, false);
        EXPECT_TRUE(log.Contains("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle "
                                 "to destroy an AssetBundle."))
            << log.Get();
    }
    ASSERT_EQ(bundle, FindInstanceIDInMap(bundleID));
    EXPECT_EQ(bundle, GetAssetBundleManager().FindByName("level1"));
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, FindInstanceIDInMap(bundleID));

    // A bundle whose archive is gone has nothing left to unload.
    AssetBundle* emptied = static_cast<AssetBundle*>(
        Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    {
        BundleLog log;
        UnloadAssetBundle(*emptied, true);
        EXPECT_TRUE(log.Contains("Resource file has already been unloaded.")) << log.Get();
    }
    EXPECT_EQ(emptied, FindInstanceIDInMap(emptied->GetInstanceID()));
    Object::DeleteObjectNow(emptied);
}

TEST_F(AssetBundleLoadTest, ACachedDownloadLandsInItsCacheEntryMarkedInUse)
{
    AssetBundle* bundle = Load(MakeBundleArchive(BundleRecipe(), m_Scratch), "entry1");
    ASSERT_NE(nullptr, bundle);
    const std::string entry = CacheFolder() + "/entry1";
    EXPECT_EQ(entry, bundle->GetDataFolder());
    EXPECT_TRUE(bundle->IsDataFolderCached());
    EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
    EXPECT_TRUE(FileExists((entry + "/__info").c_str()));
    EXPECT_FALSE(FileExists((entry + "/__lock").c_str()));
    EXPECT_TRUE(GetCachingManager().GetCurrentCache().IsFolderInUse(entry));
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(GetCachingManager().GetCurrentCache().IsFolderInUse(entry));
    EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
}

TEST_F(AssetBundleLoadTest, AReDownloadKeepsTheCachedCopyUntilTheNewOneHasArrivedWhole)
{
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    const std::string entry = CacheFolder() + "/entry1";
    std::filesystem::create_directories(entry);
    std::ofstream(entry + "/__data") << "old copy";

    // Header and directory parsed, the data not yet whole: the old copy is untouched.
    AssetBundleLoadFromStreamAsyncOperation& broken = NewOperation();
    broken.SetThreadedConversion(false);
    broken.SetCacheFolderName("entry1");
    FeedBundle(broken, archive, 3, archive.size() / 2, false);
    EXPECT_FALSE(broken.GetDataFolder().empty());
    EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
    ReleaseOperation(broken);
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, (entry + "/__data").c_str()));
    EXPECT_EQ("old copy", text);

    // A complete download replaces it.
    AssetBundle* bundle = Load(archive, "entry1");
    ASSERT_NE(nullptr, bundle);
    ASSERT_TRUE(ReadStringFromFile(&text, (entry + "/__data").c_str()));
    EXPECT_NE("old copy", text);
}

TEST_F(AssetBundleLoadTest, AFullCacheFallsBackToMemoryWithAWarning)
{
    GetCachingManager().GetCurrentCache().SetMaximumSize(16);
    BundleLog log;
    AssetBundle* bundle = Load(MakeBundleArchive(BundleRecipe(), m_Scratch), "entry1");
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(log.Contains("Not enough space in cache to write file."));
    EXPECT_EQ(0u, bundle->GetDataFolder().find("mem:/"));
    EXPECT_FALSE(bundle->IsDataFolderCached());
    EXPECT_FALSE(DirectoryExists((CacheFolder() + "/entry1").c_str()));
}

TEST_F(AssetBundleLoadTest, LoadingTheSameFilesTwiceIsRefusedAndLeavesTheFirstLoaded)
{
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    AssetBundle* first = Load(archive);
    ASSERT_NE(nullptr, first);
    const int assetID = first->m_MainAsset.asset.GetInstanceID();
    ASSERT_NE(nullptr, PPtrToObject(assetID));

    AssetBundleLoadFromStreamAsyncOperation& second = NewOperation();
    second.SetThreadedConversion(false);
    ASSERT_TRUE(FeedBundle(second, archive, 5).finished);
    BundleLog log;
    EXPECT_EQ(nullptr, Complete(second));
    EXPECT_EQ(7, second.GetResult());
    EXPECT_TRUE(log.Contains("another AssetBundle with the same files is already loaded")) << log.Get();
    EXPECT_EQ(first, GetAssetBundleManager().FindByName("level1"));
    EXPECT_NE(nullptr, FindInstanceIDInMap(assetID));
    EXPECT_TRUE(GetPersistentManager().IsFileLoaded("archive:/CAB-0123456789abcdef/CAB-0123456789abcdef"));
}

// Every result code the loader can record, each from a crafted fixture.
TEST_F(AssetBundleLoadTest, EveryResultCodeFromACraftedFixture)
{
    struct Case
    {
        const char* what;
        BundleRecipe recipe;
        int expectedCrc; // 0 none, 1 right, -1 wrong
        int compression; // of the cache output
        const char* cacheName;
        bool garbage;
        bool endData;
        int result;
        const char* message;
    };
    BundleRecipe plain, noSerialized, noBundle, wrongHash, wrongScript, lz4;
    noSerialized.nodeFlags = 0;
    noBundle.withBundleObject = false;
    wrongHash.wrongClassHash = true;
    wrongScript.wrongScriptHash = true;
    lz4.compression = 2;
    const Case cases[] = {
        {"ok", plain, 1, 1, "", false, true, 0, ""},
        {"crc after recompression", plain, -1, 1, "", false, true, 2, "CRC Mismatch. Provided"},
        {"crc over the opened archive", lz4, -1, 1, "", false, true, 2, "CRC Mismatch. Provided"},
        {"crc over the copied archive ok", lz4, 1, 1, "", false, true, 0, ""},
        {"cache move fails", plain, 0, 1, "no/such/folder", false, true, 3, "Couldn't move cache data"},
        {"no serialized file", noSerialized, 0, 1, "", false, true, 4, "is not a valid AssetBundle"},
        {"no bundle object", noBundle, 0, 1, "", false, true, 6, "not compatible with this newer version"},
        {"class hash", wrongHash, 0, 1, "", false, true, 6,
         "contains run-time classes of incompatible version"},
        {"script hash", wrongScript, 0, 1, "", false, true, 6,
         "level1.bundle' could not be loaded because it references scripts that are not compatible with the "
         "currently loaded ones. Rebuild the AssetBundle to fix this error."},
        {"data never ended", plain, 0, 1, "", false, false, 8, "ended before its data was complete"},
        {"garbage", plain, 0, 1, "", true, true, 9, "Failed to decompress data for the AssetBundle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t crc = 0;
        ByteData archive = MakeBundleArchive(c.recipe, m_Scratch, &crc);
        if (c.garbage) archive.assign(archive.size(), 0x5A);
        GetCachingManager().SetCompression(c.compression != 0);
        AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
        operation.SetThreadedConversion(false);
        operation.SetCacheFolderName(c.cacheName);
        if (c.expectedCrc != 0) operation.SetExpectedCrc(c.expectedCrc > 0 ? crc : crc ^ 0x1234u);
        FeedBundle(operation, archive, 7, SIZE_MAX, c.endData);
        BundleLog log;
        AssetBundle* bundle = Complete(operation);
        EXPECT_EQ(c.result, operation.GetResult()) << operation.GetErrorMessage();
        EXPECT_EQ(c.result == 0, bundle != nullptr);
        if (c.result != 0)
        {
            EXPECT_NE(std::string::npos, operation.GetErrorMessage().find(c.message))
                << operation.GetErrorMessage();
            EXPECT_TRUE(log.Contains(c.message)) << log.Get();
        }
        if (bundle != nullptr) UnloadAssetBundle(*bundle, true);
        EXPECT_EQ(nullptr, GetAssetBundleManager().FindByName("level1"));
    }
}

TEST_F(AssetBundleLoadTest, WithoutCompatibilityChecksAFileWithoutBundleObjectGivesAnEmptyBundle)
{
    BundleRecipe recipe;
    recipe.withBundleObject = false;
    const ByteData archive = MakeBundleArchive(recipe, m_Scratch);
    AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
    operation.SetThreadedConversion(false);
    operation.DisableCompatibilityChecks();
    ASSERT_TRUE(FeedBundle(operation, archive, 9).finished);
    AssetBundle* bundle = Complete(operation);
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_Container.empty());
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
}

TEST_F(AssetBundleLoadTest, AnArchiveWithoutSerializedFilesFailsAtCompletionWithResultFive)
{
    BundleRecipe recipe;
    recipe.nodeFlags = 0;
    const ByteData archive = MakeBundleArchive(recipe, m_Scratch);
    const std::string path = m_Scratch + "/plain.bundle";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    AssetBundleLoadFromAsyncOperation operation("file:///plain.bundle");
    ASSERT_EQ(0, operation.OpenArchive(path, 0));
    EXPECT_FALSE(operation.CompleteLoad());
    EXPECT_EQ(5, operation.GetResult());
    EXPECT_NE(std::string::npos, operation.GetErrorMessage().find("doesn't have serialized data"));
    EXPECT_EQ(-1, operation.OpenArchive(m_Scratch + "/missing.bundle", 0));
}

TEST_F(AssetBundleLoadTest, TheFirstResultWinsAndCancellationIsNotLogged)
{
    AssetBundleLoadFromAsyncOperation operation("x");
    operation.SetResult(1);
    operation.SetResult(9, "later");
    EXPECT_EQ(1, operation.GetResult());
    EXPECT_EQ("Cancelled loading AssetBundle 'x'.", operation.GetErrorMessage());
    BundleLog log;
    operation.LogFailure();
    EXPECT_EQ("", log.Get());
    EXPECT_EQ("The AssetBundle 'x' can't be loaded because of internal error.",
              AssetBundleLoadFromAsyncOperation::ResultMessage(42, "x"));
}

TEST_F(AssetBundleLoadTest, CredentialsInTheUrlNeverReachTheLog)
{
    struct Case
    {
        const char* url;
        const char* kept;
    } cases[] = {
        {"https://user:s3cret@cdn.example.test/b.bundle", "https://cdn.example.test/b.bundle"},
        {"ftp://s3cret@host", "ftp://host"},
        {"https://cdn.example.test/a@b.bundle", "https://cdn.example.test/a@b.bundle"},
        {"file:///data/b.bundle", "file:///data/b.bundle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, RemoveUrlCredentials(c.url));

    ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    archive.assign(archive.size(), 0x11);
    AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation(cases[0].url);
    operation.SetThreadedConversion(false);
    FeedBundle(operation, archive, 1);
    BundleLog log;
    Complete(operation);
    EXPECT_TRUE(log.Contains("cdn.example.test/b.bundle")) << log.Get();
    EXPECT_FALSE(log.Contains("s3cret"));
    EXPECT_EQ(std::string::npos, operation.GetErrorMessage().find("s3cret"));
}

// The conversion runs on the converter's own thread while the test feeds it, as a download does.
class AssetBundleLoadConcurrency : public AssetBundleLoadTest
{
};

TEST_F(AssetBundleLoadConcurrency, ThreadedConversionFromRandomChunksLoadsTheBundle)
{
    uint32_t crc = 0;
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch, &crc);
    for (uint32_t seed : {11u, 12u})
    {
        for (const char* cacheName : {"", "threaded"})
        {
            AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
            operation.SetThreadedConversion(true);
            operation.SetCacheFolderName(cacheName);
            operation.SetExpectedCrc(crc);
            FeedOutcome outcome = FeedBundle(operation, archive, seed);
            ASSERT_TRUE(outcome.fed && outcome.finished) << operation.GetErrorMessage();
            AssetBundle* bundle = Complete(operation);
            ASSERT_NE(nullptr, bundle) << operation.GetErrorMessage();
            EXPECT_EQ(cacheName[0] != 0, bundle->IsDataFolderCached());
            UnloadAssetBundle(*bundle, true);
            ReleaseOperation(operation);
        }
    }
}

TEST_F(AssetBundleLoadConcurrency, AnOperationDestroyedMidConversionStopsItsThreadCleanly)
{
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
    operation.SetThreadedConversion(true);
    operation.SetCacheFolderName("abandoned");
    FeedBundle(operation, archive, 13, archive.size() / 2, false);
    ReleaseOperation(operation);
    EXPECT_FALSE(DirectoryExists((CacheFolder() + "/abandoned").c_str()));
}

TEST_F(AssetBundleLoadConcurrency, AFinishedDownloadCompletesThroughThePreloadQueue)
{
    const ByteData archive = MakeBundleArchive(BundleRecipe(), m_Scratch);
    AssetBundleLoadFromStreamAsyncOperation& operation = NewOperation();
    operation.SetThreadedConversion(true);
    ASSERT_TRUE(FeedBundle(operation, archive, 21).finished) << operation.GetErrorMessage();
    GetPreloadManager().AddToQueue(&operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation.IsDone());
    ASSERT_NE(0, operation.GetAssetBundleInstanceID());
    Track(operation.GetAssetBundleInstanceID());
    EXPECT_NE(nullptr, GetAssetBundleManager().FindByName("level1"));
    StopPreloadManager();
    ReleasePreloadManager();
}

TEST_F(AssetBundleLoadTest, ASceneBundleServesItsScenePathUntilUnloaded)
{
    BundleRecipe recipe;
    recipe.sceneBundle = true;
    AssetBundle* bundle = Load(MakeBundleArchive(recipe, m_Scratch));
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ("archive:/CAB-0123456789abcdef/BuildPlayer-Town", GetAssetBundleManager().ScenePathFor("Town"));
    // Scene loading asks the bundles through its slot.
    ASSERT_NE(nullptr, GetSceneLoadServices().bundleScenePath);
    EXPECT_EQ("archive:/CAB-0123456789abcdef/BuildPlayer-Town", GetSceneLoadServices().bundleScenePath("Town"));
    EXPECT_EQ("", GetAssetBundleManager().ScenePathFor("Port"));
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ("", GetAssetBundleManager().ScenePathFor("Town"));
}
