#pragma once
#include <cstdint>

class BufferManagerGLES;
class GLApiGLES;

enum
{
    kDataBufferUsageCount = 11,
    kDataBufferUsageConstant = 8, // the constant-buffer set's blocks
};

// The buffer target index a usage uploads through; -1 for a usage above 10.
int GetBufferTargetForUsage(const GLApiGLES& api, int usage);

// One GL buffer with its size, usage and the frames that tell its pool when the GPU is done with
// it. Storage exists only after the first upload, EnsureSize or an initialising creation. Where
// buffer storage exists, the dynamic vertex and index usages get immutable storage mapped once,
// coherently: their maps answer that mapping, and a replacing write makes no GL call at all.
class DataBufferGLES
{
public:
    // Usages: 0-2 vertex static/dynamic/streamed, 3 written by the GPU, 4-6 index
    // static/dynamic/streamed, 7 other static, 8-10 other dynamic.
    DataBufferGLES(BufferManagerGLES& manager, int64_t size, int usage, bool initialise);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Recreate(int64_t size, const void* data);
    void EnsureSize(int64_t size);
    void Upload(int64_t offset, int64_t size, const void* data);
    void* Map(int64_t offset, int64_t length, uint32_t access);
    void Unmap();
    void FlushMapped(int64_t offset, int64_t length);
    void CopyFrom(DataBufferGLES& source, int64_t readOffset, int64_t writeOffset, int64_t size);
    // Zero-fills the whole storage.
    void Clear();

    void MarkInFlight();
    bool IsInFlight() const;
    // Hands the buffer back to its manager, which owns it from then on.
    void Release();

    int32_t GetBuffer() const { return m_Buffer; }
    int64_t GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    uint32_t GetGLUsage() const { return m_GLUsage; }
    bool HasStorage() const { return m_StorageAllocated != 0; }
    uint32_t GetStorageFrame() const { return m_StorageFrame; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }
    uint32_t GetInFlightFrame() const { return m_InFlightFrame; }

    bool IsPersistentlyMapped() const { return m_Persistent != nullptr; }

private:
    // Immutable storage under a new name, mapped for coherent writes; false (and no buffer) when the
    // driver refuses it.
    bool CreatePersistent(int64_t size, const void* data);
    int TargetIndex() const;
    GLApiGLES& Api() const;

    BufferManagerGLES& m_Manager;
    int32_t m_Buffer = 0;
    int64_t m_Size = 0;
    int m_Usage = 0;
    uint32_t m_GLUsage = 0;
    uint8_t m_StorageAllocated = 0;
    uint8_t m_MappedReadOnly = 0;
    uint8_t* m_Persistent = nullptr;
    uint32_t m_StorageFrame = 0;
    uint32_t m_LastUseFrame = 0;
    uint32_t m_InFlightFrame = 0;
};
