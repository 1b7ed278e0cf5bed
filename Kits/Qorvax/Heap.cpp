// A non-moving mark-and-sweep collector. Objects live in 64 KiB chunks of one size class (or alone
// when large). Roots: strong handles, static fields, objects waiting for finalisation and, scanned
// conservatively, the stacks and spilled registers of every attached thread. The world stops only
// when every attached thread has parked at a safe point or is inside a blocking region.
#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/AppDomain.h"
#include "Kits/Qorvax/HeapInternal.h"
#include "Kits/Qorvax/Invoke.h"
#include "Kits/Qorvax/Runtime.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(TOVRA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <unordered_set>

namespace qorvax
{

constinit thread_local ThreadRecord* t_Record = nullptr;
constinit std::atomic<bool> g_CollectionPending{false};
constinit std::atomic<bool> g_WorldStopping{false};

namespace
{

constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kChunkHeader = 64;
constexpr size_t kMaxSmallSize = kSizeClassCount * 16;
constexpr size_t kMaxSpareChunks = 1024;
constexpr size_t kLargeBudgetFloor = 8 << 20;

} // namespace

// Free slots are listed, except that a chunk taken up empty hands its slots out in address order
// from `bump` (to `bumpEnd`) instead, so that it need not be walked to list them first. The slots
// not yet reached are free whatever their bytes hold: every walk over a chunk stops at `bump`.
struct Chunk
{
    uint32_t slotSize;
    uint32_t slotCount;
    uint32_t freeCount;
    uint32_t sizeClass;
    void* freeList;
    ThreadRecord* owner;
    char* bump;
    char* bumpEnd;
    // Objects the running collection has marked here, so that the sweep finds a chunk with
    // nothing live without reading its slots.
    uint32_t markedCount;
    // Set once an object of a class with a finaliser is allocated here; only such chunks (and
    // large objects) are searched for objects to finalise.
    bool holdsFinalizable;
    // Set once an object whose class has a destroy function is allocated here: a chunk without
    // one that holds nothing live is reused without a pass over its dead objects.
    bool holdsDestructible;
    char* FirstSlot() { return reinterpret_cast<char*>(this) + kChunkHeader; }
    // The slots handed out since the chunk was taken up: the listed chunk's every slot.
    uint32_t SlotsInUse() { return bump ? uint32_t(size_t(bump - FirstSlot()) / slotSize) : slotCount; }
    bool HasFreeSlot() const { return freeList != nullptr || bump != bumpEnd; }
    // A free slot, or null.
    void* TakeSlot()
    {
        void* slot = freeList;
        if (slot)
            freeList = *static_cast<void**>(slot);
        else if (bump != bumpEnd)
        {
            slot = bump;
            bump += slotSize;
        }
        else
            return nullptr;
        --freeCount;
        return slot;
    }
};
static_assert(sizeof(Chunk) <= kChunkHeader);

// Header access for the collector (Object's class word carries the mark and finalised bits).
class Heap
{
public:
    // Set on objects with pages of their own, which belong to no chunk: the one state bit of the
    // class word that only the heap reads.
    static constexpr uintptr_t kLargeBit = 4;
    static_assert((Object::kStateMask & kLargeBit) != 0 &&
                  (kLargeBit & (Object::kMarkBit | Object::kFinalizedBit)) == 0);
    static uintptr_t& Word(Object* o) { return o->m_ClassWord; }
    static uintptr_t Word(const void* slot) { return *reinterpret_cast<const uintptr_t*>(static_cast<const char*>(slot) + 8); }
    static bool IsMarked(Object* o) { return (o->m_ClassWord & Object::kMarkBit) != 0; }
    static void SetMark(Object* o)
    {
        o->m_ClassWord |= Object::kMarkBit;
        if ((o->m_ClassWord & kLargeBit) == 0)
            ++reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(o) & ~(kChunkSize - 1))->markedCount;
    }
    static void ClearMark(Object* o) { o->m_ClassWord &= ~Object::kMarkBit; }
    static bool IsFinalized(Object* o) { return (o->m_ClassWord & Object::kFinalizedBit) != 0; }
    static void SetFinalized(Object* o) { o->m_ClassWord |= Object::kFinalizedBit; }
    static void SetClass(Object* o, Class* k) { o->m_ClassWord = reinterpret_cast<uintptr_t>(k); }
    static void SetLarge(Object* o) { o->m_ClassWord |= kLargeBit; }
};

namespace
{

struct HandleEntry
{
    Object* target = nullptr;
    uint8_t kind = 0; // 0 free, 1 strong, 2 weak
    uint8_t generation = 0;
};

enum : uint8_t
{
    kHandleFree = 0,
    kHandleStrong = 1,
    kHandleWeak = 2,
};

struct HeapState
{
    // The world: attached threads and the stop protocol.
    std::mutex worldMutex;
    std::condition_variable worldChanged;
    std::vector<ThreadRecord*> threads;
    int running = 0;

    // Chunks and large objects (heap mutex; the collector owns them while the world is stopped).
    std::mutex heapMutex;
    std::unordered_set<uintptr_t> chunkSet;
    std::vector<Chunk*> chunks;
    std::vector<Chunk*> spare; // chunks with nothing live, kept for reuse
    std::vector<Chunk*> available[kSizeClassCount];
    std::map<uintptr_t, size_t> large;
    // Blocks of large objects the last collection found dead, by size, taken up again before any
    // new pages are mapped; those still unused at the next collection are unmapped.
    std::multimap<size_t, uintptr_t> spareLarge;

