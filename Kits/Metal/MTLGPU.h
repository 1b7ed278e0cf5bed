#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace mtl
{
class MTLCommandBuffer;

// What a DontCare load or store leaves in an attachment, so that a pass that reads contents it did
// not load shows: magenta for colour, 0.5 for depth, 0xA5 for stencil.
inline constexpr float kMTLDontCareColor[4] = {1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr float kMTLDontCareDepth = 0.5f;
inline constexpr unsigned kMTLDontCareStencil = 0xA5;

enum class MTLGPUCompletion
{
    // A commit executes and completes the buffer before it returns (the default).
    AtCommit,
    // Committed buffers wait until a test releases them (or something waits for one).
    Held,
    // A GPU thread of the device executes and completes them, handlers included.
    OnThread,
};

// A device's GPU: the one timeline on which committed command buffers execute, in commit order.
class MTLGPU
{
public:
    MTLGPU() = default;
    // Waits for the GPU thread to finish what it is executing.
    ~MTLGPU();
    MTLGPU(const MTLGPU&) = delete;
    MTLGPU& operator=(const MTLGPU&) = delete;

    // Leaving OnThread stops the thread after its current buffer; AtCommit then completes whatever
    // waits.
    void setCompletion(MTLGPUCompletion completion);
    MTLGPUCompletion completion() const;
    // Held buffers: executes and completes the oldest count of them (all for a negative count) on
    // the calling thread; answers how many.
    int releaseCompletions(int count = -1);
    int heldCount() const;

    // From MTLCommandBuffer.
    void Submit(std::shared_ptr<MTLCommandBuffer> buffer);
    void WaitFor(const MTLCommandBuffer& buffer);

private:
    // Executes waiting buffers in order up to and including target (all when null); answers how many.
    int Drain(const MTLCommandBuffer* target, int limit);
    void RunThread();
    void NotifyChanged();
    void StopThread();

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<std::shared_ptr<MTLCommandBuffer>> m_Waiting;
    MTLGPUCompletion m_Completion = MTLGPUCompletion::AtCommit;
    std::thread m_Thread;
    bool m_Stopping = false;
    // One buffer executes at a time; a handler may commit again on the same thread.
    std::recursive_mutex m_Executing;
};
} // namespace mtl
