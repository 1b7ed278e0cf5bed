#pragma once
#include "Runtime/Objects/DelayedCallManager.h"

class WWW;

// A coroutine's wait on a request: polled every frame from the next one on until the request is
// done, then the continuation runs and the poll cancels itself. The wait holds one reference on
// the request, so a script that cancels and releases it meanwhile does not free it under the poll.
struct WWWWaitRecord
{
    WWW* request;
    DelayedCall* continuation;
    Object* behaviour;
    void* coroutine;
    CleanupUserData* cleanup;
    int behaviourInstanceID;
    // A cancel that reaches the record while its continuation runs leaves the free to the poll.
    bool inContinuation;
    bool cleanedUp;

    static void Poll(Object* object, void* userData);
    static void Cleanup(void* userData);
};

// Without a delayed-call manager the wait ends at once: the request is let go and the clean-up
// runs.
void WaitForWWWCompletion(WWW* request, DelayedCall* continuation, Object* behaviour, void* coroutine,
                          CleanupUserData* cleanup);
// Cancels the behaviour's request waits whose coroutine the predicate picks (all without one),
// running their clean-up.
void CancelWWWWaits(int behaviourInstanceID, ShouldCancelCall* matchesCoroutine = nullptr,
                    void* predicateData = nullptr);