    std::atomic<size_t> allocatedSinceCollection{0};
    size_t threshold = 64 << 20;
    // Large blocks have a budget of their own: as many bytes as lived after the last collection,
    // at least kLargeBudgetFloor. Dead large blocks are reused only after a collection, so a
    // program making one big array after another would otherwise write through the whole general
    // threshold of fresh, cold memory; the budget keeps that cycle cache-sized while the live heap
    // is small and the collections' cost in proportion to it when it is not.
    size_t largeSinceCollection = 0; // heap mutex
    size_t liveBytes = 0;
    std::atomic<uint64_t> collections{0};
    size_t liveObjects = 0;

    std::mutex handleMutex;
    std::vector<HandleEntry> handles;
    std::vector<uint32_t> freeHandles;

    std::mutex staticsMutex;
    std::vector<Class*> classes;

    // Finalisation.
    std::mutex finalizerMutex;
    std::condition_variable finalizerWork;
    std::condition_variable finalizerIdle;
    std::deque<Object*> finalizerQueue;
    bool finalizerBusy = false;
    bool finalizerStop = false;
    std::thread* finalizerThread = nullptr;
};

// Threads count their allocations privately and add them to the heap's in steps of this many
// bytes, so that an allocation touches no shared line; small thresholds report every allocation.
// Outside HeapState, so that an allocation reads it without the state's first-use check.
constinit size_t g_ReportStep = 64 << 10;

// Inline: every allocation asks.
[[gnu::always_inline]] inline HeapState& State()
{
    static HeapState* state = new HeapState(); // lives to process exit (the finaliser uses it)
    return *state;
}

// A thread that ends while attached is detached on its way out, so no collector waits for it.
struct DetachAtExit
{
    ~DetachAtExit()
    {
        if (t_Record)
            UnregisterThread(t_Record);
    }
};
thread_local DetachAtExit t_DetachAtExit;

uintptr_t StackHighOfCurrentThread()
{
    pthread_attr_t attr;
    void* address = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &address, &size);
    pthread_attr_destroy(&attr);
    return reinterpret_cast<uintptr_t>(address) + size;
}

inline uintptr_t CurrentStackPointer()
{
    uintptr_t sp;
    asm volatile("mov %%rsp, %0" : "=r"(sp));
    return sp;
}

// --- Object lookup and tracing --------------------------------------------------------------

Object* ObjectContaining(HeapState& s, uintptr_t address)
{
    uintptr_t base = address & ~(kChunkSize - 1);
    if (s.chunkSet.count(base))
    {
        Chunk* chunk = reinterpret_cast<Chunk*>(base);
        uintptr_t first = reinterpret_cast<uintptr_t>(chunk->FirstSlot());
        if (address < first)
            return nullptr;
        size_t index = (address - first) / chunk->slotSize;
        if (index >= chunk->SlotsInUse())
            return nullptr;
        char* slot = chunk->FirstSlot() + index * chunk->slotSize;
        return Heap::Word(slot) ? reinterpret_cast<Object*>(slot) : nullptr;
    }
    auto it = s.large.upper_bound(address);
    if (it == s.large.begin())
        return nullptr;
    --it;
    if (address < it->first + it->second)
        return reinterpret_cast<Object*>(it->first);
    return nullptr;
}

class Marker final : public Tracer
{
public:
    std::vector<Object*> stack;
    void Visit(Object* object) override
    {
        if (object && !Heap::IsMarked(object))
        {
            Heap::SetMark(object);
            stack.push_back(object);
        }
    }
};

void VisitValueReferences(Tracer& tracer, const Class* valueClass, char* data)
{
    for (int32_t offset : valueClass->GetLayout().referenceOffsets)
        tracer.Visit(*reinterpret_cast<Object**>(data + offset));
}

// Reports every reference an object holds.
void TraceObject(Tracer& tracer, Object* object)
{
    Class* klass = object->GetClass();
    char* base = reinterpret_cast<char*>(object);
    if (Class* element = klass->GetElementClass())
    {
        auto* array = static_cast<ArrayBase*>(object);
        size_t length = array->GetLength();
        if (IsReferenceType(*element->GetType()))
            tracer.VisitAll(static_cast<Object**>(array->GetData()), length);
        else if (element->IsValueType() && !element->GetLayout().referenceOffsets.empty())
        {
            size_t size = klass->GetArrayElementSize();
            for (size_t i = 0; i < length; ++i)
                VisitValueReferences(tracer, element, static_cast<char*>(array->ElementAddress(i, size)));
        }
    }
    else if (klass->IsValueType())
        VisitValueReferences(tracer, klass, base + kObjectHeaderSize);
    else
        for (int32_t offset : klass->GetLayout().referenceOffsets)
            tracer.Visit(*reinterpret_cast<Object**>(base + offset));
    if (klass->GetLayout().hasNativeReferences)
        object->VisitReferences(tracer);
}

void Drain(Marker& marker)
{
    while (!marker.stack.empty())
    {
        Object* object = marker.stack.back();
        marker.stack.pop_back();
        TraceObject(marker, object);
    }
}

