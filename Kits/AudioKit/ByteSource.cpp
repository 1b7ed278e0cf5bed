#include "Kits/AudioKit/ByteSource.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "Kits/AudioKit/KitMemory.h"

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

// One asynchronous read in flight: the host's record, the bytes it fills and the hand-over. The
// host's `done` may come on any thread, inside the read callback or later; a read the kit gave up
// on is left to `done` to free.
struct AsyncRequest : AUDIOKIT_ASYNCREADINFO
{
    std::mutex lock;
    std::condition_variable finished;
    bool answered = false;
    bool abandoned = false;
    AUDIOKIT_RESULT result = AUDIOKIT_OK;
    std::vector<uint8_t> bytes;

    static void Done(AUDIOKIT_ASYNCREADINFO* info, AUDIOKIT_RESULT result)
    {
        auto* request = static_cast<AsyncRequest*>(info);
        std::unique_lock<std::mutex> guard(request->lock);
        if (request->abandoned)
        {
            guard.unlock();
            delete request;
            return;
        }
        request->answered = true;
        request->result = result;
        // Signalled under the lock: the waiter frees the request once it holds the lock again.
        request->finished.notify_one();
    }
};

class CallbackFileSource : public ByteSource
{
public:
    CallbackFileSource(const FileCallbacks& callbacks, void* handle, void* userData, uint64_t offset, uint64_t size,
                       const FileReading& reading)
        : m_Callbacks(callbacks), m_Handle(handle), m_UserData(userData), m_Offset(offset), m_Priority(reading.priority),
          m_Failed(reading.failed)
    {
        m_Size = size;
        // The file position is only moved by us, so it is known without asking.
        m_FilePosition = UINT64_MAX;
        const unsigned int align = callbacks.blockAlign > 0 ? static_cast<unsigned int>(callbacks.blockAlign) : 1u;
        unsigned int block = reading.blockSize;
        if (block == 0 && align > 1) block = kDefaultAlignedBlock;
        if (block != 0)
        {
            m_BlockSize = (block + align - 1) / align * align;
            m_Align = align;
        }
    }
    ~CallbackFileSource() override { m_Callbacks.close(m_Handle, m_UserData); }

    size_t Read(void* buffer, size_t size) override
    {
        size = static_cast<size_t>(std::min<uint64_t>(size, m_Size - m_Position));
        if (size == 0) return 0;
        if (m_BlockSize == 0)
        {
            const size_t got = ReadFile(m_Offset + m_Position, buffer, size);
            m_Position += got;
            return got;
        }
        // Through the block buffer: each refill reads one aligned block.
        size_t done = 0;
        auto* out = static_cast<uint8_t*>(buffer);
        while (done < size)
        {
            const uint64_t at = m_Offset + m_Position;
            if (at < m_BlockStart || at >= m_BlockStart + m_BlockBytes)
            {
                m_BlockStart = at - at % m_Align;
                try
                {
                    m_Block.resize(m_BlockSize);
                }
                catch (const std::bad_alloc&)
                {
                    m_BlockBytes = 0;
                    break;
                }
                m_BlockBytes = ReadFile(m_BlockStart, m_Block.data(), m_BlockSize);
                if (at >= m_BlockStart + m_BlockBytes) break;
            }
            const size_t take = static_cast<size_t>(std::min<uint64_t>(size - done, m_BlockStart + m_BlockBytes - at));
            std::memcpy(out + done, m_Block.data() + (at - m_BlockStart), take);
            done += take;
            m_Position += take;
        }
        return done;
    }

private:
    // Blocks read for alignment alone when the reading asks for none.
    static constexpr unsigned int kDefaultAlignedBlock = 16384;

