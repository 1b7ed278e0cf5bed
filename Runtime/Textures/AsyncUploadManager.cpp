#include "Runtime/Textures/AsyncUploadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
AsyncUploadManager* s_Manager = nullptr;

size_t RoundUpToPowerOfTwo(size_t value)
{
    size_t result = 16;
    while (result < value)
        result <<= 1;
    return result;
}
} // namespace

AsyncUploadManager::AsyncUploadManager()
    : m_RequestQueue(CreateLockFreeQueue()), m_UploadQueue(CreateLockFreeQueue())
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        AsyncUploadRequest* request = new AsyncUploadRequest();
        m_AllRequests.push_back(request);
        m_FreeRequests.push_back(request);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still in flight write into the ring: wait for them before it goes.
    for (Slot& slot : m_Slots)
        AsyncReadWait(&slot.read);
    while (Dequeue(m_RequestQueue) != nullptr)
    {
    }
    while (Dequeue(m_UploadQueue) != nullptr)
    {
    }
    DestroyLockFreeQueue(m_RequestQueue);
    DestroyLockFreeQueue(m_UploadQueue);
    std::free(m_Ring);
    for (AsyncUploadRequest* request : m_AllRequests)
        delete request;
}

AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    std::lock_guard<std::mutex> lock(m_PoolMutex);
    AsyncUploadRequest* request;
    if (m_FreeRequests.empty())
    {
        request = new AsyncUploadRequest();
        m_AllRequests.push_back(request);
    }
    else
    {
        request = m_FreeRequests.back();
        m_FreeRequests.pop_back();
    }
    const uint32_t fence = request->fence.load();
    request->~AsyncUploadRequest();
    new (request) AsyncUploadRequest();
    request->fence.store(fence);
    return request;
}

void AsyncUploadManager::Enqueue(LockFreeQueue* queue, AsyncUploadRequest* request)
{
    LockFreeQueueNode* node = CreateLockFreeQueueNode();
    node->payload[0].store(reinterpret_cast<uintptr_t>(request), std::memory_order_relaxed);
    queue->Enqueue(node);
}

AsyncUploadRequest* AsyncUploadManager::Dequeue(LockFreeQueue* queue)
{
    LockFreeQueueNode* node = queue->Dequeue();
    if (node == nullptr)
        return nullptr;
    AsyncUploadRequest* request = reinterpret_cast<AsyncUploadRequest*>(node->payload[0].load(std::memory_order_relaxed));
    DestroyLockFreeQueueNode(node);
    return request;
}

void AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    Enqueue(m_RequestQueue, request);
}

uint8_t* AsyncUploadManager::AllocateStaging(uint32_t bytes)
{
    if (m_Ring == nullptr)
        return nullptr;
    const size_t write = m_WriteOffset.load();
    const size_t read = m_ReadOffset.load();
    size_t at = write;
    size_t available;
    bool wrap = false;
    if (m_WrapCount.load() > 0)
    {
        available = read > write ? read - write - 1 : 0;
    }
    else if (write < read)
    {
        return nullptr;
    }
    else
    {
        const size_t tail = m_Capacity - write;
        const size_t before = read == write ? m_Capacity : read;
        if (tail < bytes && before >= bytes)
        {
            wrap = true;
            at = 0;
            available = before;
        }
        else
        {
            available = tail;
        }
    }
    if (available < bytes)
        return nullptr;
    if (wrap && write != 0)
    {
        if (read == write)
        {
            // Nothing outstanding: the ring restarts instead of waiting for a wrap point.
            m_ReadOffset.store(0);
        }
        else
        {
            m_WrapPoint.store(write);
            m_WrapCount.fetch_add(1);
        }
    }
    m_WriteOffset.store(at + bytes);
    return m_Ring + at;
}

void AsyncUploadManager::ReleaseStaging(uint32_t bytes)
{
    if (m_WrapCount.load() > 0 && m_ReadOffset.load() == m_WrapPoint.load())
    {
        m_ReadOffset.store(0);
        m_WrapCount.fetch_sub(1);
    }
    const size_t read = m_ReadOffset.fetch_add(bytes) + bytes;
    if (m_WrapCount.load() > 0 && read == m_WrapPoint.load())
    {
        m_ReadOffset.store(0);
        m_WrapCount.fetch_sub(1);
    }
}

