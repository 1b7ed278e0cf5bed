#include "Runtime/GameCenter/GameCenterCallbackQueue.h"

#include <deque>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GameCenter/GameCenterDelivery.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
struct Entry
{
    const char* method;
    int32_t argument;
};

// Constant-initialised lock; the queue is made at static initialisation and lives to exit.
RecursiveMutex s_QueueLock;
std::deque<Entry> s_Queue;

void Append(void* entry)
{
    RecursiveMutexGuard guard(s_QueueLock);
    s_Queue.push_back(*static_cast<Entry*>(entry));
}

void PlugIntoPlayerLoop(void*)
{
    GetPlayerLoopServices().gameCenterDeliverPendingResult = &GameCenterCallbackQueue::DeliverOne;
}

void UnplugFromPlayerLoop(void*)
{
    if (GetPlayerLoopServices().gameCenterDeliverPendingResult == &GameCenterCallbackQueue::DeliverOne)
        GetPlayerLoopServices().gameCenterDeliverPendingResult = nullptr;
}

InitCleanupRegistrar gCallbackQueueRegistrar(&PlugIntoPlayerLoop, &UnplugFromPlayerLoop);
} // namespace

namespace GameCenterCallbackQueue
{
void Queue(const char* method, int32_t argument)
{
    Entry entry{method, argument};
    // A handler thread attached to the runtime waits for the lock in a blocking region: the main
    // thread holds it across the managed call it delivers, which may collect.
    if (!CurrentThreadIsMainThread() && ScriptingThreadCurrent() != nullptr)
        ScriptingRunBlocking(&Append, &entry);
    else
        Append(&entry);
}

void DeliverOne()
{
    RecursiveMutexGuard guard(s_QueueLock);
    if (s_Queue.empty()) return;
    const Entry entry = s_Queue.front();
    if (entry.argument == kNoArgument)
        GameCenterInvokeStatic(entry.method);
    else
        GameCenterInvokeStatic(entry.method, entry.argument);
    s_Queue.pop_front();
}

int Count()
{
    RecursiveMutexGuard guard(s_QueueLock);
    return int(s_Queue.size());
}

void Clear()
{
    RecursiveMutexGuard guard(s_QueueLock);
    s_Queue.clear();
}
} // namespace GameCenterCallbackQueue

void GameCenterQueueCallback(const char* method, int32_t argument)
{
    GameCenterCallbackQueue::Queue(method, argument);
}

void GameCenterQueueCallback(const char* method)
{
    GameCenterCallbackQueue::Queue(method, GameCenterCallbackQueue::kNoArgument);
}
