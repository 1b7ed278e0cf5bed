#include "Runtime/Objects/DelayedCallManager.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/HeldManagedFrame.h"
#include "Runtime/Objects/ObjectTransfer.h"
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

// An ordered-queue entry; its sequence and time stamp are the caller's to set.
DelayedCallManager::Callback QueuedCall(DelayedCall* call, int objectInstanceID, void* userData,
                                        CleanupUserData* cleanup, double dueTime, int frame, float repeatRate,
                                        uint32_t mode)
{
    DelayedCallManager::Callback callback;
    callback.m_DueTime = dueTime;
    callback.m_Frame = frame;
    callback.m_RepeatRate = repeatRate;
    callback.m_Repeat = repeatRate != 0.0f;
    callback.m_UserData = userData;
    callback.m_Call = call;
    callback.m_Cleanup = cleanup;
    callback.m_Object = objectInstanceID;
    callback.m_Mode = mode;
    return callback;
}

// A due time that is not a number compares with nothing: in the queue it would stall every call
// behind it and hide from its handle. Such a call waits at the end instead, until cancelled.
double OrderedDueTime(double dueTime)
{
    return std::isnan(dueTime) ? std::numeric_limits<double>::infinity() : dueTime;
}

DelayedCallHandle HandleOf(const DelayedCallManager::Callback& callback)
{
    DelayedCallHandle handle;
    handle.m_Sequence = callback.m_Sequence;
    handle.m_DueTime = callback.m_DueTime;
    return handle;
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

IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

void DelayedCallManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(DelayedCallManager, GlobalGameManager, &ProduceHelper<DelayedCallManager>, false);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label)
    : GlobalGameManager(label), m_TimeStamp(0), m_NextSequence(0), m_LaneCapacity(0), m_LaneHead(0),
      m_LaneCount(0), m_LaneHoles(0), m_GroupHead(0), m_GroupCount(0), m_InPass(false), m_PassJoinLimit(0),
      m_PassFrameTime(0.0), m_PassFrameCount(0)
{
    m_NextIterator = m_CallObjects.end();
}

DelayedCallManager::~DelayedCallManager()
{
    // Nothing runs: clean-up functions had their chance in ClearAll.
    m_CallObjects.clear();
    m_Lane.clear();
    m_Groups.clear();
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    Super::CleanupBeforeDestroy();
}

DelayedCallHandle DelayedCallManager::ScheduleCall(DelayedCall* call, int objectInstanceID, float delay,
                                                   void* userData, float repeatRate, CleanupUserData* cleanup,
                                                   uint32_t mode)
{
    const EngineClocks clocks = ReadEngineClocks();
    double base = DBL_MAX;
    if (mode & DelayedCallModeFixedStep)
        base = clocks.fixedTime;
    if ((mode & DelayedCallModeFrame) && clocks.frameTime < base)
        base = clocks.frameTime;
    if ((mode & (DelayedCallModeFixedStep | DelayedCallModeFrame)) == 0)
        base = clocks.activeTime;

    const int frame = (mode & DelayedCallModeNextFrame) ? clocks.frameCount + 1 : -1;
    Callback callback =
        QueuedCall(call, objectInstanceID, userData, cleanup, double(delay) + base, frame, repeatRate, mode);
    if (std::isnan(callback.m_DueTime) || std::isnan(repeatRate))
        ErrorString("A delayed call's time is not a number; the call waits until it is cancelled");
    callback.m_DueTime = OrderedDueTime(callback.m_DueTime);
    callback.m_TimeStamp = m_TimeStamp;
    callback.m_Sequence = m_NextSequence++;
    // Most calls are due no earlier than every queued one (a frame's continuations all share its
    // time): the end hint makes those inserts constant time, and any insert still lands after
    // its equals.
    m_CallObjects.insert(m_CallObjects.end(), callback);
    return HandleOf(callback);
}

