#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/MTLCommandEncoder.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/NSObject.h"

namespace mtl
{
class CAMetalDrawable;
class MTLGPU;

enum MTLCommandBufferStatus : uint32_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusCompleted = 4,
};

// Encoders and presents in order; commit hands the buffer to its device's GPU, which executes the
// committed buffers in commit order (MTLGPU says when). Recording into a committed buffer, a second
// commit, a handler added after commit and a wait before it are misuse.
class MTLCommandBuffer : public NSObject, public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    explicit MTLCommandBuffer(std::shared_ptr<MTLGPU> gpu);

    // Nil for a nil description (misuse) or a committed buffer.
    std::shared_ptr<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(
        const std::shared_ptr<MTLRenderPassDescriptor>& descriptor);
    std::shared_ptr<MTLBlitCommandEncoder> blitCommandEncoder();
    void presentDrawable(const std::shared_ptr<CAMetalDrawable>& drawable);
    // Run once the GPU has completed the buffer, on the thread that completed it.
    void addCompletedHandler(std::function<void()> handler);
    void commit();
    // Returns once the buffer has completed and its handlers have run.
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const { return m_Status.load(); }
    bool committed() const { return status() >= MTLCommandBufferStatusCommitted; }

    // The buffer's own commands in order ("renderCommandEncoderWithDescriptor:", "blitCommandEncoder",
    // "presentDrawable", "commit").
    const std::vector<std::string>& commands() const { return m_Commands; }
    const std::vector<std::shared_ptr<MTLCommandEncoder>>& encoders() const { return m_Encoders; }
    std::string label;

private:
    friend class MTLGPU;
    // On the GPU: the passes in order, then the presents.
    void Execute();
    void Complete();
    bool IsDone() const { return m_Done.load(); }
    bool Accept(const char* command);
    bool OpenEncoderLeft(const char* command) const;

    std::shared_ptr<MTLGPU> m_GPU;
    std::vector<std::string> m_Commands;
    std::vector<std::shared_ptr<MTLCommandEncoder>> m_Encoders;
    std::vector<std::shared_ptr<CAMetalDrawable>> m_Presents;
    std::vector<std::function<void()>> m_Completed;
    std::atomic<MTLCommandBufferStatus> m_Status{MTLCommandBufferStatusNotEnqueued};
    std::atomic<bool> m_Done{false};
};
using MTLCommandBufferRef = std::shared_ptr<MTLCommandBuffer>;

class MTLCommandQueue : public NSObject
{
public:
    explicit MTLCommandQueue(std::shared_ptr<MTLGPU> gpu) : m_GPU(std::move(gpu)) {}
    MTLCommandBufferRef commandBuffer();
    // How many command buffers it made.
    size_t buffersMade() const { return m_BuffersMade; }
    std::string label;

private:
    std::shared_ptr<MTLGPU> m_GPU;
    size_t m_BuffersMade = 0;
};
using MTLCommandQueueRef = std::shared_ptr<MTLCommandQueue>;
} // namespace mtl