    // Up to `size` bytes at `filePosition` of the file; the count read.
    size_t ReadFile(uint64_t filePosition, void* buffer, size_t size)
    {
        if (filePosition > 0xFFFFFFFFu || size > 0xFFFFFFFFu) return Fail();
        if (m_Callbacks.asyncRead != nullptr) return ReadAsync(filePosition, buffer, size);
        if (filePosition != m_FilePosition)
        {
            if (m_Callbacks.seek(m_Handle, static_cast<unsigned int>(filePosition), m_UserData) != AUDIOKIT_OK) return Fail();
            m_FilePosition = filePosition;
        }
        unsigned int got = 0;
        const AUDIOKIT_RESULT result = m_Callbacks.read(m_Handle, buffer, static_cast<unsigned int>(size), &got, m_UserData);
        if (result != AUDIOKIT_OK && result != AUDIOKIT_ERR_FILE_EOF)
        {
            Fail();
            got = 0;
        }
        got = std::min<unsigned int>(got, static_cast<unsigned int>(size));
        m_FilePosition = got == size ? m_FilePosition + got : UINT64_MAX;
        return got;
    }

    size_t ReadAsync(uint64_t filePosition, void* buffer, size_t size)
    {
        auto* request = new (std::nothrow) AsyncRequest;
        if (request == nullptr) return Fail();
        try
        {
            request->bytes.resize(size);
        }
        catch (const std::bad_alloc&)
        {
            delete request;
            return Fail();
        }
        request->handle = m_Handle;
        request->offset = static_cast<unsigned int>(filePosition);
        request->sizebytes = static_cast<unsigned int>(size);
        request->priority = m_Priority;
        request->userdata = m_UserData;
        request->buffer = request->bytes.data();
        request->done = &AsyncRequest::Done;
        // A refused request gets no answer.
        if (m_Callbacks.asyncRead(request, m_UserData) != AUDIOKIT_OK)
        {
            delete request;
            return Fail();
        }
        std::unique_lock<std::mutex> guard(request->lock);
        const auto answered = [request] { return request->answered; };
        if (!request->finished.wait_for(guard, std::chrono::milliseconds(m_Callbacks.asyncWaitMs), answered))
        {
            guard.unlock();
            m_Callbacks.asyncCancel(request, m_UserData);
            guard.lock();
            if (!request->finished.wait_for(guard, std::chrono::milliseconds(m_Callbacks.asyncCancelWaitMs), answered))
            {
                request->abandoned = true;
                return Fail();
            }
        }
        size_t got = 0;
        if (request->result == AUDIOKIT_OK || request->result == AUDIOKIT_ERR_FILE_EOF)
            got = std::min<size_t>(request->bytesread, size);
        else
            Fail();
        std::memcpy(buffer, request->bytes.data(), got);
        guard.unlock();
        delete request;
        return got;
    }

    size_t Fail()
    {
        if (m_Failed != nullptr) m_Failed->store(true);
        return 0;
    }

    FileCallbacks m_Callbacks;
    void* m_Handle;
    void* m_UserData;
    uint64_t m_Offset;
    int m_Priority;
    std::shared_ptr<std::atomic<bool>> m_Failed;
    uint64_t m_FilePosition;
    unsigned int m_BlockSize = 0; // 0: unbuffered
    unsigned int m_Align = 1;
    std::vector<uint8_t, KitAllocator<uint8_t, AUDIOKIT_MEMORY_STREAM_FILE>> m_Block;
    uint64_t m_BlockStart = 0;
    uint64_t m_BlockBytes = 0;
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

private:
    const uint8_t* m_Data;
};
} // namespace

AUDIOKIT_RESULT OpenFileSource(const FileCallbacks& installed, const char* name, uint64_t offset, uint64_t length,
                               const FileReading& reading, std::unique_ptr<ByteSource>& out)
{
    if (name == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    FileCallbacks callbacks = installed;
    if (installed.open == nullptr)
    {
        callbacks = FileCallbacks{StdioOpen, StdioClose, StdioRead, StdioSeek};
        callbacks.blockAlign = installed.blockAlign;
    }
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
    out = std::make_unique<CallbackFileSource>(callbacks, handle, userData, offset, size, reading);
    return AUDIOKIT_OK;
}

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size)
{
    return std::make_unique<MemorySource>(data, size);
}
} // namespace audiokit