DelayedCallHandle DelayedCallManager::ScheduleNextFrameCallSlow(DelayedCall* call, Object& object,
                                                                int objectInstanceID, void* userData,
                                                                CleanupUserData* cleanup)
{
    // Only the frame clock counts here. A pass reads the clocks once, and nothing in it moves them.
    double frameTime = m_PassFrameTime;
    int frameCount = m_PassFrameCount;
    if (!m_InPass)
    {
        const TimeManager* time = GetTimeManagerPtr();
        frameTime = time != nullptr ? time->GetFrameClock().m_Time : 0.0;
        frameCount = time != nullptr ? time->GetFrameCount() : 0;
    }
    const int dueFrame = frameCount + 1;
    // A clock set back would break the lane's order; such a call waits in the ordered queue.
    const LaneGroup* tail = m_GroupCount != 0 ? &GroupAt(m_GroupCount - 1) : nullptr;
    const bool inOrder =
        m_LaneCount == 0 || tail == nullptr || (frameTime >= tail->m_DueTime && dueFrame >= tail->m_Frame);
    if (!inOrder)
    {
        Callback callback =
            QueuedCall(call, objectInstanceID, userData, cleanup, frameTime, dueFrame, 0.0f, kLaneMode);
        callback.m_TimeStamp = m_TimeStamp;
        callback.m_Sequence = m_NextSequence++;
        m_CallObjects.insert(m_CallObjects.end(), callback);
        return HandleOf(callback);
    }
    if (m_LaneCount == m_LaneCapacity) GrowLane();
    if (tail == nullptr || tail->m_DueTime != frameTime || tail->m_Frame != dueFrame ||
        tail->m_TimeStamp != m_TimeStamp)
        OpenLaneGroup(frameTime, dueFrame);
    // The pass's next calls join this group directly.
    if (m_InPass) m_PassJoinLimit = m_LaneCapacity;
    return AppendLaneCall(call, object, objectInstanceID, userData, cleanup, frameTime);
}

void DelayedCallManager::GrowLane()
{
    std::vector<LaneCall> grown(m_LaneCapacity == 0 ? 64 : m_LaneCapacity * 2);
    for (size_t position = m_LaneHead; position != m_LaneHead + m_LaneCount; ++position)
        grown[position & (grown.size() - 1)] = m_Lane[position & LaneMask()];
    m_Lane.swap(grown);
    m_LaneCapacity = m_Lane.size();
    if (m_PassJoinLimit != 0) m_PassJoinLimit = m_LaneCapacity;
}

void DelayedCallManager::OpenLaneGroup(double dueTime, int dueFrame)
{
    // An empty lane's groups are done with.
    if (m_LaneCount == 0) m_GroupHead = m_GroupCount = 0;
    if (m_GroupCount == m_Groups.size())
    {
        std::vector<LaneGroup> grown(m_Groups.empty() ? 16 : m_Groups.size() * 2);
        for (size_t offset = 0; offset < m_GroupCount; ++offset)
            grown[offset] = GroupAt(offset);
        m_Groups.swap(grown);
        m_GroupHead = 0;
    }
    LaneGroup& group = GroupAt(m_GroupCount++);
    group.m_DueTime = dueTime;
    group.m_First = m_LaneHead + m_LaneCount;
    group.m_Frame = dueFrame;
    group.m_TimeStamp = m_TimeStamp;
}

// Skips cancelled calls at the front; true when the front call's group is due in this pass.
inline bool DelayedCallManager::LaneFrontRuns(double now, int frame)
{
    while (m_LaneCount != 0 && m_Lane[m_LaneHead & LaneMask()].m_Call == nullptr)
    {
        ++m_LaneHead;
        --m_LaneCount;
        --m_LaneHoles;
    }
    if (m_LaneCount == 0) return false;
    while (m_GroupCount > 1 && GroupAt(1).m_First <= m_LaneHead)
    {
        m_GroupHead = (m_GroupHead + 1) & (m_Groups.size() - 1);
        --m_GroupCount;
    }
    const LaneGroup& group = GroupAt(0);
    return group.m_TimeStamp != m_TimeStamp && group.m_Frame <= frame && group.m_DueTime <= now;
}

inline void DelayedCallManager::RunLaneFront()
{
    // Only what the call needs leaves the slot; what it queues may reuse the slot at once.
    const LaneCall& front = m_Lane[m_LaneHead & LaneMask()];
    DelayedCall* const call = front.m_Call;
    CleanupUserData* const cleanup = front.m_Cleanup;
    void* const userData = front.m_UserData;
    Object* const object = front.m_Owner;
    // The owner is always there (it cancels its calls before it goes), so only checked builds test
    // for one that broke that promise.
    bool ownerThere = true;
#ifndef NDEBUG
    if (FindInstanceIDInMap(front.m_Object) != object)
    {
        ErrorString("A next-frame call outlived its object");
        ownerThere = false;
    }
#endif
    ++m_LaneHead;
    --m_LaneCount;
    // The data of a call a few places on is fetched while this one runs, so that it has arrived by
    // that call's turn (the next call's would arrive too late to help). Past the lane's end the slot
    // holds an earlier call or nothing: a fetch of that is harmless, and cheaper than a test.
    __builtin_prefetch(LaneAt(2).m_UserData);
    if (ownerThere) call(object, userData);
    if (cleanup != nullptr) cleanup(userData);
}