bool AsyncUploadManager::TryIssue(AsyncUploadRequest* request, int slot)
{
    if (slot < 0 || m_Slots[slot].read.status.load() != AsyncReadCommand::kReadIdle)
    {
        m_Pending = request;
        return false;
    }
    const uint32_t size = (request->dataSize + 3u) & ~3u;
    if (size >= m_RingSize)
        m_RequestedRingSize = std::max<size_t>(m_RequestedRingSize, size);
    uint8_t* staging = AllocateStaging(size);
    if (staging == nullptr)
    {
        m_Pending = request;
        return false;
    }
    request->staging = staging;
    request->stagingSize = size;
    Slot& target = m_Slots[slot];
    target.request = request;
    target.read.path = request->path;
    target.read.buffer = staging;
    target.read.size = request->dataSize;
    target.read.offset = request->offset;
    target.read.kind = AsyncReadCommand::kKindRead;
    m_Issued.fetch_add(1);
    AsyncReadRequest(&target.read);
    return true;
}

void AsyncUploadManager::IssueReads()
{
    if (m_Ring == nullptr)
        return;
    for (;;)
    {
        AsyncUploadRequest* request = m_Pending != nullptr ? m_Pending : Dequeue(m_RequestQueue);
        if (request == nullptr)
            return;
        m_Pending = nullptr;
        const bool slotFree = m_Slots[m_CurrentSlot].read.status.load() == AsyncReadCommand::kReadIdle;
        if (!TryIssue(request, slotFree ? m_CurrentSlot : -1))
            return;
        m_CurrentSlot = (m_CurrentSlot + 1) % kSlotCount;
    }
}

void AsyncUploadManager::ResizeStaging(int bufferSizeMB)
{
    if (m_Issued.load() != m_Completed.load())
        return;
    // Only an empty ring moves: finished requests still queued for upload live in it.
    if (m_Ring != nullptr && (m_WriteOffset.load() != m_ReadOffset.load() || m_WrapCount.load() != 0))
        return;
    // The setting comes from the stored quality levels: a damaged one may ask for more than any
    // ring could hold, while a request's staging is a 32-bit size.
    const int settingMB = std::clamp(bufferSizeMB, 0, kMaxStagingMegabytes);
    const size_t target = std::max(size_t(settingMB) * kMegabyte, m_RequestedRingSize);
    if (m_Ring != nullptr && m_RingSize >= target)
        return;
    const size_t capacity = RoundUpToPowerOfTwo(std::max<size_t>(target, 16));
    uint8_t* ring = static_cast<uint8_t*>(std::aligned_alloc(16, capacity));
    if (ring == nullptr)
    {
        ErrorString(FormatString("The texture upload staging ring of %zu bytes cannot be allocated", capacity));
        return;
    }
    std::free(m_Ring);
    m_Capacity = capacity;
    m_Ring = ring;
    m_RingSize = target;
    m_PeakRingSize = std::max(m_PeakRingSize, m_RingSize);
    m_WriteOffset.store(0);
    m_ReadOffset.store(0);
    m_WrapCount.store(0);
    m_WrapPoint.store(0);
}

void AsyncUploadManager::ProcessCompletedReads()
{
    for (int walked = 0; walked < kSlotCount; ++walked)
    {
        Slot& slot = m_Slots[m_ProcessSlot];
        const int32_t state = slot.read.status.load(std::memory_order_acquire);
        if (state == AsyncReadCommand::kReadQueued || state == AsyncReadCommand::kReadIdle)
            return;
        AsyncUploadRequest* request = slot.request;
        if (state == AsyncReadCommand::kReadFailed)
        {
            ConsolePrintf("async texture load: failed to load %s from %s\n", request->name.c_str(),
                          request->path.c_str());
            request->failed = true;
        }
        // Failed requests go through the upload queue too, so staging space returns in order.
        Enqueue(m_UploadQueue, request);
        slot.request = nullptr;
        slot.read.status.store(AsyncReadCommand::kReadIdle, std::memory_order_release);
        m_Completed.fetch_add(1);
        m_ProcessSlot = (m_ProcessSlot + 1) % kSlotCount;
    }
}

AsyncUploadRequest* AsyncUploadManager::TakeFinished()
{
    return Dequeue(m_UploadQueue);
}

