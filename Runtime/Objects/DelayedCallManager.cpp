#include "Runtime/Objects/DelayedCallManager.h"

#include <atomic>
#include <cfloat>
#include <new>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
const int kNodeChunkSize = 32768;

std::atomic<FixedBlockPool*> gNodePool{nullptr};
std::atomic<size_t> gNodePoolBlockSize{0};
RecursiveMutex gNodePoolMutex;

// The queue allocates one node size only; the pool is sized by the first request. The list of
// static pools owns it and frees it at clean-up, when it is forgotten here too, so a later
// start-up creates a fresh one. Every schedule and run of a call comes here, so only creating
// the pool takes the lock.
FixedBlockPool* GetNodePool(size_t size)
{
    FixedBlockPool* pool = gNodePool.load(std::memory_order_acquire);
    if (pool == nullptr)
    {
        RecursiveMutexGuard lock(gNodePoolMutex);
        pool = gNodePool.load(std::memory_order_relaxed);
        if (pool == nullptr)
        {
            pool = NewObjectWithLabel<FixedBlockPool>(kMemPoolAlloc, false, "mempoolalloc", int(size),
                                                      kNodeChunkSize, kMemPoolAlloc, 16);
            RegisterStaticBlockPool(pool);
            gNodePoolBlockSize.store(size, std::memory_order_relaxed);
            gNodePool.store(pool, std::memory_order_release);
        }
    }
    return size == gNodePoolBlockSize.load(std::memory_order_relaxed) ? pool : nullptr;
}

InitCleanupRegistrar gNodePoolRegistrar(nullptr, [](void*) {
    RecursiveMutexGuard lock(gNodePoolMutex);
    gNodePool.store(nullptr, std::memory_order_release);
});

struct EngineClocks
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double activeTime = 0.0;
    int frameCount = 0;
};

// Without a time manager (early start-up, tests of other parts) every clock reads 0.
EngineClocks ReadEngineClocks()
{
    EngineClocks clocks;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        clocks.fixedTime = time->GetFixedClock().m_Time;
        clocks.frameTime = time->GetFrameClock().m_Time;
        clocks.activeTime = time->GetActiveClock().m_Time;
        clocks.frameCount = time->GetFrameCount();
    }
    return clocks;
}
} // namespace

void* AllocateDelayedCallNode(size_t size)
{
    if (FixedBlockPool* pool = GetNodePool(size))
        return pool->Allocate();
    return ::operator new(size);
}

void FreeDelayedCallNode(void* node, size_t size)
{
    if (FixedBlockPool* pool = GetNodePool(size))
        pool->Deallocate(node);
    else
        ::operator delete(node);
}

void DelayedCallManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(DelayedCallManager, GlobalGameManager, &ProduceHelper<DelayedCallManager>, false);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label) : GlobalGameManager(label), m_TimeStamp(0)
{
    m_NextIterator = m_CallObjects.end();
}

DelayedCallManager::~DelayedCallManager()
{
    // Nothing runs: clean-up functions had their chance in ClearAll.
    m_CallObjects.clear();
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    Super::CleanupBeforeDestroy();
}

void DelayedCallManager::ScheduleCall(DelayedCall* call, int objectInstanceID, float delay, void* userData,
                                      float repeatRate, CleanupUserData* cleanup, uint32_t mode)
{
    const EngineClocks clocks = ReadEngineClocks();
    double base = DBL_MAX;
    if (mode & DelayedCallModeFixedStep)
        base = clocks.fixedTime;
    if ((mode & DelayedCallModeFrame) && clocks.frameTime < base)
        base = clocks.frameTime;
    if ((mode & (DelayedCallModeFixedStep | DelayedCallModeFrame)) == 0)
        base = clocks.activeTime;

    Callback callback;
    callback.m_DueTime = double(delay) + base;
    callback.m_Frame = (mode & DelayedCallModeNextFrame) ? clocks.frameCount + 1 : -1;
    callback.m_RepeatRate = repeatRate;
    callback.m_Repeat = repeatRate != 0.0f;
    callback.m_UserData = userData;
    callback.m_Call = call;
    callback.m_Cleanup = cleanup;
    callback.m_Object = objectInstanceID;
    callback.m_Mode = mode;
    callback.m_TimeStamp = m_TimeStamp;
    // Most calls are due no earlier than every queued one (a frame's continuations all share its
    // time): the end hint makes those inserts constant time, and any insert still lands after
    // its equals.
    m_CallObjects.insert(m_CallObjects.end(), callback);
}

