#pragma once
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
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; the count read (0 at the end or on an error).
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual bool Seek(uint64_t position) = 0;
    uint64_t Tell() const { return m_Position; }
    uint64_t Size() const { return m_Size; }

protected:
    uint64_t m_Position = 0;
    uint64_t m_Size = 0;
};

// `length` 0 means "to the end of the file". 23 for a missing file, 19 for a range past its end.
AUDIOKIT_RESULT OpenFileSource(const FileCallbacks& callbacks, const char* name, uint64_t offset, uint64_t length,
                               std::unique_ptr<ByteSource>& out);
// The bytes are not copied: they must outlive the source.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size);
} // namespace audiokit
