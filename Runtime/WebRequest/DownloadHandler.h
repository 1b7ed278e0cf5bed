#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

// Collects a response body. The transport's connection thread writes it; other threads may ask
// for progress and sizes at any time but read the bytes only once IsDone answers true. Shared by
// reference count like the upload handler.
class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;
    virtual ~DownloadHandler() = default;

    // The number of bytes taken.
    virtual uint32_t ReceiveData(const void* bytes, uint32_t length) = 0;
    virtual void OnContentLength(uint32_t length) = 0;
    virtual void OnComplete() = 0;
    virtual const uint8_t* GetData() = 0;
    virtual uint32_t GetExpectedLength() = 0;
    virtual uint32_t GetReceivedSize() = 0;
    virtual float GetProgress() = 0;

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    int GetReferenceCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

protected:
    // Publishes everything written before it to readers that see IsDone.
    void SetDone() { m_Done.store(true, std::memory_order_release); }

    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<int32_t> m_ReceivedTotal{0};
};

// The largest body a download buffer takes: 256 MiB unless the player's setting says otherwise
// (Classes/Tovra reads it). 0 restores the default; more than a byte array holds is held to that.
constexpr uint32_t kDefaultDownloadBodyLimit = 256u << 20;
void SetDownloadBodyLimit(uint32_t bytes);
uint32_t GetDownloadBodyLimit();

// The body in one growing byte array, up to its limit.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    // An announced length reserves at most this much ahead of the bytes: the length is the
    // server's word, the bytes are what arrived.
    static constexpr uint32_t kMaxReservedLength = 64u << 20;

    // The limit is the player's setting when the request starts.
    DownloadHandlerBuffer() : m_BodyLimit(GetDownloadBodyLimit()) {}

    // Takes nothing once the body would pass its limit: the caller fails the transfer.
    uint32_t ReceiveData(const void* bytes, uint32_t length) override;
    void OnContentLength(uint32_t length) override;
    void OnComplete() override { SetDone(); }
    const uint8_t* GetData() override { return m_Data.data(); }
    uint32_t GetExpectedLength() override { return m_Capacity.load(std::memory_order_relaxed); }
    uint32_t GetReceivedSize() override { return uint32_t(m_ReceivedTotal.load(std::memory_order_relaxed)); }
    float GetProgress() override;

    uint32_t GetBodyLimit() const { return m_BodyLimit; }

private:
    uint32_t m_BodyLimit;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemWebRequest);
    // The array's capacity as other threads may read it while the array grows.
    std::atomic<uint32_t> m_Capacity{0};
};
