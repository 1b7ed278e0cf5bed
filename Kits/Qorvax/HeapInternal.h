#pragma once
// Shared between the heap, the thread table and the invocation layer; not for users of the kit.
#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/Thread.h"

#include <atomic>
#include <thread>
#include <vector>

namespace qorvax
{

struct Chunk;
inline constexpr size_t kSizeClassCount = 64; // 16-byte steps up to 1 KiB

// A frame with neither a method nor a name is a held frame between calls (Invoke.h): idle.
struct FrameEntry
{
    const Method* method;
    const char* name;

    bool IsIdle() const { return method == nullptr && name == nullptr; }
};

struct ThreadRecord
{
    std::thread::id id;
    Domain* domain = nullptr;
    uintptr_t stackHigh = 0;
    uintptr_t scanFrom = 0; // lowest live stack address while parked
    void* fakeStack = nullptr; // AddressSanitizer's frames of this thread moved off the stack
    bool parked = false;
    bool isFinalizer = false;
    std::vector<FrameEntry> frames;
    int32_t heldFrame = -1; // index in frames of the innermost held frame, -1 for none
    Chunk* current[kSizeClassCount] = {};
    // The class this thread last found to take small boxes (Heap.cpp).
    Class* smallBoxClass = nullptr;
    // Bytes allocated since this thread last added its count to the heap's.
    size_t unreportedBytes = 0;
    uint64_t allocatedObjects = 0;
};

// The calling thread's record; null while the thread is not attached.
extern constinit thread_local ThreadRecord* t_Record;
inline ThreadRecord* CurrentRecord()
{
    return t_Record;
}

// Whether the thread is inside managed code: some frame of its stack is not idle.
inline bool InManagedCode(const ThreadRecord& record)
{
    for (const FrameEntry& frame : record.frames)
        if (!frame.IsIdle())
            return true;
    return false;
}

// Registers the calling thread with the collector (and back out).
ThreadRecord* RegisterThread(Domain* domain);
void UnregisterThread(ThreadRecord* record);
void StartFinalizerThread();
void StopFinalizerThread();
// Every class built, for the collector's walk of static fields.
void RegisterClassForStatics(Class* klass);
void SetCollectionThreshold(size_t bytes);

} // namespace qorvax
