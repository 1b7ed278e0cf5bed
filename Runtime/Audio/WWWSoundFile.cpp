#include "Runtime/Audio/WWWSoundFile.h"

#include <algorithm>
#include <cstring>

#include "Kits/AudioKit/Result.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/WWW.h"

using namespace audiokit;

namespace
{
struct WWWReadPosition
{
    WWW* request;
    uint32_t position;
    uint32_t estimatedSize;
};

// Holds the request's partial-data lock for a callback's work.
class PartialDataAccess
{
public:
    explicit PartialDataAccess(WWW& request) : m_Request(request) { m_Request.BeginPartialDataAccess(); }
    ~PartialDataAccess() { m_Request.EndPartialDataAccess(); }
    PartialDataAccess(const PartialDataAccess&) = delete;
    PartialDataAccess& operator=(const PartialDataAccess&) = delete;

private:
    WWW& m_Request;
};
} // namespace

AUDIOKIT_RESULT WWWSoundFileOpen(const char* name, int /*unicode*/, unsigned int* fileSize, void** handle,
                                 void** userData)
{
    WWW* request = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (request == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    PartialDataAccess access(*request);
    const size_t received = request->GetPartialSize();
    const float progress = request->GetProgress();
    if (received == 0 || !(progress > 0.0f)) return AUDIOKIT_ERR_NOTREADY;
    // The download's whole size is not known before it ends: progress gives an estimate.
    const double estimate = std::min(double(received) / double(progress), double(UINT32_MAX));
    WWWReadPosition* block = NewObjectWithLabel<WWWReadPosition>(kMemAudio);
    *block = {request, 0, uint32_t(estimate)};
    // The open sound holds the request until the kit closes it, which may be after its clip let go.
    request->Retain();
    if (fileSize != nullptr) *fileSize = block->estimatedSize;
    *handle = request;
    *userData = block;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT WWWSoundFileClose(void* handle, void* userData)
{
    if (handle == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    WWW* request = static_cast<WWW*>(handle);
    {
        PartialDataAccess access(*request);
        DeleteObjectWithLabel(static_cast<WWWReadPosition*>(userData), kMemAudio);
    }
    request->Release();
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT WWWSoundFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                 void* userData)
{
    if (handle == nullptr || userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    WWW* request = static_cast<WWW*>(handle);
    WWWReadPosition& block = *static_cast<WWWReadPosition*>(userData);
    PartialDataAccess access(*request);
    const size_t received = request->GetPartialSize();
    if (received < block.position) return AUDIOKIT_ERR_NOTREADY;
    const unsigned int count = unsigned(std::min<size_t>(received - block.position, sizeBytes));
    if (count > 0) std::memcpy(buffer, request->GetPartialData() + block.position, count);
    block.position += count;
    if (bytesRead != nullptr) *bytesRead = count;
    return count < sizeBytes ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK;
}

AUDIOKIT_RESULT WWWSoundFileSeek(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    WWW* request = static_cast<WWW*>(handle);
    WWWReadPosition& block = *static_cast<WWWReadPosition*>(userData);
    PartialDataAccess access(*request);
    if (position > request->GetPartialSize() || position > block.estimatedSize) return AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    block.position = position;
    return AUDIOKIT_OK;
}