void DelayedCallManager::Remove(Container::iterator call)
{
    if (m_NextIterator == call)
        ++m_NextIterator;
    m_CallObjects.erase(call);
}

void DelayedCallManager::Update(uint32_t modeMask)
{
    const EngineClocks clocks = ReadEngineClocks();
    const double now = clocks.activeTime;
    const int frame = clocks.frameCount;
    ++m_TimeStamp;

    Container::iterator call = m_CallObjects.begin();
    while (call != m_CallObjects.end())
    {
        if (call->m_DueTime > now)
            break;
        m_NextIterator = std::next(call);

        const bool runsNow = (call->m_Mode & modeMask) != 0 && call->m_TimeStamp != m_TimeStamp &&
                             call->m_Frame <= frame;
        if (runsNow)
        {
            Callback callback = *call;
            Object* object = FindInstanceIDInMap(callback.m_Object);
            if (object != nullptr && callback.m_Repeat)
            {
                // A fresh copy at the next time; the pass revisits it only when it sorts after the
                // call chosen to run next.
                Callback again = callback;
                again.m_DueTime += double(again.m_RepeatRate);
                if (again.m_Mode & DelayedCallModeNextFrame)
                    again.m_Frame = ReadEngineClocks().frameCount + 1;
                m_CallObjects.insert(m_CallObjects.end(), again);
                Remove(call);
                callback.m_Call(object, callback.m_UserData);
            }
            else
            {
                Remove(call);
                if (object != nullptr)
                    callback.m_Call(object, callback.m_UserData);
                if (callback.m_Cleanup != nullptr)
                    callback.m_Cleanup(callback.m_UserData);
            }
        }
        call = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

template <class Match>
void DelayedCallManager::CancelMatching(Match match)
{
    Container::iterator call = m_CallObjects.begin();
    while (call != m_CallObjects.end())
    {
        Container::iterator next = std::next(call);
        if (match(*call))
        {
            CleanupUserData* cleanup = call->m_Cleanup;
            void* userData = call->m_UserData;
            Remove(call);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        call = next;
    }
}

void DelayedCallManager::CancelCalls(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate,
                                     void* predicateData)
{
    CancelMatching([&](const Callback& callback) {
        return callback.m_Object == objectInstanceID && callback.m_Call == call &&
               (predicate == nullptr || predicate(callback.m_UserData, predicateData));
    });
}

void DelayedCallManager::CancelCallsOfEither(int objectInstanceID, DelayedCall* callA, DelayedCall* callB)
{
    CancelMatching([&](const Callback& callback) {
        return callback.m_Object == objectInstanceID && (callback.m_Call == callA || callback.m_Call == callB);
    });
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate,
                                        void* predicateData) const
{
    for (const Callback& callback : m_CallObjects)
        if (callback.m_Object == objectInstanceID && callback.m_Call == call &&
            (predicate == nullptr || predicate(callback.m_UserData, predicateData)))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // The calls run against a detached queue, so whatever they schedule or cancel meanwhile
    // touches only the (fresh) live queue.
    Container calls;
    calls.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    for (const Callback& callback : calls)
    {
        if (callback.m_Mode & DelayedCallModeRunOnClear)
            if (Object* object = FindInstanceIDInMap(callback.m_Object))
                callback.m_Call(object, callback.m_UserData);
        if (callback.m_Cleanup != nullptr)
            callback.m_Cleanup(callback.m_UserData);
    }
}

DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetGlobalManagerSlot(kDelayedCallManager));
}
