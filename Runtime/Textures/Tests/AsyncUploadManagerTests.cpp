#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace
{
// A recording device whose upload step is the real one, as a device with asynchronous uploads runs it.
class PumpingDevice : public RecordingGfxDevice
{
public:
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override
    {
        PumpAsyncUploads(*this, timeSliceMs, bufferSizeMB);
    }
    bool SyncAsyncResourceUpload(int, void* command, uint32_t fence, int bufferSizeMB) override
    {
        return SyncAsyncUpload(*this, static_cast<AsyncUploadRequest*>(command), fence, bufferSizeMB);
    }
};

// A temporary folder with a resource file whose byte i is (i * 7 + 3) mod 256.
class StagingFiles
{
public:
    StagingFiles()
    {
        if (GetFileSystemIfExists() == nullptr)
            CreateFileSystem();
        CreateAsyncReadManager();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-upload-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data());
        m_Path = m_Dir + "/data.resS";
        std::ofstream out(m_Path, std::ios::binary);
        for (int i = 0; i < 4 << 20; ++i)
            out.put(char((i * 7 + 3) & 0xFF));
    }
    ~StagingFiles() { std::filesystem::remove_all(m_Dir); }
    const std::string& Path() const { return m_Path; }
    static uint8_t Byte(uint64_t offset) { return uint8_t((offset * 7 + 3) & 0xFF); }

private:
    std::string m_Dir;
    std::string m_Path;
};

AsyncUploadRequest* MakeRequest(AsyncUploadManager& manager, const std::string& path, uint64_t offset,
                                int width, int textureID)
{
    AsyncUploadRequest* request = manager.AcquireRequest();
    request->path = path;
    request->offset = offset;
    request->width = width;
    request->height = width;
    request->dataFormat = kTexFormatRGBA32;
    request->dataSize = uint32_t(width * width * 4);
    request->textureID = textureID;
    request->name = "tex" + std::to_string(textureID);
    request->uploadFlags = 3;
    request->formatWord = 1 | (2u << kAsyncUploadDimensionShift) | (1u << kAsyncUploadFilterShift);
    return request;
}
} // namespace

class AsyncUploadTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        SetGfxDevice(&m_Pumping);
        DestroyAsyncUploadManager();
        CreateAsyncUploadManager();
    }
    void TearDown() override
    {
        TextureFixture::TearDown();
        DestroyAsyncUploadManager();
        CreateAsyncUploadManager();
    }
    // Pumps until the manager has nothing in flight or queued. Bounded by time, not by a count of
    // pumps: on a loaded machine the reading thread may not run for many of them.
    void Drain(int bufferSizeMB)
    {
        AsyncUploadManager& manager = *GetAsyncUploadManager();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp)
        {
            PumpAsyncUploads(m_Pumping, 1000, bufferSizeMB);
            if (manager.GetIssuedCount() == manager.GetCompletedCount() && !manager.HasPendingRequest() &&
                manager.GetWriteOffset() == manager.GetReadOffset())
                return;
            std::this_thread::yield();
        }
        FAIL() << "uploads did not drain";
    }

    PumpingDevice m_Pumping;
    StagingFiles m_Files;
};


namespace
{
bool PayloadMatchesFile(const RecordingGfxDevice& device, int32_t textureID, uint64_t offset, size_t size)
{
    const std::vector<uint8_t>* bytes = device.GetUploadedTexture2D(textureID);
    if (bytes == nullptr || bytes->size() != size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if ((*bytes)[i] != StagingFiles::Byte(offset + i))
            return false;
    return true;
}
} // namespace

TEST_F(AsyncUploadTest, StagingRingWrapsAndResetsTheReadOffsetAtTheWrapPoint)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    EXPECT_EQ(manager.AllocateStaging(16), nullptr); // no ring yet
    manager.ResizeStaging(1);
    const uint32_t K = 1024;
    uint8_t* base = manager.GetRingBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(manager.AllocateStaging(600 * K), base);
    EXPECT_EQ(manager.AllocateStaging(300 * K), base + 600 * K);
    manager.ReleaseStaging(600 * K);
    // 124K left at the end, 600K before the read offset: the writer wraps.
    EXPECT_EQ(manager.AllocateStaging(200 * K), base);
    EXPECT_EQ(manager.GetWrapCount(), 1);
    EXPECT_EQ(manager.AllocateStaging(500 * K), nullptr);
    manager.ReleaseStaging(300 * K);
    EXPECT_EQ(manager.GetReadOffset(), 0u);
    EXPECT_EQ(manager.GetWrapCount(), 0);
    manager.ReleaseStaging(200 * K);
    EXPECT_EQ(manager.AllocateStaging(500 * K), base + 200 * K);
    manager.ReleaseStaging(500 * K);
    EXPECT_EQ(manager.GetReadOffset(), manager.GetWriteOffset());
}