void DelayedCallManager::Remove(Container::iterator call)
{
    if (m_NextIterator == call)
        ++m_NextIterator;
    m_CallObjects.erase(call);
}

void DelayedCallManager::Update(uint32_t modeMask)
{
    // Coroutine steps, the pass's usual calls, run in one frame held for the pass.
    HeldManagedFrame heldFrame;
    const EngineClocks clocks = ReadEngineClocks();
    const double now = clocks.activeTime;
    const int frame = clocks.frameCount;
    ++m_TimeStamp;
    // Nothing in a pass moves the clocks, so lane calls queued during it take them from here.
    const bool outerPass = !m_InPass;
    m_InPass = true;
    m_PassFrameTime = clocks.frameTime;
    m_PassFrameCount = clocks.frameCount;
    // A new time stamp: the pass's first lane call opens or checks the group the rest join.
    m_PassJoinLimit = 0;

    const bool laneRuns = (modeMask & kLaneMode) != 0;
    Container::iterator call = m_CallObjects.begin();
    for (;;)
    {
        if (laneRuns && LaneFrontRuns(now, frame))
        {
            // The front group stays due for the whole pass (time stamps only grow), and the calls
            // queued meanwhile land behind its end, so its calls run until the ordered queue's next
            // call comes first. A position before the end holds a call: a clear moves the head
            // past it.
            const double dueTime = GroupAt(0).m_DueTime;
            const size_t groupEnd = m_GroupCount > 1 ? GroupAt(1).m_First : m_LaneHead + m_LaneCount;
            bool treeFirst = false;
            while (m_LaneHead < groupEnd)
            {
                const LaneCall& front = m_Lane[m_LaneHead & LaneMask()];
                if (front.m_Call == nullptr)
                {
                    ++m_LaneHead;
                    --m_LaneCount;
                    --m_LaneHoles;
                    continue;
                }
                if (call != m_CallObjects.end() && call->m_DueTime <= now &&
                    !(dueTime < call->m_DueTime || (dueTime == call->m_DueTime && front.m_Sequence < call->m_Sequence)))
                {
                    treeFirst = true;
                    break;
                }
                // The lane call may cancel the ordered queue's next call.
                m_NextIterator = call;
                RunLaneFront();
                call = m_NextIterator;
            }
            if (!treeFirst) continue;
        }
        const bool treeDue = call != m_CallObjects.end() && call->m_DueTime <= now;
        if (!treeDue)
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
                again.m_DueTime = OrderedDueTime(again.m_DueTime + double(again.m_RepeatRate));
                again.m_Sequence = m_NextSequence++;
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
    if (outerPass)
    {
        m_InPass = false;
        m_PassJoinLimit = 0;
    }
}

template <class Match>
void DelayedCallManager::CancelMatching(Match match)
{
    Container::iterator call = m_CallObjects.begin();
    while (call != m_CallObjects.end())
    {
        Container::iterator next = std::next(call);
        if (match(call->m_Object, call->m_Call, call->m_UserData))
        {
            CleanupUserData* cleanup = call->m_Cleanup;
            void* userData = call->m_UserData;
            Remove(call);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        call = next;
    }
    for (size_t offset = 0; offset < m_LaneCount; ++offset)
    {
        LaneCall& callback = LaneAt(offset);
        if (callback.m_Call == nullptr || !match(callback.m_Object, callback.m_Call, callback.m_UserData))
            continue;
        CleanupUserData* cleanup = callback.m_Cleanup;
        void* userData = callback.m_UserData;
        callback.m_Call = nullptr;
        ++m_LaneHoles;
        if (cleanup != nullptr) cleanup(userData);
    }
}

void DelayedCallManager::CancelCalls(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate,
                                     void* predicateData)
{
    CancelMatching([&](int object, DelayedCall* queued, void* userData) {
        return object == objectInstanceID && queued == call &&
               (predicate == nullptr || predicate(userData, predicateData));
    });
}

void DelayedCallManager::CancelCallsOfEither(int objectInstanceID, DelayedCall* callA, DelayedCall* callB)
{
    CancelMatching([&](int object, DelayedCall* queued, void*) {
        return object == objectInstanceID && (queued == callA || queued == callB);
    });
}

size_t DelayedCallManager::FindInLane(uint64_t sequence) const
{
    // Sequences increase along the lane, holes included.
    size_t low = 0, high = m_LaneCount;
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (LaneAt(middle).m_Sequence < sequence)
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_LaneCount && LaneAt(low).m_Sequence == sequence ? low : m_LaneCount;
}

bool DelayedCallManager::CancelCall(const DelayedCallHandle& handle, int objectInstanceID, DelayedCall* call,
                                    void* userData)
{
    if (handle.m_Sequence == DelayedCallHandle::kNone || call == nullptr) return false;
    // The call's own fields are checked too: a handle kept past a manager's life may meet a reused
    // sequence in the next one.
    const size_t offset = FindInLane(handle.m_Sequence);
    if (offset != m_LaneCount)
    {
        LaneCall& lane = LaneAt(offset);
        if (lane.m_Call != call || lane.m_Object != objectInstanceID || lane.m_UserData != userData) return false;
        CleanupUserData* cleanup = lane.m_Cleanup;
        lane.m_Call = nullptr;
        ++m_LaneHoles;
        if (cleanup != nullptr) cleanup(userData);
        return true;
    }
    Callback key;
    key.m_DueTime = handle.m_DueTime;
    key.m_Sequence = handle.m_Sequence;
    const Container::iterator queued = m_CallObjects.find(key);
    if (queued == m_CallObjects.end() || queued->m_Sequence != handle.m_Sequence || queued->m_Call != call ||
        queued->m_Object != objectInstanceID || queued->m_UserData != userData)
        return false;
    CleanupUserData* cleanup = queued->m_Cleanup;
    Remove(queued);
    if (cleanup != nullptr) cleanup(userData);
    return true;
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate,
                                        void* predicateData) const
{
    auto matches = [&](const auto& callback)
    {
        return callback.m_Object == objectInstanceID && callback.m_Call == call &&
               (predicate == nullptr || predicate(callback.m_UserData, predicateData));
    };
    for (const Callback& callback : m_CallObjects)
        if (matches(callback)) return true;
    for (size_t offset = 0; offset < m_LaneCount; ++offset)
        if (LaneAt(offset).m_Call != nullptr && matches(LaneAt(offset))) return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // The calls run against a detached queue and lane, so whatever they schedule or cancel meanwhile
    // touches only the (fresh) live ones.
    Container calls;
    calls.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    std::vector<LaneCall> lane;
    lane.swap(m_Lane);
    std::vector<LaneGroup> groups;
    groups.swap(m_Groups);
    const size_t laneHead = m_LaneHead, laneEnd = m_LaneHead + m_LaneCount, laneMask = m_LaneCapacity - 1;
    const size_t groupHead = m_GroupHead, groupCount = m_GroupCount;
    // Positions go on from the old end (see m_LaneHead).
    m_LaneHead = laneEnd;
    m_LaneCount = m_LaneHoles = m_LaneCapacity = m_GroupHead = m_GroupCount = m_PassJoinLimit = 0;
    // Lane calls never run on clear, so only their clean-up matters; they take their turn by due
    // time after the ordered queue's calls of the same time.
    size_t position = laneHead, group = 0;
    auto cleanLaneBefore = [&](const Callback* next) {
        for (; position != laneEnd; ++position)
        {
            while (group + 1 < groupCount && groups[(groupHead + group + 1) & (groups.size() - 1)].m_First <= position)
                ++group;
            const double dueTime = groups[(groupHead + group) & (groups.size() - 1)].m_DueTime;
            if (next != nullptr && !(dueTime < next->m_DueTime)) return;
            const LaneCall& call = lane[position & laneMask];
            if (call.m_Call != nullptr && call.m_Cleanup != nullptr) call.m_Cleanup(call.m_UserData);
        }
    };
    for (const Callback& callback : calls)
    {
        cleanLaneBefore(&callback);
        if (callback.m_Mode & DelayedCallModeRunOnClear)
            if (Object* object = FindInstanceIDInMap(callback.m_Object))
                callback.m_Call(object, callback.m_UserData);
        if (callback.m_Cleanup != nullptr)
            callback.m_Cleanup(callback.m_UserData);
    }
    cleanLaneBefore(nullptr);
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
