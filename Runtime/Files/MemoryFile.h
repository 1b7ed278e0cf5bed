#pragma once
#include "Runtime/Files/IFile.h"
#include "Runtime/Memory/MemoryLabels.h"

class MemoryFileData;

// An open file over shared memory data; it holds one reference to the data until Close.
class MemoryFile : public IFile
{
public:
    // Without data, the file gets fresh multi-block data (block size 8192) under the label.
    MemoryFile(MemoryLabel label, MemoryFileData* data, FileMode mode);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t GetPosition() override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t GetLength() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    FileMode m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position = 0;
};