// The quality level's buffer size is stored data: beyond any ring a request could need it is held
// to 2048 megabytes, and a negative one asks for nothing.
TEST_F(AsyncUploadTest, StagingRingFollowsTheSettingWithinItsBound)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    manager.ResizeStaging(-5);
    EXPECT_EQ(manager.GetRingSize(), 0u);
    manager.ResizeStaging(std::numeric_limits<int>::max());
    ASSERT_NE(manager.GetRingBase(), nullptr);
    EXPECT_EQ(manager.GetRingSize(), size_t(2048) * 1048576);
}

TEST_F(AsyncUploadTest, QueuedReadsUploadTheFileBytesInOrder)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    std::vector<AsyncUploadRequest*> requests;
    for (int i = 0; i < 40; ++i) // more than the 32 slots
    {
        requests.push_back(MakeRequest(manager, m_Files.Path(), uint64_t(i) * 1000, 8, 100 + i));
        manager.QueueRequest(requests.back());
    }
    Drain(1);
    EXPECT_EQ(manager.GetCompletedCount(), 40u);
    for (int i = 0; i < 40; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 100 + i, uint64_t(i) * 1000, 256));
        EXPECT_EQ(requests[size_t(i)]->fence.load(), 1u);
    }
    EXPECT_EQ(m_Pumping.CountCalls("SetTextureParams 100 2 1 0 0 0 0 0 2"), 1u);
}

TEST_F(AsyncUploadTest, OversizeRequestWaitsUntilTheRingGrows)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    manager.ResizeStaging(1);
    AsyncUploadRequest* big = MakeRequest(manager, m_Files.Path(), 16, 1024, 77);
    big->height = 512;
    big->dataSize = 1024 * 512 * 4;
    manager.QueueRequest(big);
    manager.IssueReads();
    EXPECT_TRUE(manager.HasPendingRequest());
    EXPECT_EQ(manager.GetRequestedRingSize(), size_t(2) << 20);
    EXPECT_EQ(manager.GetIssuedCount(), 0u);
    Drain(1);
    EXPECT_EQ(manager.GetRingSize(), size_t(2) << 20);
    EXPECT_EQ(manager.GetPeakRingSize(), size_t(2) << 20);
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 77, 16, size_t(2) << 20));
}

TEST_F(AsyncUploadTest, FailedReadPrintsItsLineFreesTheSlotAndUploadsNothing)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    LogCapture log;
    AsyncUploadRequest* missing = MakeRequest(manager, m_Files.Path() + ".missing", 0, 8, 55);
    AsyncUploadRequest* good = MakeRequest(manager, m_Files.Path(), 64, 8, 56);
    manager.QueueRequest(missing);
    manager.QueueRequest(good);
    Drain(1);
    EXPECT_EQ(log.Count("async texture load: failed to load tex55 from " + m_Files.Path() + ".missing"), 1);
    EXPECT_EQ(m_Pumping.GetUploadedTexture2D(55), nullptr);
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 56, 64, 256));
    EXPECT_EQ(missing->fence.load(), 1u);
    EXPECT_EQ(manager.GetCompletedCount(), 2u);
}

TEST_F(AsyncUploadTest, ZeroBudgetUploadsNothingButStillIssuesReads)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    manager.QueueRequest(MakeRequest(manager, m_Files.Path(), 0, 8, 60));
    PumpAsyncUploads(m_Pumping, 0, 1);
    EXPECT_EQ(manager.GetIssuedCount(), 1u);
    for (int i = 0; i < 1000 && manager.GetCompletedCount() == 0; ++i)
    {
        PumpAsyncUploads(m_Pumping, 0, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(manager.GetCompletedCount(), 1u);
    EXPECT_EQ(m_Pumping.GetUploadedTexture2D(60), nullptr);
    Drain(1);
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 60, 0, 256));
}

