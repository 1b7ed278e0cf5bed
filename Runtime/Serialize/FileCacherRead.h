#pragma once
#include <string>

#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file on disk through two cached blocks. The file is read with plain POSIX reads on the
// calling thread; the asynchronous read manager takes over the block reads (and the read-ahead of
// the next block) once it exists, behind the same interface.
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
        size_t size = 0;
        bool locked = false;
    };

    size_t ReadAt(void* destination, size_t position, size_t size);

    size_t m_BlockSize;
    size_t m_FileSize = 0;
    std::string m_Path;
    int m_File = -1;
    Slot m_Slots[2];
    int m_LastUsedSlot = 0;
};
