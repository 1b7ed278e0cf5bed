#include "Kits/GIKit/Tasks.h"

namespace gikit
{
bool TaskProcessor::RunNext(int threadIndex)
{
    const int task = m_Next.fetch_add(1, std::memory_order_relaxed);
    if (task >= m_Count) return false;
    m_Run(m_Context, task, threadIndex);
    return true;
}

bool RunTask(TaskProcessor* processor, int threadIndex)
{
    return processor != nullptr && processor->RunNext(threadIndex);
}
} // namespace gikit
