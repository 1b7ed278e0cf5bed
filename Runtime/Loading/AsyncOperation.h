#pragma once
#include <atomic>

#include "Runtime/Memory/MemoryLabels.h"

class Object;

// Base of every asynchronous load or unload that scripts can wait for (resource, scene, bundle and
// unload operations). Reference counted: the creator holds the first reference; the preload queue
// and the managed wrapper take their own. Operations are created with
// NewObjectWithLabel<T>(kAsyncOperationLabel, ...) so that the last Release can free them.
class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* object, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the operation when this was the last reference.
    void Release();
    int GetReferenceCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Stores the completion continuation; the target is kept as its instance identifier (0 for
    // none). All null clears it.
    void SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData, CoroutineCleanup cleanup);
    // Runs the continuation once when its target still exists, then the clean-up.
    void InvokeCoroutine();
    // Drops the continuation without running it; the clean-up runs.
    void CleanCoroutine();

    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

private:
    std::atomic<int> m_RefCount{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_CoroutineTargetInstanceID = 0;
};

constexpr MemoryLabel kAsyncOperationLabel = kMemDefault;
