#include "Runtime/WebRequest/WWWWaitRecord.h"

#include <atomic>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
// Records alive: stopping a coroutine looks through every queued call for web waits only while
// one exists, so stopping many coroutines with none costs no scan each.
std::atomic<int> gLiveRecords{0};

void DeleteRecord(WWWWaitRecord* record)
{
    delete record;
    gLiveRecords.fetch_sub(1, std::memory_order_relaxed);
}

bool IsThisRecord(void* userData, void* record)
{
    return userData == record;
}

struct WaitMatch
{
    ShouldCancelCall* matches;
    void* data;
};

bool WaitsForMatchingCoroutine(void* userData, void* predicateData)
{
    const WaitMatch* match = static_cast<const WaitMatch*>(predicateData);
    return match->matches == nullptr || match->matches(static_cast<WWWWaitRecord*>(userData)->coroutine, match->data);
}
} // namespace

void WaitForWWWCompletion(WWW* request, DelayedCall* continuation, Object* behaviour, void* coroutine,
                          CleanupUserData* cleanup)
{
    WWWWaitRecord* record = new WWWWaitRecord{request,  continuation, behaviour, coroutine, cleanup,
                                              behaviour->GetInstanceID(), false, false};
    gLiveRecords.fetch_add(1, std::memory_order_relaxed);
    request->Retain();
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
    {
        WWWWaitRecord::Cleanup(record);
        return;
    }
    // The delayed-call manager repeats a call only at a non-zero rate: -1 with the frame clock and
    // the next-frame bit makes it run once in every frame until it is cancelled.
    calls->ScheduleCall(&WWWWaitRecord::Poll, record->behaviourInstanceID, -1.0f, record, -1.0f,
                        &WWWWaitRecord::Cleanup, DelayedCallModeFrame | DelayedCallModeNextFrame);
}

void WWWWaitRecord::Poll(Object*, void* userData)
{
    WWWWaitRecord* record = static_cast<WWWWaitRecord*>(userData);
    if (!record->request->IsDone()) return;
    // Read first: the continuation may destroy the behaviour.
    const int ownerID = record->behaviourInstanceID;
    record->inContinuation = true;
    record->continuation(record->behaviour, record->coroutine);
    record->inContinuation = false;
    if (record->cleanedUp)
    {
        DeleteRecord(record);
        return;
    }
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr()) calls->CancelCalls(ownerID, &Poll, &IsThisRecord, record);
}

void WWWWaitRecord::Cleanup(void* userData)
{
    WWWWaitRecord* record = static_cast<WWWWaitRecord*>(userData);
    record->request->Release();
    record->request = nullptr;
    if (record->cleanup != nullptr && record->coroutine != nullptr) record->cleanup(record->coroutine);
    if (record->inContinuation)
        record->cleanedUp = true;
    else
        DeleteRecord(record);
}

void CancelWWWWaits(int behaviourInstanceID, ShouldCancelCall* matchesCoroutine, void* predicateData)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr || gLiveRecords.load(std::memory_order_relaxed) == 0) return;
    WaitMatch match{matchesCoroutine, predicateData};
    calls->CancelCalls(behaviourInstanceID, &WWWWaitRecord::Poll, &WaitsForMatchingCoroutine, &match);
}
