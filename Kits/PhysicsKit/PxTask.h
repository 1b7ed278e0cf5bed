#pragma once
#include <atomic>

#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxTaskManager;

// A unit of work the kit hands to the CPU dispatcher: the dispatcher runs it, then releases it.
// It is submitted when its reference count drops to 0.
class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual PxU32 getReference() const = 0;
    virtual void release() = 0;
};

// The engine's thread pool as the kit sees it. submitTask may run the task at once, on the
// calling thread, or later on any thread.
class PxCpuDispatcher
{
public:
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
    virtual ~PxCpuDispatcher() = default;
};

// A task with a reference count and an optional continuation: it is submitted when its count
// drops to 0, and releasing it (after it ran) drops the continuation's count; a light
// continuation whose count that ends runs at once, on the releasing thread. Counts change from
// any thread.
class PxLightCpuTask : public PxBaseTask
{
public:
    // Count 1, which the caller gives back with removeReference; a continuation gains one.
    void setContinuation(PxTaskManager& taskManager, PxBaseTask* continuation);

    void addReference() override;
    void removeReference() override;
    PxU32 getReference() const override { return PxU32(mRefCount.load(std::memory_order_acquire)); }
    void release() override;

    PxTaskManager* getTaskManager() const { return mTm; }
    PxBaseTask* getContinuation() const { return mCont; }

protected:
    friend class PxTaskManager;
    // Gives back the continuation's reference as release does. A task whose fields may be set
    // again as soon as it has told of its end reads its continuation before that and hands it here.
    static void releaseContinuation(PxBaseTask* continuation);

    PxTaskManager* mTm = nullptr;
    PxBaseTask* mCont = nullptr;
    std::atomic<int> mRefCount{0};
};

// Submits tasks to its scene's dispatcher as their reference counts reach 0.
class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher& dispatcher) : m_Dispatcher(&dispatcher) {}

    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void addReference(PxLightCpuTask& task);
    void decrReference(PxLightCpuTask& task);

private:
    PxCpuDispatcher* m_Dispatcher;
};
} // namespace physkit