void VisitStatics(HeapState& s, Tracer& tracer)
{
    std::lock_guard<std::mutex> lock(s.staticsMutex);
    for (Class* klass : s.classes)
        for (Field* field : klass->GetFields())
        {
            if (!field->IsStatic() || !field->GetStaticAddress())
                continue;
            const Type* type = field->GetType();
            if (IsReferenceType(*type))
                tracer.Visit(*static_cast<Object**>(field->GetStaticAddress()));
            else if (type->klass && type->klass->IsValueType())
                VisitValueReferences(tracer, type->klass, static_cast<char*>(field->GetStaticAddress()));
        }
}

// Conservative scan of a stack range: any word that points into a heap object keeps it. With
// AddressSanitizer's detection of use after return, locals may live in "fake" frames off the
// stack, reached from words on it; those frames are scanned too.
__attribute__((no_sanitize("address", "thread"))) void ScanRange(HeapState& s, Marker& marker, uintptr_t from,
                                                                  uintptr_t to, void* fakeStack,
                                                                  std::unordered_set<uintptr_t>& fakeFrames)
{
    from &= ~uintptr_t(7);
    for (uintptr_t p = from; p + sizeof(uintptr_t) <= to; p += sizeof(uintptr_t))
    {
        uintptr_t word = *reinterpret_cast<volatile const uintptr_t*>(p);
        if (word < 4096)
            continue;
        if (Object* object = ObjectContaining(s, word))
            marker.Visit(object);
#if defined(TOVRA_ADDRESS_SANITIZER)
        void* begin = nullptr;
        void* end = nullptr;
        if (fakeStack && __asan_addr_is_in_fake_stack(fakeStack, reinterpret_cast<void*>(word), &begin, &end) &&
            fakeFrames.insert(reinterpret_cast<uintptr_t>(begin)).second)
            ScanRange(s, marker, reinterpret_cast<uintptr_t>(begin), reinterpret_cast<uintptr_t>(end), fakeStack,
                      fakeFrames);
#else
        (void)fakeStack;
        (void)fakeFrames;
#endif
    }
}

// With finalizableChunksOnly, the chunks that never held an object of a class with a finaliser
// are passed over.
template <class F> void ForEachObject(HeapState& s, F&& f, bool finalizableChunksOnly = false)
{
    for (Chunk* chunk : s.chunks)
    {
        if (finalizableChunksOnly && !chunk->holdsFinalizable)
            continue;
        const uint32_t inUse = chunk->SlotsInUse();
        for (uint32_t i = 0; i < inUse; ++i)
        {
            char* slot = chunk->FirstSlot() + size_t(i) * chunk->slotSize;
            if (Heap::Word(slot))
                f(reinterpret_cast<Object*>(slot));
        }
    }
    for (auto& [address, size] : s.large)
        f(reinterpret_cast<Object*>(address));
}

// Boxed values and objects of classes whose destruction does nothing have no destroy function.
void DestroyObject(Object* object)
{
    if (void (*destroy)(void*) = object->GetClass()->GetLayout().destroy)
        destroy(object);
}

void ClearSlotHeader(void* slot)
{
    uint64_t* words = static_cast<uint64_t*>(slot);
    words[0] = 0;
    words[1] = 0;
}

// --- Chunks ---------------------------------------------------------------------------------

// Lists every free slot; the slots past `bump` get their class word cleared on the way, as every
// free slot of a listed chunk has it.
void InitChunkFreeList(Chunk* chunk)
{
    const uint32_t inUse = chunk->SlotsInUse();
    chunk->freeList = nullptr;
    chunk->freeCount = 0;
    chunk->bump = chunk->bumpEnd = nullptr;
    for (uint32_t i = chunk->slotCount; i-- > 0;)
    {
        char* slot = chunk->FirstSlot() + size_t(i) * chunk->slotSize;
        if (i >= inUse)
            ClearSlotHeader(slot);
        else if (Heap::Word(slot))
            continue;
        *reinterpret_cast<void**>(slot) = chunk->freeList;
        chunk->freeList = slot;
        ++chunk->freeCount;
    }
}

Chunk* AcquireChunk(HeapState& s, size_t sizeClass, ThreadRecord* owner)
{
    std::lock_guard<std::mutex> lock(s.heapMutex);
    auto& list = s.available[sizeClass];
    while (!list.empty())
    {
        Chunk* chunk = list.back();
        list.pop_back();
        if (chunk->HasFreeSlot() && !chunk->owner)
        {
            chunk->owner = owner;
            return chunk;
        }
    }
    void* memory;
    if (!s.spare.empty())
    {
        memory = s.spare.back();
        s.spare.pop_back();
    }
    else
    {
        // Left uncleared: nothing reads a slot before the bump reaches it, and each slot is
        // cleared as it is handed out.
        memory = std::aligned_alloc(kChunkSize, kChunkSize);
        if (!memory)
            return nullptr;
    }
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->slotSize = static_cast<uint32_t>((sizeClass + 1) * 16);
    chunk->slotCount = static_cast<uint32_t>((kChunkSize - kChunkHeader) / chunk->slotSize);
    chunk->sizeClass = static_cast<uint32_t>(sizeClass);
    chunk->owner = owner;
    // Every slot of a spare or new chunk is free.
    chunk->holdsFinalizable = false;
    chunk->holdsDestructible = false;
    chunk->markedCount = 0;
    chunk->freeList = nullptr;
    chunk->freeCount = chunk->slotCount;
    chunk->bump = chunk->FirstSlot();
    chunk->bumpEnd = chunk->bump + size_t(chunk->slotCount) * chunk->slotSize;
    s.chunks.push_back(chunk);
    s.chunkSet.insert(reinterpret_cast<uintptr_t>(chunk));
    return chunk;
}

