#pragma once

class Object;

// Base of the asynchronous operations handed to scripts (loads, bundle requests, unloads). This
// part holds the completion continuation through which a waiting coroutine resumes; the loader
// derives its operations from it and adds progress and the rest.
class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* object, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);

    virtual ~AsyncOperation() = default;

    // Stores the continuation; the target is kept as its instance identifier (0 for none). All
    // null clears it.
    void SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData, CoroutineCleanup cleanup);
    // Runs the continuation once when its target still exists, then the clean-up.
    void InvokeCoroutineCallback();
    // Drops the continuation without running it; the clean-up runs.
    void CleanupCoroutineCallback();

    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

private:
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_CoroutineTargetInstanceID = 0;
};
