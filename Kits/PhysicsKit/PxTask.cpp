#include "Kits/PhysicsKit/PxTask.h"

namespace physkit
{
void PxLightCpuTask::setContinuation(PxTaskManager& taskManager, PxBaseTask* continuation)
{
    mTm = &taskManager;
    mRefCount.store(1, std::memory_order_relaxed);
    mCont = continuation;
    if (continuation != nullptr)
        continuation->addReference();
}

void PxLightCpuTask::addReference()
{
    mTm->addReference(*this);
}

void PxLightCpuTask::removeReference()
{
    mTm->decrReference(*this);
}

void PxLightCpuTask::release()
{
    releaseContinuation(mCont);
}

void PxLightCpuTask::releaseContinuation(PxBaseTask* continuation)
{
    if (continuation == nullptr)
        return;
    // A light continuation this makes ready runs here, on the thread that finished the work it
    // waited for: as a job of its own it would wake a worker and wait for whichever thread takes
    // it, once more every step.
    auto* light = dynamic_cast<PxLightCpuTask*>(continuation);
    if (light == nullptr)
        return continuation->removeReference();
    if (light->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        light->run();
        light->release();
    }
}

void PxTaskManager::addReference(PxLightCpuTask& task)
{
    task.mRefCount.fetch_add(1, std::memory_order_acq_rel);
}

void PxTaskManager::decrReference(PxLightCpuTask& task)
{
    // The last reference submits: whatever the other holders wrote happens before the run.
    if (task.mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        m_Dispatcher->submitTask(task);
}
} // namespace physkit
