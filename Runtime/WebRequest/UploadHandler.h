#pragma once
#include <atomic>
#include <cstdint>

// Supplies a request's body to the transport. Shared by reference count: the owner that drops the
// last reference destroys the handler and frees it under the "WebRequest" label.
class UploadHandler
{
public:
    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;
    virtual ~UploadHandler() = default;

    virtual void Rewind() = 0;
    // Copies at most size x count bytes: the count copied, 0 at the end, -1 without data.
    virtual int Read(void* destination, uint32_t size, uint32_t count) = 0;
    virtual uint32_t GetRemainingSize() = 0;
    virtual const uint8_t* GetData() = 0;
    virtual uint32_t GetReadPosition() = 0;
    virtual float GetProgress() = 0;
    // The transport's count of body bytes sent so far.
    virtual void OnBytesSent(int64_t) {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    int GetReferenceCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

private:
    std::atomic<int32_t> m_RefCount{1};
};

// A copy of the body taken at construction.
class UploadHandlerRaw : public UploadHandler
{
public:
    // Without bytes or with length 0 the handler has no data.
    UploadHandlerRaw(const void* source, uint32_t length);
    ~UploadHandlerRaw() override;

    void Rewind() override { m_Position = 0; }
    int Read(void* destination, uint32_t size, uint32_t count) override;
    uint32_t GetRemainingSize() override;
    const uint8_t* GetData() override { return m_Data; }
    uint32_t GetReadPosition() override { return m_Position; }
    float GetProgress() override;

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Length = 0;
    uint32_t m_Position = 0;
};
