#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Objects/DelayedCallHandle.h"
#include "Runtime/Objects/GameManager.h"

// Passes a call may run in, and how its due time is counted.
enum DelayedCallMode
{
    DelayedCallModeFixedStep = 1,
    DelayedCallModeFrame = 2,
    DelayedCallModeStartOfFrame = 4,
    DelayedCallModeNextFrame = 8,
    DelayedCallModeAfterSceneLoad = 16,
    DelayedCallModeEndOfFrame = 32,
    DelayedCallModeRunOnClear = 64,
};

typedef void DelayedCall(Object* object, void* userData);
typedef void CleanupUserData(void* userData);
typedef bool ShouldCancelCall(void* userData, void* predicateData);

// Node storage of the call queue: one fixed block pool shared by every manager, created on first
// use. Requests of another size (none are made by the queue) go to the heap.
void* AllocateDelayedCallNode(size_t size);
void FreeDelayedCallNode(void* node, size_t size);

template <class T>
struct DelayedCallNodeAllocator
{
    typedef T value_type;
    DelayedCallNodeAllocator() = default;
    template <class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(AllocateDelayedCallNode(count * sizeof(T))); }
    void deallocate(T* node, size_t count) { FreeDelayedCallNode(node, count * sizeof(T)); }
    template <class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const
    {
        return true;
    }
};

// Calls that run later on behalf of an object, in the passes their mode names.
class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98, "DelayedCallManager")
    // Its queue lives only at run time, but the manager keeps its place in "globalgamemanagers"
    // as an empty record, so that a build stores it and a player finds it in its slot.
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    struct Callback
    {
        double m_DueTime;
        uint64_t m_Sequence; // queuing order across the ordered queue and the next-frame lane
        void* m_UserData;
        DelayedCall* m_Call;
        CleanupUserData* m_Cleanup;
        int32_t m_Frame;
        float m_RepeatRate;
        int32_t m_Object;
        uint32_t m_Mode;
        int32_t m_TimeStamp;
        bool m_Repeat;

        // Equal times keep queuing order, and the pair names one call, so a handle finds it by key.
        bool operator<(const Callback& other) const
        {
            return m_DueTime < other.m_DueTime || (m_DueTime == other.m_DueTime && m_Sequence < other.m_Sequence);
        }
    };

    // A call of the next-frame lane, one cache line: its mode is always Frame | NextFrame and it
    // never repeats; when it runs is its group's, so only its queuing order and what it runs are kept.
    struct alignas(64) LaneCall
    {
        uint64_t m_Sequence;
        DelayedCall* m_Call; // null: cancelled
        void* m_UserData;
        CleanupUserData* m_Cleanup;
        Object* m_Owner; // the object, not looked up when the call runs
        int32_t m_Object;
    };
    // Lane calls queued one after another with the same due time, frame and time stamp (a pass
    // queues all of its calls with its own): from lane position m_First up to the next group's.
    struct LaneGroup
    {
        double m_DueTime;
        size_t m_First;
        int32_t m_Frame;
        int32_t m_TimeStamp;
    };

    typedef std::multiset<Callback, std::less<Callback>, DelayedCallNodeAllocator<Callback>> Container;

    explicit DelayedCallManager(MemoryLabel label);
    ~DelayedCallManager() override;

    void CleanupBeforeDestroy() override;

    // The handle names this queuing only: a repeating call's later runs are queued afresh.
    DelayedCallHandle ScheduleCall(DelayedCall* call, int objectInstanceID, float delay, void* userData,
                                   float repeatRate, CleanupUserData* cleanup, uint32_t mode);
    // A call for the next frame's frame passes with no delay (flags Frame | NextFrame). It runs in
    // the same order as through ScheduleCall, but frames of them cost no tree work: they wait in a
    // queue of their own merged into the pass by due time and queuing order. `object` runs the call
    // without a lookup, so it must cancel its calls before it is destroyed; its instance ID comes
    // with it so that queuing reads nothing of the object.
    inline DelayedCallHandle ScheduleNextFrameCall(DelayedCall* call, Object& object, int objectInstanceID,
                                                   void* userData, CleanupUserData* cleanup);
    // Cancels the call `handle` names when it is still queued as `call` for that object with that
    // user data (running its clean-up), in time logarithmic in the queue. False when it is not.
    bool CancelCall(const DelayedCallHandle& handle, int objectInstanceID, DelayedCall* call, void* userData);
    void CancelCalls(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate = nullptr,
                     void* predicateData = nullptr);
    void CancelCallsOfEither(int objectInstanceID, DelayedCall* callA, DelayedCall* callB);
    bool HasDelayedCall(int objectInstanceID, DelayedCall* call, ShouldCancelCall* predicate = nullptr,
                        void* predicateData = nullptr) const;
    virtual void Update(uint32_t modeMask);
    void ClearAll();

    size_t GetQueuedCallCount() const { return m_CallObjects.size() + m_LaneCount - m_LaneHoles; }
    int GetTimeStamp() const { return m_TimeStamp; }