TEST_F(AsyncUploadTest, StreamedTextureQueuesOnTheLoaderAndWaitsOnTheMainThread)
{
    Texture2D* texture = NewTexture("Streamed");
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, nullptr));
    StreamingInfo stream;
    stream.offset = 4096;
    stream.size = 256;
    stream.path = m_Files.Path().c_str();
    texture->SetStreamData(stream);
    std::thread loader([texture] { texture->AwakeAfterLoadThreaded(); });
    loader.join();
    void* record = nullptr;
    int fence = -1;
    ASSERT_TRUE(GetLoadingServices().getUploadFence(texture, record, fence));
    EXPECT_EQ(GetTextureUploadRequest(texture).request, record) << "the fence is the texture's own request";
    EXPECT_EQ(GetTextureUploadRequest(nullptr).request, nullptr);
    EXPECT_FALSE(GetLoadingServices().isUploadFenceDone(record, fence));
    texture->AwakeAfterLoad(0);
    EXPECT_TRUE(GetLoadingServices().isUploadFenceDone(record, fence));
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, texture->GetTextureID(), 4096, 256));
    EXPECT_EQ(TextureIDMap::Find(texture->GetTextureID()), texture);
    EXPECT_EQ(texture->GetTextureData(), nullptr);

    // A reload reads the resource file again instead of reporting missing pixels.
    LogCapture log;
    m_Pumping.ClearCalls();
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_EQ(m_Pumping.CountCalls("DeleteTexture " + std::to_string(texture->GetTextureID())), 1u);
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, texture->GetTextureID(), 4096, 256));
}

TEST_F(AsyncUploadTest, StreamedTextureThatNeedsConvertingIsReadOnTheMainThread)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = NewTexture("Converted");
    ASSERT_TRUE(texture->InitTexture(6, 4, kTexFormatRGBA32, 0, 1, 1, nullptr));
    StreamingInfo stream;
    stream.offset = 0;
    stream.size = 96;
    stream.path = m_Files.Path().c_str();
    texture->SetStreamData(stream);
    texture->AwakeAfterLoadThreaded();
    EXPECT_EQ(texture->GetAsyncUploadRequest(), nullptr);
    texture->AwakeAfterLoad(0);
    // Scaled to 8 x 4: the first texel keeps the file's first pixel.
    const std::vector<uint8_t>* scaled = m_Pumping.GetUploadedTexture2D(texture->GetTextureID());
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->size(), 128u);
    EXPECT_EQ((*scaled)[2], StagingFiles::Byte(2));
}

class AsyncUploadConcurrency : public AsyncUploadTest
{
};

TEST_F(AsyncUploadConcurrency, LoaderQueuesWhileTheMainThreadPumpsAndTheReadThreadReads)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    const int kCount = 200;
    std::atomic<int> queued{0};
    std::thread loader([&] {
        for (int i = 0; i < kCount; ++i)
        {
            manager.QueueRequest(MakeRequest(manager, m_Files.Path(), uint64_t(i) * 512, 4 + i % 5, 1000 + i));
            queued.fetch_add(1);
        }
    });
    while (queued.load() < kCount || manager.GetCompletedCount() < uint32_t(kCount))
    {
        PumpAsyncUploads(m_Pumping, 5, 1);
        std::this_thread::yield();
    }
    loader.join();
    Drain(1);
    for (int i = 0; i < kCount; ++i)
    {
        const size_t size = size_t((4 + i % 5) * (4 + i % 5) * 4);
        ASSERT_TRUE(PayloadMatchesFile(m_Pumping, 1000 + i, uint64_t(i) * 512, size)) << i;
    }
}

TEST_F(AsyncUploadTest, StreamedCubemapUploadsAllSixFacesClamped)
{
    Cubemap* cube = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(cube);
    m_Textures.push_back(cube);
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, nullptr));
    StreamingInfo stream;
    stream.offset = 8192;
    stream.size = 6 * 64;
    stream.path = m_Files.Path().c_str();
    cube->SetStreamData(stream);
    std::thread loader([cube] { cube->AwakeAfterLoadThreaded(); });
    loader.join();
    cube->AwakeAfterLoad(0);
    const std::string id = std::to_string(cube->GetTextureID());
    EXPECT_EQ(m_Pumping.CountCalls("UploadTextureCube " + id + " 384 4 4 1"), 1u);
    EXPECT_EQ(m_Pumping.CountCalls("SetTextureParams " + id + " 4 1 1 1 0 0 0 2"), 1u);
    EXPECT_EQ(m_Pumping.CountCalls("UploadTexture2D"), 0u);
    EXPECT_EQ(TextureIDMap::Find(cube->GetTextureID()), cube);
}

