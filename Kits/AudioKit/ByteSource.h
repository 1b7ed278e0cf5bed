#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "Kits/AudioKit/Types.h"

// The encoded bytes of a sound: a range of a file read through the host's file callbacks (or the
// C library when none are installed), or a block of memory. Positions are relative to the range.
namespace audiokit
{
struct FileCallbacks
{
    AUDIOKIT_FILE_OPENCALLBACK open = nullptr;
    AUDIOKIT_FILE_CLOSECALLBACK close = nullptr;
    AUDIOKIT_FILE_READCALLBACK read = nullptr;
    AUDIOKIT_FILE_SEEKCALLBACK seek = nullptr;
    // When both are given the file's bytes are read through them (read and seek are not called).
    AUDIOKIT_FILE_ASYNCREADCALLBACK asyncRead = nullptr;
    AUDIOKIT_FILE_ASYNCCANCELCALLBACK asyncCancel = nullptr;
    // Above 0, every read starts at a multiple of it in the file and asks for a multiple of it.
    int blockAlign = -1;
    // How long a read waits for the host's asynchronous answer before it asks the host to cancel,
    // and how long it then waits before it gives the read up (the request stays the host's to
    // finish: its `done` frees it).
    unsigned int asyncWaitMs = 10000;
    unsigned int asyncCancelWaitMs = 1000;
};

// How a file source reads: in blocks of `blockSize` bytes through a buffer (0: each read as asked,
// unless the callbacks' alignment needs blocks), with `priority` on asynchronous reads.
struct FileReading
{
    unsigned int blockSize = 0;
    int priority = 0;
    // Set when a read of the host's fails (an error, a refused or unanswered asynchronous read), so
    // that the sound's creation says the file is bad whatever the decoders made of the bytes.
    std::shared_ptr<std::atomic<bool>> failed;
};


class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; the count read (0 at the end or on an error).
    virtual size_t Read(void* buffer, size_t size) = 0;
    // False past the end; the next read starts there.
    bool Seek(uint64_t position)
    {
        if (position > m_Size) return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const { return m_Position; }
    uint64_t Size() const { return m_Size; }

protected:
    uint64_t m_Position = 0;
    uint64_t m_Size = 0;
};

// `length` 0 means "to the end of the file". 23 for a missing file, 19 for a range past its end.
AUDIOKIT_RESULT OpenFileSource(const FileCallbacks& callbacks, const char* name, uint64_t offset, uint64_t length,
                               const FileReading& reading, std::unique_ptr<ByteSource>& out);
// The bytes are not copied: they must outlive the source.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size);
} // namespace audiokit