void AsyncUploadManager::FinishRequest(AsyncUploadRequest* request)
{
    ReleaseStaging(request->stagingSize);
    request->staging = nullptr;
    request->fence.fetch_add(1, std::memory_order_release);
    ReturnRequest(request);
}

void AsyncUploadManager::ReturnRequest(AsyncUploadRequest* request)
{
    std::lock_guard<std::mutex> lock(m_PoolMutex);
    m_FreeRequests.push_back(request);
}

void CreateAsyncUploadManager()
{
    if (s_Manager == nullptr)
        s_Manager = new AsyncUploadManager();
}

void DestroyAsyncUploadManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManager()
{
    return s_Manager;
}

namespace
{
// The bytes a request's sizes describe; -1 when the sizes make no texture.
int64_t RequiredUploadBytes(const AsyncUploadRequest& request, int dimension, int mipCount)
{
    if (request.width <= 0 || request.height <= 0 || mipCount <= 0 || !IsValidTextureFormat(request.dataFormat))
        return -1;
    const int height = dimension == kTexDimCUBE ? request.width : request.height;
    const int64_t chain = ComputeMipChainSize(request.width, height, request.dataFormat, mipCount);
    if (chain <= 0) return -1;
    return dimension == kTexDimCUBE ? chain * 6 : chain;
}

} // namespace

bool UploadAsyncRequest(GfxDevice& device, const AsyncUploadRequest& request)
{
    const uint32_t word = request.formatWord;
    const int mipCount = int(word & kAsyncUploadMipCountMask);
    const int aniso = int((word >> kAsyncUploadAnisoShift) & 0x3F);
    const int usage = int((word >> kAsyncUploadUsageShift) & 0xF);
    const int filter = int((word >> kAsyncUploadFilterShift) & 0x7);
    const int wrap = int((word >> kAsyncUploadWrapShift) & 0x3);
    const int colorSpace = int((word >> kAsyncUploadColorSpaceShift) & 0x3);
    const bool hasMips = (word & kAsyncUploadHasMips) != 0;
    const int dimension = int((word >> kAsyncUploadDimensionShift) & 0xF);
    if (dimension != kTexDim2D && dimension != kTexDimCUBE) return false;
    // The sizes come from the file: they must describe no more than the bytes that were read.
    const int64_t required = RequiredUploadBytes(request, dimension, mipCount);
    if (required < 0 || required > int64_t(request.dataSize) || request.dataSize > request.stagingSize ||
        request.staging == nullptr)
        return false;
    bool uploaded = true;
    auto upload = [&](int32_t textureID) {
        if (dimension == kTexDimCUBE)
            uploaded &= UploadTextureCubeData(textureID, request.staging, request.dataSize, request.imageSize,
                                              request.width, 0, mipCount, request.dataFormat, request.uploadFlags,
                                              colorSpace, device);
        else
            uploaded &= UploadTexture2DData(textureID, request.staging, request.dataSize, request.width,
                                            request.height, mipCount, request.dataFormat, request.uploadFlags, usage,
                                            colorSpace, Texture::GetMasterTextureLimit(), device);
        device.SetTextureParams(textureID, dimension, filter, wrap, aniso, request.mipBias, hasMips, colorSpace,
                                kNoDepthCompare);
    };
    upload(request.textureID);
    if (word & kAsyncUploadUnscaledFollows)
        upload(request.unscaledTextureID);
    return uploaded;
}

void PumpAsyncUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    manager->ProcessCompletedReads();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeSliceMs))
    {
        AsyncUploadRequest* request = manager->TakeFinished();
        if (request == nullptr)
            break;
        // A failed read or upload leaves the texture without data; the request is recycled all the same.
        if (request->failed || !UploadAsyncRequest(device, *request))
            ErrorString("AsyncResourceUpload failed.");
        if (!request->name.empty())
            device.SetTextureName(request->textureID, request->name.c_str());
        manager->FinishRequest(request);
    }
    manager->ResizeStaging(bufferSizeMB);
    manager->IssueReads();
}

bool SyncAsyncUpload(GfxDevice& device, AsyncUploadRequest* request, uint32_t fence, int bufferSizeMB)
{
    while (request != nullptr && request->fence.load(std::memory_order_acquire) == fence)
    {
        PumpAsyncUploads(device, 2, bufferSizeMB);
        if (request->fence.load(std::memory_order_acquire) == fence)
            std::this_thread::yield();
    }
    return true;
}