TEST_F(AsyncUploadTest, UploadsThatCannotBeMadeAreLoggedAndRecycled)
{
    struct Case
    {
        const char* name;
        uint32_t kind;
        int width;
        uint32_t mipCount;
        uint32_t dataSize;
    };
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    for (const Case& test : {Case{"kind 0", 0, 8, 1, 256}, Case{"kind 3", 3, 8, 1, 256},
                             Case{"rows beyond the bytes read", 2, 8, 1, 128},
                             Case{"mips beyond the bytes read", 2, 8, 4, 256},
                             Case{"cube faces beyond the bytes read", 4, 4, 1, 5 * 64}, Case{"no width", 2, 0, 1, 256}})
    {
        SCOPED_TRACE(test.name);
        LogCapture log;
        AsyncUploadRequest* request = MakeRequest(manager, m_Files.Path(), 0, 8, 90);
        request->width = test.width;
        request->dataSize = test.dataSize;
        request->formatWord = test.mipCount | (test.kind << kAsyncUploadDimensionShift);
        const uint32_t fence = request->fence.load();
        const uint32_t completed = manager.GetCompletedCount();
        manager.QueueRequest(request);
        Drain(1);
        EXPECT_EQ(log.Count("AsyncResourceUpload failed."), 1);
        EXPECT_EQ(m_Pumping.GetUploadedTexture2D(90), nullptr);
        EXPECT_EQ(m_Pumping.CountCalls("UploadTextureCube"), 0u);
        EXPECT_EQ(request->fence.load(), fence + 1) << "recycled";
        EXPECT_EQ(manager.GetCompletedCount(), completed + 1);
    }
    // Processing goes on after failures.
    manager.QueueRequest(MakeRequest(manager, m_Files.Path(), 0, 8, 91));
    Drain(1);
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 91, 0, 256));
}

TEST_F(AsyncUploadTest, DescriptorBitsReachTheTextureAndItsCompanion)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    AsyncUploadRequest* request = MakeRequest(manager, m_Files.Path(), 1024, 8, 95);
    request->unscaledTextureID = 96;
    request->mipBias = 0.5f;
    request->dataSize = 256 + 64 + 16 + 4;
    request->formatWord = 4u | (3u << kAsyncUploadAnisoShift) | (2u << kAsyncUploadDimensionShift) |
                          (2u << kAsyncUploadFilterShift) | (1u << kAsyncUploadWrapShift) |
                          (1u << kAsyncUploadColorSpaceShift) | kAsyncUploadUnscaledFollows | kAsyncUploadHasMips;
    manager.QueueRequest(request);
    Drain(1);
    for (int32_t id : {95, 96})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(PayloadMatchesFile(m_Pumping, id, 1024, 340)) << "the whole chain, to both textures";
        EXPECT_EQ(m_Pumping.CountCalls(FormatString("SetTextureParams %d 2 2 1 3 0.5 1 1 2", id)), 1u);
    }
}

TEST_F(AsyncUploadTest, SyncOnAFinishedCommandReturnsWithoutPumping)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    AsyncUploadRequest* finished = MakeRequest(manager, m_Files.Path(), 0, 8, 97);
    const uint32_t fence = finished->fence.load();
    manager.QueueRequest(finished);
    Drain(1);
    manager.QueueRequest(MakeRequest(manager, m_Files.Path(), 0, 8, 98));
    const uint32_t issued = manager.GetIssuedCount();
    EXPECT_TRUE(m_Pumping.SyncAsyncResourceUpload(0, finished, fence, 1));
    EXPECT_EQ(manager.GetIssuedCount(), issued) << "the queued request was not read";
    Drain(1);
}

TEST_F(AsyncUploadTest, LoadingStepPumpsUploadsWithTheQualityBudget)
{
    const LoadingServices& services = GetLoadingServices();
    ASSERT_NE(services.applyAsyncUploadSettings, nullptr);
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    manager.QueueRequest(MakeRequest(manager, m_Files.Path(), 512, 8, 99));
    for (int i = 0; i < 2000 && m_Pumping.GetUploadedTexture2D(99) == nullptr; ++i)
    {
        services.applyAsyncUploadSettings();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(PayloadMatchesFile(m_Pumping, 99, 512, 256));
    EXPECT_GE(manager.GetRingSize(), size_t(4) << 20) << "the default level's 4 MB staging ring";
}