void ReleaseThreadChunks(HeapState& s, ThreadRecord* record)
{
    for (Chunk*& chunk : record->current)
    {
        if (chunk)
            chunk->owner = nullptr;
        chunk = nullptr;
    }
    (void)s;
}

// --- Large objects --------------------------------------------------------------------------

// A large object gets whole pages of its own. Mapped ones arrive zeroed and are faulted in at
// once (one call, not a trap per page), so only a spare block taken up again is cleared.
size_t LargeBlockSize(size_t size)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (size + page - 1) & ~(page - 1);
}

void* MapLargeBlock(size_t blockSize)
{
    void* memory = mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return memory != MAP_FAILED ? memory : nullptr;
}

void UnmapLargeBlock(void* block, size_t blockSize)
{
    munmap(block, blockSize);
}

// A spare block of at least `blockSize` bytes and at most a quarter more, or null; the caller holds
// the heap mutex.
void* TakeSpareLargeBlock(HeapState& s, size_t& blockSize)
{
    auto it = s.spareLarge.lower_bound(blockSize);
    if (it == s.spareLarge.end() || it->first > blockSize + blockSize / 4)
        return nullptr;
    blockSize = it->first;
    void* block = reinterpret_cast<void*>(it->second);
    s.spareLarge.erase(it);
    return block;
}

// --- The collection -------------------------------------------------------------------------

void Sweep(HeapState& s)
{
    size_t live = 0;
    size_t liveBytes = 0;
    std::vector<Chunk*> kept;
    for (auto& list : s.available)
        list.clear();
    for (Chunk* chunk : s.chunks)
    {
        const uint32_t inUse = chunk->SlotsInUse();
        const uint32_t used = chunk->markedCount;
        chunk->markedCount = 0;
        if (used != 0 || chunk->holdsDestructible)
            for (uint32_t i = 0; i < inUse; ++i)
            {
                char* slot = chunk->FirstSlot() + size_t(i) * chunk->slotSize;
                if (!Heap::Word(slot))
                    continue;
                auto* object = reinterpret_cast<Object*>(slot);
                if (Heap::IsMarked(object))
                {
                    Heap::ClearMark(object);
                    continue;
                }
                DestroyObject(object);
                // Allocation clears a slot whole: a free slot needs only its class word cleared.
                ClearSlotHeader(slot);
            }
        live += used;
        liveBytes += size_t(used) * chunk->slotSize;
        if (used == 0)
        {
            // Nothing in it lives: it is taken up again as empty, its slots handed out from the first.
            s.chunkSet.erase(reinterpret_cast<uintptr_t>(chunk));
            if (s.spare.size() < kMaxSpareChunks)
                s.spare.push_back(chunk);
            else
                std::free(chunk);
            continue;
        }
        InitChunkFreeList(chunk);
        chunk->owner = nullptr;
        if (chunk->HasFreeSlot())
            s.available[chunk->sizeClass].push_back(chunk);
        kept.push_back(chunk);
    }
    s.chunks.swap(kept);
    for (auto& [size, address] : s.spareLarge)
        UnmapLargeBlock(reinterpret_cast<void*>(address), size);
    s.spareLarge.clear();
    for (auto it = s.large.begin(); it != s.large.end();)
    {
        auto* object = reinterpret_cast<Object*>(it->first);
        if (Heap::IsMarked(object))
        {
            Heap::ClearMark(object);
            ++live;
            liveBytes += it->second;
            ++it;
            continue;
        }
        DestroyObject(object);
        s.spareLarge.emplace(it->second, it->first);
        it = s.large.erase(it);
    }
    s.liveObjects = live;
    s.liveBytes = liveBytes;
    s.largeSinceCollection = 0;
}

// Runs with the world stopped; `self` is the collecting thread, already parked.
void CollectStopped(HeapState& s)
{
    Marker marker;
    {
        std::lock_guard<std::mutex> lock(s.handleMutex);
        for (HandleEntry& entry : s.handles)
            if (entry.kind == kHandleStrong)
                marker.Visit(entry.target);
    }
    VisitStatics(s, marker);
    {
        std::lock_guard<std::mutex> lock(s.finalizerMutex);
        for (Object* object : s.finalizerQueue)
            marker.Visit(object);
    }
    std::unordered_set<uintptr_t> fakeFrames;
    for (ThreadRecord* record : s.threads)
        if (record->scanFrom)
            ScanRange(s, marker, record->scanFrom, record->stackHigh, record->fakeStack, fakeFrames);
    Drain(marker);

    // Weak handles let go of what nothing else holds, before finalisers can resurrect it.
    {
        std::lock_guard<std::mutex> lock(s.handleMutex);
        for (HandleEntry& entry : s.handles)
            if (entry.kind == kHandleWeak && entry.target && !Heap::IsMarked(entry.target))
                entry.target = nullptr;
    }

    std::vector<Object*> toFinalize;
    ForEachObject(
        s,
        [&](Object* object) {
            if (!Heap::IsMarked(object) && !Heap::IsFinalized(object) && object->GetClass()->GetFinalizer())
                toFinalize.push_back(object);
        },
        true);
    for (Object* object : toFinalize)
    {
        Heap::SetFinalized(object);
        marker.Visit(object);
    }
    Drain(marker);

    Sweep(s);
    s.allocatedSinceCollection.store(0, std::memory_order_relaxed);
    for (ThreadRecord* record : s.threads)
        record->unreportedBytes = 0;
    g_CollectionPending.store(false, std::memory_order_relaxed);
    s.collections.fetch_add(1, std::memory_order_relaxed);

    if (!toFinalize.empty())
    {
        std::lock_guard<std::mutex> lock(s.finalizerMutex);
        for (Object* object : toFinalize)
            s.finalizerQueue.push_back(object);
        s.finalizerWork.notify_all();
    }
}

