#include "Runtime/WebRequest/WWWWaitRecord.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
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
        delete record;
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
        delete record;
}

void CancelWWWWaits(int behaviourInstanceID, ShouldCancelCall* matchesCoroutine, void* predicateData)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr) return;
    WaitMatch match{matchesCoroutine, predicateData};
    calls->CancelCalls(behaviourInstanceID, &WWWWaitRecord::Poll, &WaitsForMatchingCoroutine, &match);
}
