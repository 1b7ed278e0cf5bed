#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"

void AsyncOperation::Release()
{
    // acq_rel: the thread that frees must see every write the other holders made before releasing.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteObjectWithLabel(this, kAsyncOperationLabel);
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData,
                                          CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineCleanup = cleanup;
    m_CoroutineUserData = userData;
    m_CoroutineTargetInstanceID = object ? object->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Cleared first: the continuation may resume a coroutine that touches this operation again.
    CoroutineCallback callback = m_CoroutineCallback;
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    Object* target = PPtrToObject(m_CoroutineTargetInstanceID);
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    if (target != nullptr)
        callback(target, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData);
}