// Parks the calling thread: its stack above this frame and its callee-saved registers (spilled
// here) stay visible to a collector until it resumes. Then runs `work` (the collection itself, a
// blocking region, or nothing) and waits for the world to run again.
enum class ParkReason
{
    SafePoint,
    Collect,
    Blocking,
};

__attribute__((noinline)) void Park(ParkReason reason, void (*work)(void*), void* context)
{
    HeapState& s = State();
    ThreadRecord* self = t_Record;
    __builtin_unwind_init();
    uintptr_t sp = CurrentStackPointer();
#if defined(TOVRA_ADDRESS_SANITIZER)
    self->fakeStack = __asan_get_current_fake_stack();
#endif
    std::unique_lock<std::mutex> lock(s.worldMutex);
    self->scanFrom = sp;
    self->parked = true;
    --s.running;
    s.worldChanged.notify_all();
    if (reason == ParkReason::Collect)
    {
        // Another collector may be running: let it finish, then stop the world ourselves.
        s.worldChanged.wait(lock, [&] { return !g_WorldStopping; });
        g_WorldStopping = true;
        s.worldChanged.wait(lock, [&] { return s.running == 0; });
        ReleaseThreadChunks(s, self);
        for (ThreadRecord* record : s.threads)
            ReleaseThreadChunks(s, record);
        CollectStopped(s);
        g_WorldStopping = false;
        s.worldChanged.notify_all();
    }
    else if (reason == ParkReason::Blocking)
    {
        lock.unlock();
        work(context);
        lock.lock();
    }
    s.worldChanged.wait(lock, [&] { return !g_WorldStopping; });
    self->parked = false;
    self->scanFrom = 0;
    ++s.running;
}

[[noreturn]] __attribute__((noinline)) void Fatal(const char* message)
{
    std::fprintf(stderr, "qorvax: %s\n", message);
    std::abort();
}

__attribute__((noinline)) void ReportAllocations(HeapState& s, ThreadRecord* record)
{
    const size_t bytes = record->unreportedBytes;
    record->unreportedBytes = 0;
    if (s.allocatedSinceCollection.fetch_add(bytes, std::memory_order_relaxed) + bytes > s.threshold)
        g_CollectionPending.store(true, std::memory_order_relaxed);
}

inline ThreadRecord* RequireRecord()
{
    ThreadRecord* record = t_Record;
    if (!record)
        Fatal("managed heap used from a thread that is not attached to the runtime");
    return record;
}

// Small slots are a few 16-byte steps: paired word stores beat the string-store instruction a
// variable-length memset may become, whose start-up alone costs more than clearing them.
inline void ZeroSmallSlot(void* slot, size_t size)
{
    uint64_t* words = static_cast<uint64_t*>(slot);
    uint64_t* end = words + size / sizeof(uint64_t);
    for (; words != end; words += 2)
    {
        words[0] = 0;
        words[1] = 0;
    }
}

// The chunk or the large block a slot comes from when the thread's current chunk is used up.
__attribute__((noinline)) Object* AllocateSlotSlow(HeapState& s, ThreadRecord* record, size_t size,
                                                   size_t clearedBytes)
{
    if (size <= kMaxSmallSize)
    {
        const size_t sizeClass = size / 16 - 1;
        if (Chunk* used = record->current[sizeClass])
            used->owner = nullptr;
        Chunk* chunk = record->current[sizeClass] = AcquireChunk(s, sizeClass, record);
        if (!chunk)
            return nullptr;
        void* slot = chunk->TakeSlot();
        ZeroSmallSlot(slot, size);
        return static_cast<Object*>(slot);
    }
    size_t blockSize = LargeBlockSize(size);
    void* memory;
    {
        std::lock_guard<std::mutex> lock(s.heapMutex);
        memory = TakeSpareLargeBlock(s, blockSize);
    }
    if (memory)
        std::memset(memory, 0, std::min(size, clearedBytes));
    else if (!(memory = MapLargeBlock(blockSize)))
        return nullptr;
    std::lock_guard<std::mutex> lock(s.heapMutex);
    s.large.emplace(reinterpret_cast<uintptr_t>(memory), blockSize);
    s.largeSinceCollection += blockSize;
    if (s.largeSinceCollection > std::max(kLargeBudgetFloor, s.liveBytes))
        g_CollectionPending.store(true, std::memory_order_relaxed);
    return static_cast<Object*>(memory);
}

