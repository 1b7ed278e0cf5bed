#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/Archive/ArchiveStorageHeader.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Threads/EngineThread.h"

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class MemoryFile;
class RingBufferMemoryFileData;

// Told, on the thread that runs the conversion, when the source's header and directory are known.
// A false answer aborts the conversion.
class IArchiveStorageConverterListener
{
public:
    virtual bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;

protected:
    ~IArchiveStorageConverterListener() = default;
};

// Writes an archive that arrives as a growing byte stream to a file while it arrives: copied as
// it is when its blocks already suit the wanted compression, otherwise decoded and written again.
// Converted input is discarded at once, so a large download never sits in memory whole.
class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // Not threaded: the result of one processing step (0 done, 1 more data needed, -1 error).
    // Threaded: 0, or -1 once the worker has failed.
    int Feed(const void* bytes, uint64_t length);
    bool OpenOutput(const char* path, int compressionType, uint32_t blockSize);
    // The CRC is that of the uncompressed data when recompressed, 0 when copied.
    bool Finish(uint32_t* crc);

    const ArchiveNodeArray* GetNodes() const;
    uint64_t GetTotalSize() const;
    uint64_t GetRequiredStorageSize() const;
    float GetProgress() const;
    void SetThreadPriority(int priority);

private:
    int Step();
    int ReadSourceHeader();
    int OpenReader();
    int CopyStep();
    int RecompressStep();
    uint64_t ReadableAt(uint64_t uncompressedPosition) const;
    void Discard(uint64_t offset);
    void StopWorker();
    static void* WorkerMain(void* self);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_IncomingData;
    std::atomic<uint64_t> m_Received{0};
    uint64_t m_Consumed = 0;
    MemoryFile* m_IncomingFile;
    ArchiveStorageReader* m_Reader = nullptr;
    uint64_t m_HeaderEnd = 0;
    std::atomic<uint64_t> m_Converted{0};
    std::atomic<uint64_t> m_Total{0};
    std::atomic<bool> m_HeaderRead{false};
    bool m_DirectoryReported = false;
    FileAccessor* m_OutputFile = nullptr;
    ArchiveStorageCreator* m_Writer = nullptr;
    dynamic_array<uint8_t> m_TransferBuffer = dynamic_array<uint8_t>(kMemFile);
    uint32_t m_BlockSize = 0;
    EngineThread m_Worker;
    // The worker waits for the next feed between steps unless this is set; set when stopping.
    std::atomic<bool> m_NoWait{false};
    Semaphore m_Semaphore;
    bool m_Threaded;
    std::atomic<bool> m_Failed{false};
};
