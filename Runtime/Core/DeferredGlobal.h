#pragma once
#include <cstddef>
#include <new>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"

// When the object of a deferred global comes into being.
enum DeferredGlobalMode
{
    kDeferredGlobalCreateNow = 0,       // at static initialisation
    kDeferredGlobalCreateAtStartup = 1, // by the start-up pass of the init/clean-up table
    kDeferredGlobalCreateOnDemand = 2,  // by its owner on first use
};

enum { kDeferredGlobalNameLength = 32 };

// The untyped part of a holder: what the start-up and clean-up callbacks work on.
struct DeferredGlobalBase
{
    void* object;
    int label;
    int alignment;
    char areaName[kDeferredGlobalNameLength];
    char objectName[kDeferredGlobalNameLength];
    size_t size;
    void* (*construct)(void* block);
    void (*destruct)(void* object);

    // Copies the names (at most 31 characters each) and registers the holder's callbacks.
    void Initialize(const char* area, const char* name, int mode, int order);
    void Create();
    void Destroy();

    static void CreateCallback(void* holder);
    static void DestroyCallback(void* holder);
};

// A process-wide object that is not built by a static constructor: the holder is filled during
// static initialisation and hooked into the init/clean-up table, which creates the object under
// its memory label (or the owner does, on demand) and frees it at clean-up.
template <class T>
class DeferredGlobal
{
public:
    DeferredGlobal(MemoryLabel label, int alignment, const char* areaName, const char* objectName, int mode,
                   int order = 0)
    {
        m_Holder.object = nullptr;
        m_Holder.label = label;
        m_Holder.alignment = alignment;
        m_Holder.size = sizeof(T);
        m_Holder.construct = [](void* block) -> void* { return new (block) T(); };
        m_Holder.destruct = [](void* object) { static_cast<T*>(object)->~T(); };
        m_Holder.Initialize(areaName, objectName, mode, order);
    }
    DeferredGlobal(const DeferredGlobal&) = delete;
    DeferredGlobal& operator=(const DeferredGlobal&) = delete;

    // Null before creation and after clean-up.
    T* Get() const { return static_cast<T*>(m_Holder.object); }
    T* operator->() const { return Get(); }

    // For on-demand holders: the owner creates the object on its first use (not thread-safe; owners
    // make that first use on one thread).
    T* GetOrCreate()
    {
        if (m_Holder.object == nullptr)
            m_Holder.Create();
        return Get();
    }
    void Destroy() { m_Holder.Destroy(); }

    const char* GetAreaName() const { return m_Holder.areaName; }
    const char* GetObjectName() const { return m_Holder.objectName; }
    MemoryLabel GetLabel() const { return m_Holder.label; }

    // The holder as the init/clean-up table sees it (user data of its callbacks).
    DeferredGlobalBase* GetHolder() { return &m_Holder; }

private:
    DeferredGlobalBase m_Holder;
};