inline Object* AllocateSlot(HeapState& s, ThreadRecord* record, size_t size, size_t clearedBytes)
{
    Chunk* chunk = size <= kMaxSmallSize ? record->current[size / 16 - 1] : nullptr;
    void* slot = chunk ? chunk->TakeSlot() : nullptr;
    if (!slot)
        return AllocateSlotSlow(s, record, size, clearedBytes);
    ZeroSmallSlot(slot, size);
    return static_cast<Object*>(slot);
}

} // namespace

// --- Allocation -----------------------------------------------------------------------------

void NoteChunkContents(Chunk* chunk, bool destructible, bool finalizable)
{
    chunk->holdsDestructible = chunk->holdsDestructible || destructible;
    chunk->holdsFinalizable = chunk->holdsFinalizable || finalizable;
}

// The failures of an allocation, out of its way.
[[noreturn]] __attribute__((noinline)) void RaiseAbstractInstance(Class* klass)
{
    RaiseByName("System", "MissingMethodException",
                "Cannot create an instance of " + klass->GetFullName() + " because it is abstract.");
}

[[noreturn]] __attribute__((noinline)) void RaiseOutOfMemory()
{
    RaiseByName("System", "OutOfMemoryException", "Out of memory.");
}

Object* ObjectNewSized(Class* klass, size_t size, size_t clearedBytes)
{
    HeapState& s = State();
    ThreadRecord* record = RequireRecord();
    void (*construct)(void*) = klass->GetLayout().construct;
    if (!construct && !klass->IsValueType())
        RaiseAbstractInstance(klass);
    size = std::max<size_t>((std::max<size_t>(size, kObjectHeaderSize) + 15) & ~size_t(15), 16);
    Object* object = AllocateSlot(s, record, size, clearedBytes);
    if (!object)
        RaiseOutOfMemory();
    if (construct)
        construct(object);
    else
        ::new (static_cast<void*>(object)) Object();
    Heap::SetClass(object, klass);
    if (size > kMaxSmallSize)
        Heap::SetLarge(object);
    void (*destroy)(void*) = klass->GetLayout().destroy;
    if (size <= kMaxSmallSize && (destroy || klass->GetFinalizer()))
        NoteChunkContents(reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(object) & ~(kChunkSize - 1)),
                          destroy != nullptr, klass->GetFinalizer() != nullptr);
    record->unreportedBytes += size;
    ++record->allocatedObjects;
    if (record->unreportedBytes >= g_ReportStep)
        ReportAllocations(s, record);
    return object;
}

namespace
{

constexpr size_t kSmallBoxSize = 32;

// Counts a small box into the thread's allocations; the report to the heap, which every 64 KB
// or so of them makes, is a tail call, so the box's path saves no registers.
__attribute__((noinline, returns_nonnull)) Object* ReportAllocationsFor(ThreadRecord* record, Object* object)
{
    ReportAllocations(State(), record);
    return object;
}

// Whether boxes of the value class take the small-box path: values of at most 16 bytes, with
// nothing to construct or finalise. A class never changes once built, and none is ever freed, so
// the thread keeps the last one found to spare its invocations' boxes the class's other lines.
inline bool BoxesSmall(ThreadRecord* record, Class* klass)
{
    if (klass == record->smallBoxClass)
        return true;
    const size_t size = size_t(klass->GetInstanceSize());
    if (size <= kSmallBoxSize - 16 || size > kSmallBoxSize || klass->GetLayout().construct || klass->GetFinalizer())
        return false;
    record->smallBoxClass = klass;
    return true;
}

// Invocation boxes a value result on every call: such a value takes a 32-byte slot of the
// thread's chunk without the checks and the clearing loop that other objects need. Null when the
// chunk has no slot left.
inline Object* TakeSmallBox(ThreadRecord* record, Class* klass)
{
    Chunk* chunk = record->current[kSmallBoxSize / 16 - 1];
    void* slot = chunk ? chunk->TakeSlot() : nullptr;
    if (!slot)
        return nullptr;
    Object* object = ::new (slot) Object();
    Heap::SetClass(object, klass);
    uint64_t* value = reinterpret_cast<uint64_t*>(static_cast<char*>(slot) + kObjectHeaderSize);
    value[0] = 0;
    value[1] = 0;
    record->unreportedBytes += kSmallBoxSize;
    ++record->allocatedObjects;
    if (__builtin_expect(record->unreportedBytes >= g_ReportStep, 0))
        return ReportAllocationsFor(record, object);
    return object;
}

} // namespace

Object* ObjectNew(Class* klass)
{
    if (klass->IsValueType())
    {
        // A thread that is not attached takes the general path, which stops on it.
        ThreadRecord* record = t_Record;
        if (record && BoxesSmall(record, klass))
            if (Object* box = TakeSmallBox(record, klass))
                return box;
    }
    return ObjectNewSized(klass, static_cast<size_t>(klass->GetInstanceSize()));
}

// --- Threads --------------------------------------------------------------------------------

ThreadRecord* RegisterThread(Domain* domain)
{
    if (t_Record)
        return t_Record;
    HeapState& s = State();
    auto* record = new ThreadRecord();
    record->id = std::this_thread::get_id();
    record->domain = domain;
    record->stackHigh = StackHighOfCurrentThread();
    (void)&t_DetachAtExit;
    std::unique_lock<std::mutex> lock(s.worldMutex);
    s.worldChanged.wait(lock, [&] { return !g_WorldStopping; });
    s.threads.push_back(record);
    ++s.running;
    t_Record = record;
    return record;
}

