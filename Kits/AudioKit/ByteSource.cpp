#include "Kits/AudioKit/ByteSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace audiokit
{
namespace
{
AUDIOKIT_RESULT StdioOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return AUDIOKIT_ERR_FILE_NOTFOUND;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || size > 0xFFFFFFFFL || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return AUDIOKIT_ERR_FILE_BAD;
    }
    *fileSize = static_cast<unsigned int>(size);
    *handle = file;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT StdioClose(void* handle, void*)
{
    return std::fclose(static_cast<FILE*>(handle)) == 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_BAD;
}

AUDIOKIT_RESULT StdioRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    FILE* file = static_cast<FILE*>(handle);
    const size_t got = std::fread(buffer, 1, size, file);
    *bytesRead = static_cast<unsigned int>(got);
    if (std::ferror(file)) return AUDIOKIT_ERR_FILE_BAD;
    return got < size ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK;
}

AUDIOKIT_RESULT StdioSeek(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), static_cast<long>(position), SEEK_SET) == 0 ? AUDIOKIT_OK
                                                                                             : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
}

class CallbackFileSource : public ByteSource
{
public:
    CallbackFileSource(const FileCallbacks& callbacks, void* handle, void* userData, uint64_t offset, uint64_t size)
        : m_Callbacks(callbacks), m_Handle(handle), m_UserData(userData), m_Offset(offset)
    {
        m_Size = size;
        // The file position is only moved by us, so it is known without asking.
        m_FilePosition = UINT64_MAX;
    }
    ~CallbackFileSource() override { m_Callbacks.close(m_Handle, m_UserData); }

    size_t Read(void* buffer, size_t size) override
    {
        size = static_cast<size_t>(std::min<uint64_t>(size, m_Size - m_Position));
        if (size == 0) return 0;
        const uint64_t filePosition = m_Offset + m_Position;
        if (filePosition != m_FilePosition)
        {
            if (filePosition > 0xFFFFFFFFu || m_Callbacks.seek(m_Handle, static_cast<unsigned int>(filePosition), m_UserData) != AUDIOKIT_OK)
                return 0;
            m_FilePosition = filePosition;
        }
        unsigned int got = 0;
        const AUDIOKIT_RESULT result = m_Callbacks.read(m_Handle, buffer, static_cast<unsigned int>(size), &got, m_UserData);
        if (result != AUDIOKIT_OK && result != AUDIOKIT_ERR_FILE_EOF) got = 0;
        got = std::min<unsigned int>(got, static_cast<unsigned int>(size));
        m_Position += got;
        m_FilePosition = got == size ? m_FilePosition + got : UINT64_MAX;
        return got;
    }

    bool Seek(uint64_t position) override
    {
        if (position > m_Size) return false;
        m_Position = position;
        return true;
    }

private:
    FileCallbacks m_Callbacks;
    void* m_Handle;
    void* m_UserData;
    uint64_t m_Offset;
    uint64_t m_FilePosition;
};

class MemorySource : public ByteSource
{
public:
    MemorySource(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)) { m_Size = size; }

    size_t Read(void* buffer, size_t size) override
    {
        size = static_cast<size_t>(std::min<uint64_t>(size, m_Size - m_Position));
        if (size != 0) std::memcpy(buffer, m_Data + m_Position, size);
        m_Position += size;
        return size;
    }

    bool Seek(uint64_t position) override
    {
        if (position > m_Size) return false;
        m_Position = position;
        return true;
    }

private:
    const uint8_t* m_Data;
};
} // namespace

AUDIOKIT_RESULT OpenFileSource(const FileCallbacks& installed, const char* name, uint64_t offset, uint64_t length,
                               std::unique_ptr<ByteSource>& out)
{
    if (name == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    const FileCallbacks callbacks = installed.open != nullptr ? installed : FileCallbacks{StdioOpen, StdioClose, StdioRead, StdioSeek};
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    const AUDIOKIT_RESULT opened = callbacks.open(name, 0, &fileSize, &handle, &userData);
    if (opened != AUDIOKIT_OK) return opened;
    if (offset > fileSize || (length != 0 && length > fileSize - offset))
    {
        callbacks.close(handle, userData);
        return AUDIOKIT_ERR_FILE_BAD;
    }
    const uint64_t size = length != 0 ? length : fileSize - offset;
    out = std::make_unique<CallbackFileSource>(callbacks, handle, userData, offset, size);
    return AUDIOKIT_OK;
}

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size)
{
    return std::make_unique<MemorySource>(data, size);
}
} // namespace audiokit
