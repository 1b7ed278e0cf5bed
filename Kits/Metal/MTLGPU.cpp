#include "Kits/Metal/MTLGPU.h"

#include <algorithm>

#include "Kits/Metal/MTLCommandBuffer.h"

namespace mtl
{
MTLGPU::~MTLGPU()
{
    StopThread();
}

void MTLGPU::setCompletion(MTLGPUCompletion completion)
{
    MTLGPUCompletion previous;
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        previous = m_Completion;
        m_Completion = completion;
    }
    if (previous == completion) return;
    if (previous == MTLGPUCompletion::OnThread) StopThread();
    if (completion == MTLGPUCompletion::OnThread)
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        m_Stopping = false;
        m_Thread = std::thread(&MTLGPU::RunThread, this);
    }
    if (completion == MTLGPUCompletion::AtCommit) Drain(nullptr, -1);
    NotifyChanged();
}

MTLGPUCompletion MTLGPU::completion() const
{
    const std::lock_guard<std::mutex> hold(m_Lock);
    return m_Completion;
}

int MTLGPU::releaseCompletions(int count)
{
    if (completion() != MTLGPUCompletion::Held) return 0;
    return Drain(nullptr, count);
}

int MTLGPU::heldCount() const
{
    const std::lock_guard<std::mutex> hold(m_Lock);
    return m_Completion == MTLGPUCompletion::Held ? int(m_Waiting.size()) : 0;
}

void MTLGPU::Submit(std::shared_ptr<MTLCommandBuffer> buffer)
{
    MTLCommandBuffer* submitted = buffer.get();
    MTLGPUCompletion completion;
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        m_Waiting.push_back(std::move(buffer));
        completion = m_Completion;
    }
    if (completion == MTLGPUCompletion::AtCommit)
        Drain(submitted, -1);
    else
        m_Changed.notify_all();
}

void MTLGPU::WaitFor(const MTLCommandBuffer& buffer)
{
    auto waits = [&] {
        return std::any_of(m_Waiting.begin(), m_Waiting.end(), [&](const auto& entry) { return entry.get() == &buffer; });
    };
    while (!buffer.IsDone())
    {
        {
            std::unique_lock<std::mutex> hold(m_Lock);
            // Another thread (the GPU's, or one releasing held buffers) executes it.
            if (!waits() || m_Completion == MTLGPUCompletion::OnThread)
            {
                m_Changed.wait(hold, [&] {
                    return buffer.IsDone() || (m_Completion != MTLGPUCompletion::OnThread && waits());
                });
                continue;
            }
        }
        Drain(&buffer, -1);
    }
}

int MTLGPU::Drain(const MTLCommandBuffer* target, int limit)
{
    int executed = 0;
    const std::lock_guard<std::recursive_mutex> executing(m_Executing);
    while (limit < 0 || executed < limit)
    {
        std::shared_ptr<MTLCommandBuffer> next;
        {
            const std::lock_guard<std::mutex> hold(m_Lock);
            if (m_Waiting.empty()) break;
            next = std::move(m_Waiting.front());
            m_Waiting.pop_front();
        }
        next->Execute();
        next->Complete();
        ++executed;
        NotifyChanged();
        if (next.get() == target) break;
    }
    return executed;
}

void MTLGPU::RunThread()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(m_Lock);
            m_Changed.wait(hold, [&] { return m_Stopping || !m_Waiting.empty(); });
            if (m_Stopping) return;
        }
        const std::lock_guard<std::recursive_mutex> executing(m_Executing);
        std::shared_ptr<MTLCommandBuffer> next;
        {
            const std::lock_guard<std::mutex> hold(m_Lock);
            if (m_Stopping) return;
            if (m_Waiting.empty()) continue;
            next = std::move(m_Waiting.front());
            m_Waiting.pop_front();
        }
        next->Execute();
        next->Complete();
        NotifyChanged();
    }
}

void MTLGPU::NotifyChanged()
{
    // Taken between a waiter's test and its sleep, so the wake-up is never lost.
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
    }
    m_Changed.notify_all();
}

void MTLGPU::StopThread()
{
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
}
} // namespace mtl