void UnregisterThread(ThreadRecord* record)
{
    if (!record || record != t_Record)
        return;
    HeapState& s = State();
    std::unique_lock<std::mutex> lock(s.worldMutex);
    // Leaving counts as parked at once: a collector stopping the world must not wait for us.
    record->scanFrom = 0;
    record->parked = true;
    --s.running;
    s.worldChanged.notify_all();
    s.worldChanged.wait(lock, [&] { return !g_WorldStopping; });
    {
        std::lock_guard<std::mutex> heapLock(s.heapMutex);
        ReleaseThreadChunks(s, record);
    }
    s.threads.erase(std::find(s.threads.begin(), s.threads.end(), record));
    t_Record = nullptr;
    delete record;
}

void RunBlocking(void (*fn)(void*), void* context)
{
    if (!t_Record)
    {
        fn(context);
        return;
    }
    Park(ParkReason::Blocking, fn, context);
}

// --- Collection requests --------------------------------------------------------------------

void GCCollect()
{
    ThreadRecord* record = RequireRecord();
    if (InManagedCode(*record))
    {
        g_CollectionPending.store(true, std::memory_order_relaxed);
        return;
    }
    Park(ParkReason::Collect, nullptr, nullptr);
}

void SafePoint()
{
    ThreadRecord* record = t_Record;
    if (!record)
        return;
    if (g_CollectionPending.load(std::memory_order_relaxed) && !record->isFinalizer)
    {
        Park(ParkReason::Collect, nullptr, nullptr);
        return;
    }
    if (g_WorldStopping.load(std::memory_order_acquire))
        Park(ParkReason::SafePoint, nullptr, nullptr);
}

bool GCCollectionPending()
{
    return g_CollectionPending.load(std::memory_order_relaxed);
}

uint64_t GCCollectionCount()
{
    return State().collections.load(std::memory_order_relaxed);
}

uint64_t GCThreadAllocationCount()
{
    ThreadRecord* record = CurrentRecord();
    return record ? record->allocatedObjects : 0;
}

size_t GCLiveObjectCount()
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.worldMutex);
    return s.liveObjects;
}

bool GCIsHeapObject(const void* address)
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.heapMutex);
    return ObjectContaining(s, reinterpret_cast<uintptr_t>(address)) != nullptr;
}

void SetCollectionThreshold(size_t bytes)
{
    HeapState& s = State();
    s.threshold = bytes;
    g_ReportStep = std::min<size_t>(bytes / 16, 64 << 10);
}

void RegisterClassForStatics(Class* klass)
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.staticsMutex);
    s.classes.push_back(klass);
}

// --- Handles --------------------------------------------------------------------------------

namespace
{

GCHandle NewHandle(Object* object, uint8_t kind)
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.handleMutex);
    uint32_t index;
    if (!s.freeHandles.empty())
    {
        index = s.freeHandles.back();
        s.freeHandles.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(s.handles.size());
        if (index >= (1u << 24) - 1)
            Fatal("out of GC handles");
        s.handles.emplace_back();
    }
    HandleEntry& entry = s.handles[index];
    entry.kind = kind;
    entry.target = object;
    return (uint32_t(entry.generation) << 24) | (index + 1);
}

HandleEntry* FindHandle(HeapState& s, GCHandle handle)
{
    uint32_t index = (handle & 0xFFFFFF);
    if (index == 0 || index > s.handles.size())
        return nullptr;
    HandleEntry& entry = s.handles[index - 1];
    if (entry.kind == kHandleFree || entry.generation != (handle >> 24))
        return nullptr;
    return &entry;
}

} // namespace

GCHandle GCHandleNew(Object* object, bool)
{
    return NewHandle(object, kHandleStrong);
}

GCHandle GCHandleNewWeak(Object* object)
{
    return NewHandle(object, kHandleWeak);
}

Object* GCHandleGetTarget(GCHandle handle)
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.handleMutex);
    HandleEntry* entry = FindHandle(s, handle);
    return entry ? entry->target : nullptr;
}

void GCHandleFree(GCHandle handle)
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.handleMutex);
    HandleEntry* entry = FindHandle(s, handle);
    if (!entry)
        return;
    entry->kind = kHandleFree;
    entry->target = nullptr;
    entry->generation = static_cast<uint8_t>(entry->generation + 1);
    s.freeHandles.push_back(static_cast<uint32_t>(entry - s.handles.data()));
}

// --- Finalisation ---------------------------------------------------------------------------

