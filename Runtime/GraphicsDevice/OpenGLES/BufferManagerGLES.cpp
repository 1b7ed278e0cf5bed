#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"

#include <algorithm>
#include <iterator>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"

namespace
{
BufferManagerGLES* gBufferManager = nullptr;

// Trimming: a free buffer leaves the pool once its idle frames plus a size bonus reach this.
constexpr uint32_t kTrimAge = 59;
constexpr int64_t kTrimBytesPerFrame = 6000;
constexpr int64_t kTrimMaxBonus = 50;
constexpr uint32_t kTrimInterval = 10;
} // namespace

BufferManagerGLES::BufferManagerGLES(GLApiGLES& api) : m_Api(api) {}

BufferManagerGLES::~BufferManagerGLES()
{
    for (const InFlightBuffer& entry : m_InFlight)
        delete entry.buffer;
    for (auto& free : m_Free)
        for (auto& [size, buffers] : free)
            for (DataBufferGLES* buffer : buffers)
                delete buffer;
    if (m_Api.glDeleteSync != nullptr)
        for (const Fence& fence : m_Fences)
            m_Api.glDeleteSync(static_cast<GLsync>(fence.sync));
}

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (gBufferManager == nullptr) gBufferManager = new BufferManagerGLES(*GetCurrentGLApi());
    return *gBufferManager;
}

void BufferManagerGLES::Destroy()
{
    delete gBufferManager;
    gBufferManager = nullptr;
}

DataBufferGLES* BufferManagerGLES::Acquire(int64_t size, int usage, bool initialise)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& free = m_Free[usage];
        auto found = free.lower_bound(size);
        while (found != free.end() && found->second.empty())
            ++found;
        if (found != free.end() && found->first < size * 3 / 2)
        {
            DataBufferGLES* buffer = found->second.front();
            found->second.pop_front();
            if (initialise) buffer->Clear();
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage, initialise);
}

void BufferManagerGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr) return;
    if (buffer->IsInFlight())
        m_InFlight.push_back({buffer, buffer->GetInFlightFrame()});
    else
        PutFree(buffer);
}

void BufferManagerGLES::PutFree(DataBufferGLES* buffer)
{
    const int usage = buffer->GetUsage();
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        delete buffer;
        return;
    }
    m_Free[usage][buffer->GetSize()].push_back(buffer);
}

bool BufferManagerGLES::FencesAvailable() const
{
    return m_Api.GetCaps().isAboveES2 && m_Api.glFenceSync != nullptr && m_Api.glClientWaitSync != nullptr &&
           m_Api.glDeleteSync != nullptr;
}

size_t BufferManagerGLES::GetFreeCount(int usage) const
{
    if (usage < 0 || usage >= kDataBufferUsageCount) return 0;
    size_t count = 0;
    for (const auto& [size, buffers] : m_Free[usage])
        count += buffers.size();
    return count;
}

void BufferManagerGLES::EndFrame()
{
    if (FencesAvailable())
    {
        size_t signalled = 0;
        for (; signalled < m_Fences.size(); ++signalled)
        {
            const Fence& fence = m_Fences[signalled];
            if (m_Api.glClientWaitSync(static_cast<GLsync>(fence.sync), 0, 0) != GL_ALREADY_SIGNALED) break;
            m_LastCompletedFrame = fence.frame;
            m_Api.glDeleteSync(static_cast<GLsync>(fence.sync));
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + ptrdiff_t(signalled));
        m_Fences.push_back({m_Api.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_Frame});
    }
    else
        ++m_LastCompletedFrame;

    ++m_Frame;

    // Thousands of released buffers wait here when every dynamic chunk swaps its storage each
    // frame: the frame kept beside each spares a visit to every one that is plainly still queued.
    // The ones that look done are asked themselves, in case they were marked again after release.
    size_t kept = 0;
    for (const InFlightBuffer& entry : m_InFlight)
    {
        if (IsFrameInFlight(entry.frame) || entry.buffer->IsInFlight())
            m_InFlight[kept++] = entry;
        else
            PutFree(entry.buffer);
    }
    m_InFlight.resize(kept);

    if (m_Frame % kTrimInterval == 0) TrimFree();
}

void BufferManagerGLES::TrimFree()
{
    for (auto& free : m_Free)
        for (auto it = free.begin(); it != free.end();)
        {
            std::deque<DataBufferGLES*>& buffers = it->second;
            const int64_t bonus = std::min(it->first / kTrimBytesPerFrame, kTrimMaxBonus);
            // Kept ones stay in their order.
            size_t kept = 0;
            for (DataBufferGLES* buffer : buffers)
            {
                const uint32_t idle = m_Frame - buffer->GetInFlightFrame();
                if (bonus + int64_t(idle) >= kTrimAge && !buffer->IsInFlight())
                    delete buffer;
                else
                    buffers[kept++] = buffer;
            }
            buffers.resize(kept);
            // Sizes no longer used go, so that finding a size never walks far past empty ones.
            it = buffers.empty() ? free.erase(it) : std::next(it);
        }
}