private:
    template <class Match>
    void CancelMatching(Match match);
    void Remove(Container::iterator call);
    // The lane offset of the call queued as `sequence`, or the lane's count when it is not there.
    size_t FindInLane(uint64_t sequence) const;
    static constexpr uint32_t kLaneMode = DelayedCallModeFrame | DelayedCallModeNextFrame;
    size_t LaneMask() const { return m_LaneCapacity - 1; }
    LaneCall& LaneAt(size_t offset) { return m_Lane[(m_LaneHead + offset) & LaneMask()]; }
    const LaneCall& LaneAt(size_t offset) const { return m_Lane[(m_LaneHead + offset) & LaneMask()]; }
    LaneGroup& GroupAt(size_t offset) { return m_Groups[(m_GroupHead + offset) & (m_Groups.size() - 1)]; }
    DelayedCallHandle ScheduleNextFrameCallSlow(DelayedCall* call, Object& object, int objectInstanceID,
                                                void* userData, CleanupUserData* cleanup);
    // Queues at the lane's end, into its last group.
    DelayedCallHandle AppendLaneCall(DelayedCall* call, Object& object, int objectInstanceID, void* userData,
                                     CleanupUserData* cleanup, double dueTime)
    {
        DelayedCallHandle handle;
        handle.m_Sequence = m_NextSequence;
        handle.m_DueTime = dueTime;
        LaneCall& slot = LaneAt(m_LaneCount);
        slot.m_Sequence = m_NextSequence++;
        slot.m_Call = call;
        slot.m_UserData = userData;
        slot.m_Cleanup = cleanup;
        slot.m_Owner = &object;
        slot.m_Object = objectInstanceID;
        ++m_LaneCount;
        return handle;
    }
    void GrowLane();
    void OpenLaneGroup(double dueTime, int dueFrame);
    bool LaneFrontRuns(double now, int frame);
    void RunLaneFront();

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int32_t m_TimeStamp;
    uint64_t m_NextSequence;
    // The next-frame lane: a ring (power-of-two size) in queuing order; due times and frames never
    // decrease along it, so the calls a pass runs are always a prefix. Cancelled calls stay as
    // holes (no function) until they reach the front. Positions only grow (the ring takes them
    // modulo its size), so a pass's bound on the calls it runs holds across a clear.
    std::vector<LaneCall> m_Lane;
    size_t m_LaneCapacity; // the ring's size, kept apart so that queuing need not derive it
    size_t m_LaneHead;
    size_t m_LaneCount;
    // Cancelled calls within the count. Queuing and running touch only the count, so that a pass
    // does not keep two counters in step.
    size_t m_LaneHoles;
    // The lane's groups in order, a ring (power-of-two size); the first holds the front call.
    std::vector<LaneGroup> m_Groups;
    size_t m_GroupHead;
    size_t m_GroupCount;
    bool m_InPass;
    // While the lane's last group is this pass's (its clocks and time stamp), the pass's lane calls
    // join it with no checks below this count: the ring's size then, else 0.
    size_t m_PassJoinLimit;
    double m_PassFrameTime;
    int32_t m_PassFrameCount;
};

// Queuing in a pass (where continuations are queued) is a few stores; the rest takes the slow path.
inline DelayedCallHandle DelayedCallManager::ScheduleNextFrameCall(DelayedCall* call, Object& object,
                                                                   int objectInstanceID, void* userData,
                                                                   CleanupUserData* cleanup)
{
    if (m_LaneCount < m_PassJoinLimit)
        return AppendLaneCall(call, object, objectInstanceID, userData, cleanup, m_PassFrameTime);
    return ScheduleNextFrameCallSlow(call, object, objectInstanceID, userData, cleanup);
}

DelayedCallManager& GetDelayedCallManager();
// Null before the manager exists (early start-up, shut-down).
inline DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGlobalManagerSlot(kDelayedCallManager));
}
