#pragma once
#include <atomic>
#include <cstdint>

// Base of objects shared between threads, kept alive by a reference count that starts at 1.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() = default;

    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the object when the last reference goes.
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            const_cast<ThreadSharedObject*>(this)->DeleteSelf();
    }
    // Acquire: a copy-on-write check that sees 1 must also see every read the released holders made.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

protected:
    // Objects taken from a labelled allocator give their memory back under that label.
    virtual void DeleteSelf() { delete this; }

private:
    mutable std::atomic<int32_t> m_RefCount;
};
