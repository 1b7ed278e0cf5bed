#pragma once
#include <string>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file of the file system through two cached blocks, filled by the asynchronous read
// manager; while one block is used the next one is read ahead. Without a read manager (tools,
// start-up) the blocks are read at once on the calling thread.
class FileCacherRead : public CacheReaderBase
{
public:
    // Serialized files are read in blocks of this size.
    enum
    {
        kSerializedFileBlockSize = 7168
    };

    FileCacherRead(const char* path, size_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, UInt8*& start, UInt8*& end) override;
    void UnlockBlock(size_t block) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return m_Path.c_str(); }
    size_t GetLength() const override { return m_FileSize; }

private:
    struct Slot
    {
        UInt8* buffer = nullptr;
        int block = -1;
        bool locked = false;
        AsyncReadCommand request;
    };

    void StartRead(Slot& slot, size_t block);
    void Issue(AsyncReadCommand& request);
    void Finish(AsyncReadCommand& request);
    static bool IsPending(const AsyncReadCommand& request)
    {
        return request.status.load() == AsyncReadCommand::kReadQueued;
    }

    size_t m_BlockSize;
    size_t m_FileSize = 0;
    std::string m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_DirectRequest;
    bool m_ReportedFailure = false;
};