namespace
{

// Out of line, so that no register or stack slot of the loop, which parks between objects, still
// points at an object once it is finalised: the thread's stack is scanned conservatively, and
// such a copy would keep the object from being reclaimed.
__attribute__((noinline)) void FinalizeFront(HeapState& s)
{
    Object* object;
    {
        std::lock_guard<std::mutex> lock(s.finalizerMutex);
        object = s.finalizerQueue.front(); // stays queued (a root) until finalised
    }
    if (Method* finalizer = object->GetClass()->GetFinalizer())
    {
        Exception* exception = nullptr;
        Invoke(finalizer, object, nullptr, &exception);
        // Nothing catches a finaliser's exception: the domain's handlers hear of it.
        if (exception && !ReportUnhandledException(exception))
            std::fprintf(stderr, "qorvax: exception in finaliser of %s: %s\n",
                         object->GetClass()->GetFullName().c_str(), exception->GetMessage().c_str());
    }
}

// The finalised object's address stays behind in the dead frames of the calls that finalised it,
// and the frames of the thread's next park lie over them without writing every slot: the scan of
// a parked thread, which is conservative, would take such a stale copy for a root and keep the
// object a collection longer. The park's frames sit well within these bytes. Cold: it runs once
// per finalised object, and kept out of the hot text it moves none of the allocation path.
__attribute__((noinline, cold)) void ClearDeadFrames()
{
    unsigned char frames[16 << 10];
    std::memset(frames, 0, sizeof frames);
    asm volatile("" : : "r"(frames) : "memory");
}

void FinalizerLoop()
{
    HeapState& s = State();
    ThreadRecord* record = RegisterThread(GetRootDomain());
    record->isFinalizer = true;
    for (;;)
    {
        bool stop = false;
        BlockingRegion([&] {
            std::unique_lock<std::mutex> lock(s.finalizerMutex);
            s.finalizerWork.wait(lock, [&] { return !s.finalizerQueue.empty() || s.finalizerStop; });
            stop = s.finalizerQueue.empty();
            if (!stop)
                s.finalizerBusy = true;
        });
        if (stop)
            break;
        FinalizeFront(s);
        ClearDeadFrames();
        {
            std::lock_guard<std::mutex> lock(s.finalizerMutex);
            s.finalizerQueue.pop_front();
            s.finalizerBusy = false;
            s.finalizerIdle.notify_all();
        }
        SafePoint();
    }
    UnregisterThread(record);
}

} // namespace

void StartFinalizerThread()
{
    HeapState& s = State();
    std::lock_guard<std::mutex> lock(s.finalizerMutex);
    if (s.finalizerThread)
        return;
    s.finalizerStop = false;
    s.finalizerThread = new std::thread(FinalizerLoop);
}

void StopFinalizerThread()
{
    HeapState& s = State();
    std::thread* thread;
    {
        std::lock_guard<std::mutex> lock(s.finalizerMutex);
        thread = s.finalizerThread;
        s.finalizerThread = nullptr;
        s.finalizerStop = true;
        s.finalizerWork.notify_all();
    }
    if (!thread)
        return;
    BlockingRegion([&] { thread->join(); });
    delete thread;
}

void GCSuppressFinalize(Object* object)
{
    // The collector queues only objects not yet marked finalised.
    if (object != nullptr)
        Heap::SetFinalized(object);
}

void WaitForPendingFinalizers()
{
    HeapState& s = State();
    BlockingRegion([&] {
        std::unique_lock<std::mutex> lock(s.finalizerMutex);
        s.finalizerIdle.wait(lock, [&] { return s.finalizerQueue.empty() || !s.finalizerThread; });
    });
}

// --- Reachability walk ----------------------------------------------------------------------

struct LivenessState
{
    Class* filter;
    int32_t maxObjects;
    LivenessBatchCallback callback;
    void* userData;
    LivenessWorldCallback startWorld;
    std::unordered_set<Object*> visited;
    std::vector<Object*> batch;
    int32_t reported = 0;
};

namespace
{

constexpr size_t kLivenessBatch = 64;

class LivenessTracer final : public Tracer
{
public:
    explicit LivenessTracer(LivenessState& state) : m_State(state) {}
    std::vector<Object*> stack;
    void Visit(Object* object) override
    {
        if (object && m_State.visited.insert(object).second)
            stack.push_back(object);
    }

private:
    LivenessState& m_State;
};

void Report(LivenessState& state, Object* object)
{
    if (state.filter && !object->GetClass()->IsSubclassOf(state.filter))
        return;
    if (state.maxObjects >= 0 && state.reported >= state.maxObjects)
        return;
    ++state.reported;
    state.batch.push_back(object);
    if (state.batch.size() >= kLivenessBatch)
    {
        state.callback(state.batch.data(), static_cast<int32_t>(state.batch.size()), state.userData);
        state.batch.clear();
    }
}

void WalkFrom(LivenessState& state, LivenessTracer& tracer)
{
    while (!tracer.stack.empty())
    {
        Object* object = tracer.stack.back();
        tracer.stack.pop_back();
        Report(state, object);
        TraceObject(tracer, object);
    }
}

} // namespace

LivenessState* LivenessBegin(Class* filter, int32_t maxObjects, LivenessBatchCallback callback, void* userData,
                             LivenessWorldCallback stopWorld, LivenessWorldCallback startWorld)
{
    if (stopWorld)
        stopWorld();
    auto* state = new LivenessState{filter, maxObjects, callback, userData, startWorld, {}, {}, 0};
    return state;
}

void LivenessFromRoot(Object* root, LivenessState* state)
{
    LivenessTracer tracer(*state);
    tracer.Visit(root);
    WalkFrom(*state, tracer);
}

void LivenessFromStatics(LivenessState* state)
{
    LivenessTracer tracer(*state);
    VisitStatics(State(), tracer);
    WalkFrom(*state, tracer);
}

void LivenessEnd(LivenessState* state)
{
    if (!state->batch.empty())
        state->callback(state->batch.data(), static_cast<int32_t>(state->batch.size()), state->userData);
    if (state->startWorld)
        state->startWorld();
    delete state;
}

} // namespace qorvax
