#pragma once
// The managed heap and its collector: allocation, GC handles, collections at safe points and
// finalisation on the finaliser thread.
#include "Kits/Qorvax/Declare.h"

#include <atomic>
#include <cstdint>

namespace qorvax
{

using GCHandle = uint32_t;

// Allocates a zeroed object of a class without running `.ctor`; raises OutOfMemoryException.
// The calling thread must be attached.
Object* ObjectNew(Class* klass);
// Allocates `size` bytes (at least the class's instance size) for variable-sized objects. Of a
// large object only the first `clearedBytes` are cleared; the caller overwrites the rest.
Object* ObjectNewSized(Class* klass, size_t size, size_t clearedBytes = SIZE_MAX);

// Allocates a T and runs its `.ctor` with the arguments (the C++ member `ctor`), or leaves it
// zeroed when T declares no `ctor`.
template <class T, class... Args> T* New(Args&&... args)
{
    T* object = static_cast<T*>(ObjectNew(ClassOf<T>()));
    if constexpr (requires { object->ctor(std::forward<Args>(args)...); })
        object->ctor(std::forward<Args>(args)...);
    else
        static_assert(sizeof...(Args) == 0, "T declares no ctor taking these arguments");
    return object;
}

// Strong handles keep their target alive (and in place: the collector never moves objects).
GCHandle GCHandleNew(Object* object, bool pinned = true);
// Weak handles do not keep their target alive; they read null once it has been collected.
GCHandle GCHandleNewWeak(Object* object);
// Null for a freed or cleared handle.
Object* GCHandleGetTarget(GCHandle handle);
void GCHandleFree(GCHandle handle);

// Asks for a full collection. It runs at once when the calling thread is at a safe point (no
// managed frame active); inside managed code it waits for the next safe point.
void GCCollect();
// A safe point: runs a pending collection and lets a stopping collector in.
void SafePoint();
bool GCCollectionPending();
// A collection is pending (requested, or enough allocated) / a collector is stopping the world.
extern constinit std::atomic<bool> g_CollectionPending;
extern constinit std::atomic<bool> g_WorldStopping;
// Whether a safe point has anything to do: SafePoint looks closer only then.
inline bool SafePointRequested()
{
    return g_CollectionPending.load(std::memory_order_relaxed) || g_WorldStopping.load(std::memory_order_acquire);
}
// A call from managed code into native code is a safe point while no invocation is active (as its
// return is): what native code outside the runtime holds is not yet in play.
void SafePointAtInternalCall();
// Blocks until every object queued for finalisation has been finalised.
void WaitForPendingFinalizers();
// System.GC.SuppressFinalize: the object's finaliser will not run (null is ignored).
void GCSuppressFinalize(Object* object);
// Number of collections run so far, and objects on the heap after the last one.
uint64_t GCCollectionCount();
size_t GCLiveObjectCount();
// Objects the calling thread has allocated since it attached: what allocation-free paths are
// measured by.
uint64_t GCThreadAllocationCount();
// True when `address` lies inside an object on the managed heap.
bool GCIsHeapObject(const void* address);

// Runs `fn` as native work that touches no managed object (waiting, blocking I/O, joining a
// thread): the collector may run meanwhile without waiting for this thread. Callers keep their
// managed references in their own frames; `fn` gets none.
void RunBlocking(void (*fn)(void*), void* context);
template <class F> void BlockingRegion(F&& fn)
{
    RunBlocking([](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); }, &fn);
}

// Reachability walk: reports reachable objects of the filter class (or its subclasses) in
// batches, stopping the world around the walk.
struct LivenessState;
using LivenessBatchCallback = void (*)(Object** objects, int32_t count, void* userData);
using LivenessWorldCallback = void (*)();
LivenessState* LivenessBegin(Class* filter, int32_t maxObjects, LivenessBatchCallback callback, void* userData,
                             LivenessWorldCallback stopWorld, LivenessWorldCallback startWorld);
void LivenessFromRoot(Object* root, LivenessState* state);
void LivenessFromStatics(LivenessState* state);
void LivenessEnd(LivenessState* state);

} // namespace qorvax
