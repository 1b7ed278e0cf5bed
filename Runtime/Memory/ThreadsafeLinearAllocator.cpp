#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryUtility.h"

static const uint32_t kOverflowFlag = 1u << 8;
// The smallest reservation a chunk is carved in (size 0): a chunk has one credit more than the
// most blocks it can be carved into.
static const size_t kSmallestReservation = ThreadsafeLinearAllocator::kHeaderSize;

namespace
{
uint64_t BitsBelow(int n)
{
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

// The address of a thread-local byte tells threads apart.
thread_local char t_AllocatorThreadToken;
uintptr_t CurrentThreadToken()
{
    return reinterpret_cast<uintptr_t>(&t_AllocatorThreadToken);
}

} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maximumBlocks, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_BlockMemory(nullptr), m_BlockSize(blockSize),
      m_MaximumBlocks(maximumBlocks),
      m_ChunkSize(blockSize >= kWholeBlockChunk         ? blockSize
                  : blockSize / 4 < kMaximumChunkSize ? blockSize / 4
                                                      : kMaximumChunkSize),
      m_LargestChunkedReservation(0), m_ChunkCredits(0), m_BlockCount(0), m_LiveState(LiveStateOf(0)),
      m_StatesUsed(0), m_CurrentBlock(-1), m_OverflowCount(0), m_LeakReported(false), m_Overflows(nullptr),
      m_OverflowListSize(0), m_OverflowListCapacity(0)
{
    for (auto& counter : m_FrameAllocations)
        counter.store(0);
    for (auto& counter : m_FrameCleared)
        counter.store(0);
    // Blocks too small to hold a few tiny blocks per chunk are not carved into chunks.
    if (m_ChunkSize < 2 * kChunkedReservation)
        m_ChunkSize = 0;
    m_LargestChunkedReservation =
        m_ChunkSize / 4 > kChunkedReservation ? m_ChunkSize / 4 : kChunkedReservation;
    if (m_LargestChunkedReservation > m_ChunkSize)
        m_LargestChunkedReservation = m_ChunkSize;
    m_ChunkCredits = uint32_t(m_ChunkSize / kSmallestReservation) + 1;
    m_Blocks = static_cast<Block*>(
        LowLevelAllocator::MallocAligned(size_t(maximumBlocks) * sizeof(Block), alignof(Block)));
    m_BlockMemory = static_cast<unsigned char**>(
        LowLevelAllocator::Calloc(size_t(maximumBlocks), sizeof(unsigned char*)));
    if (m_Blocks == nullptr || m_BlockMemory == nullptr)
    {
        m_MaximumBlocks = 0;
        return;
    }
    for (int i = 0; i < maximumBlocks; ++i)
        new (&m_Blocks[i]) Block{{0}};
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    SelectFreeBlockLocked();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (int i = 0; i < m_BlockCount.load(); ++i)
        LowLevelAllocator::Free(m_BlockMemory[i]);
    LowLevelAllocator::Free(m_Blocks);
    LowLevelAllocator::Free(m_BlockMemory);
    LowLevelAllocator::Free(m_Overflows);
}

bool ThreadsafeLinearAllocator::TryReuse(Block& block)
{
    uint64_t usage = block.usage.load();
    while (LiveOf(usage) == 0)
    {
        if (block.usage.compare_exchange_weak(usage, 0))
            return true;
    }
    return false;
}

bool ThreadsafeLinearAllocator::SelectFreeBlockLocked()
{
    const int current = m_CurrentBlock.load();
    const int count = m_BlockCount.load();
    // Blocks emptied by frees still pending on threads are found on the second pass, before a
    // new block is made.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            SettleAllPendingLocked();
        for (int i = 0; i < count; ++i)
        {
            if (i != current && TryReuse(m_Blocks[i]))
            {
                m_CurrentBlock.store(i);
                return true;
            }
        }
    }
    if (count >= m_MaximumBlocks)
        return false;
    unsigned char* memory = static_cast<unsigned char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    m_BlockMemory[count] = memory;
    m_Blocks[count].usage.store(0);
    m_BlockCount.store(count + 1);
    m_CurrentBlock.store(count);
    return true;
}

ThreadsafeLinearAllocator::ThreadState* ThreadsafeLinearAllocator::FindThreadState()
{
    const uintptr_t token = CurrentThreadToken();
    ThreadState* found = nullptr;
    for (ThreadState& state : m_ThreadStates)
    {
        if (state.owner.load(std::memory_order_acquire) == token)
        {
            found = &state;
            break;
        }
    }
    for (int i = 0; found == nullptr && i < kThreadStates; ++i)
    {
        uintptr_t expected = 0;
        if (m_ThreadStates[i].owner.load(std::memory_order_relaxed) == 0 &&
            m_ThreadStates[i].owner.compare_exchange_strong(expected, token, std::memory_order_acq_rel))
            found = &m_ThreadStates[i];
    }
    if (found != nullptr)
    {
        const int used = int(found - m_ThreadStates) + 1;
        int seen = m_StatesUsed.load();
        while (seen < used && !m_StatesUsed.compare_exchange_weak(seen, used))
        {
        }
    }
    // Null too is remembered: with every state taken the thread uses the shared counters.
    t_StateCache.allocator = m_AllocatorIdentifier;
    t_StateCache.state = found;
    return found;
}

int64_t ThreadsafeLinearAllocator::FrameSlotTotal(int slot) const
{
    int64_t total = m_FrameAllocations[slot].load();
    for (const ThreadState& state : m_ThreadStates)
    {
        total += state.frameAllocations[slot].load(std::memory_order_relaxed);
        if (state.chunkSlot.load(std::memory_order_relaxed) == slot)
            total += int64_t(state.carved.load(std::memory_order_relaxed)) -
                     int64_t(state.chunkOlder.load(std::memory_order_relaxed));
    }
    return total;
}

int ThreadsafeLinearAllocator::GetFrameSlotAllocations(int slot) const
{
    slot &= 3;
    return int(FrameSlotTotal(slot) - m_FrameCleared[slot].load());
}

unsigned char* ThreadsafeLinearAllocator::Reserve(size_t reservation, uint64_t live, int* blockIndex)
{
    for (;;)
    {
        const int index = m_CurrentBlock.load();
        if (index < 0)
            return nullptr;
        Block& block = m_Blocks[index];
        const size_t used = UsedOf(block.usage.fetch_add(live + reservation)) + reservation;
        if (used <= m_BlockSize)
        {
            *blockIndex = index;
            return m_BlockMemory[index] + used - reservation;
        }
        // The used bytes stay raised: the block reads as full until it is reused.
        block.usage.fetch_sub(live);
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (m_CurrentBlock.load() == index && !SelectFreeBlockLocked())
        {
            int expected = index;
            m_CurrentBlock.compare_exchange_strong(expected, -1);
            return nullptr;
        }
    }
}

bool ThreadsafeLinearAllocator::ReleaseLive(int blockIndex, uint64_t live)
{
    Block& block = m_Blocks[blockIndex];
    if (LiveOf(block.usage.fetch_sub(live)) != LiveOf(live))
        return false;
    if (m_CurrentBlock.load() >= 0)
        return true;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_CurrentBlock.load() < 0 && TryReuse(block))
        m_CurrentBlock.store(blockIndex);
    return true;
}

void ThreadsafeLinearAllocator::ReleaseLiveOf(ThreadState& state, int blockIndex, uint64_t live)
{
    if (ReleaseLive(blockIndex, live) && blockIndex < 64)
        state.emptied |= uint64_t(1) << blockIndex;
}

void ThreadsafeLinearAllocator::ReleaseOne(ThreadState* state, int blockIndex)
{
    if (state == nullptr || m_CurrentBlock.load(std::memory_order_relaxed) < 0)
    {
        ReleaseLive(blockIndex, kLiveOne);
        return;
    }
    const uint64_t key = uint64_t(blockIndex + 1) << 32;
    for (;;)
    {
        std::atomic<uint64_t>* empty = nullptr;
        for (std::atomic<uint64_t>& entry : state->pending)
        {
            uint64_t word = entry.load(std::memory_order_relaxed);
            if ((word & ~uint64_t(UINT32_MAX)) == key)
            {
                // Fails only when another thread settled the entry meanwhile. Release: whoever
                // settles the entry, and then reuses the block, sees this thread done with it.
                if (entry.compare_exchange_strong(word, word + 1, std::memory_order_release,
                                                  std::memory_order_relaxed))
                    return;
            }
            else if (word == 0 && empty == nullptr)
            {
                empty = &entry;
            }
        }
        if (empty != nullptr)
        {
            uint64_t expected = 0;
            if (empty->compare_exchange_strong(expected, key | 1, std::memory_order_release,
                                               std::memory_order_relaxed))
                return;
            continue;
        }
        // Every entry holds another block: the oldest choice makes room.
        std::atomic<uint64_t>& victim = state->pending[state->nextEviction++ % kPendingBlocks];
        const uint64_t settled = victim.exchange(key | 1, std::memory_order_acq_rel);
        if (settled != 0)
            ReleaseLiveOf(*state, int(settled >> 32) - 1, (settled & UINT32_MAX) * kLiveOne);
        return;
    }
}

void ThreadsafeLinearAllocator::SettlePending(ThreadState& state)
{
    for (std::atomic<uint64_t>& entry : state.pending)
    {
        if (entry.load(std::memory_order_relaxed) == 0)
            continue;
        const uint64_t settled = entry.exchange(0, std::memory_order_acquire);
        if (settled != 0)
            ReleaseLiveOf(state, int(settled >> 32) - 1, (settled & UINT32_MAX) * kLiveOne);
    }
}

bool ThreadsafeLinearAllocator::TryClaim(ThreadState& state, int index)
{
    const uint64_t claimed = uint64_t(m_ChunkCredits) * kLiveOne + m_BlockSize;
    uint64_t usage = m_Blocks[index].usage.load();
    if (LiveOf(usage) != 0 || !m_Blocks[index].usage.compare_exchange_strong(usage, claimed))
        return false;
    if (state.home < 0)
        state.home = index;
    return true;
}

unsigned char* ThreadsafeLinearAllocator::ClaimBlock(ThreadState& state, int* blockIndex)
{
    const int count = m_BlockCount.load();
    const int current = m_CurrentBlock.load();
    const int first = state.home >= 0 && state.home < count ? state.home : 0;
    // Each emptied block is tried once, in the order of the scan below: another thread may have
    // claimed it since.
    uint64_t untried = state.emptied & BitsBelow(count);
    for (const uint64_t part : {~BitsBelow(first), BitsBelow(first)})
    {
        for (uint64_t candidates = untried & part; candidates != 0; candidates &= candidates - 1)
        {
            const int i = __builtin_ctzll(candidates);
            untried &= ~(uint64_t(1) << i);
            if (i != current && TryClaim(state, i))
            {
                state.emptied = untried;
                *blockIndex = i;
                return m_BlockMemory[i];
            }
        }
    }
    state.emptied = 0;
    for (int n = 0; n < count; ++n)
    {
        const int i = (first + n) % count;
        if (i != current && TryClaim(state, i))
        {
            *blockIndex = i;
            return m_BlockMemory[i];
        }
    }
    return nullptr;
}

void ThreadsafeLinearAllocator::SettleAllPendingLocked()
{
    const int used = m_StatesUsed.load();
    for (int i = 0; i < used; ++i)
    {
        for (std::atomic<uint64_t>& entry : m_ThreadStates[i].pending)
        {
            if (entry.load(std::memory_order_relaxed) == 0)
                continue;
            // The selection that called this reuses the emptied blocks itself.
            const uint64_t settled = entry.exchange(0, std::memory_order_acquire);
            if (settled != 0)
                m_Blocks[int(settled >> 32) - 1].usage.fetch_sub((settled & UINT32_MAX) * kLiveOne);
        }
    }
}

bool ThreadsafeLinearAllocator::TakeChunk(ThreadState& state)
{
    SettlePending(state);
    int index;
    unsigned char* start = m_ChunkSize == m_BlockSize ? ClaimBlock(state, &index) : nullptr;
    if (start == nullptr)
        start = Reserve(m_ChunkSize, uint64_t(m_ChunkCredits) * kLiveOne, &index);
    if (start == nullptr)
        return false;
    // A chunk cut from a block follows reservations of any length: its first bytes are given up
    // to align the cursor.
    state.start = reinterpret_cast<unsigned char*>(AlignAddress(reinterpret_cast<uintptr_t>(start), kHeaderSize));
    state.cursor = state.start;
    state.end = start + m_ChunkSize;
    state.carved.store(0, std::memory_order_relaxed);
    state.chunkOlder.store(0, std::memory_order_relaxed);
    SetChunkSlot(state);
    state.block.store(index, std::memory_order_relaxed);
    state.tinyLocation = uint32_t(index) | (kHeaderSize << 9);
    return true;
}

void ThreadsafeLinearAllocator::FollowFrameSlot(ThreadState& state)
{
    const uint32_t carved = state.carved.load(std::memory_order_relaxed);
    const uint32_t older = state.chunkOlder.load(std::memory_order_relaxed);
    CountFrameAllocation(&state, state.chunkSlot.load(std::memory_order_relaxed), int(carved - older));
    state.chunkOlder.store(carved, std::memory_order_relaxed);
    SetChunkSlot(state);
}

void ThreadsafeLinearAllocator::SetChunkSlot(ThreadState& state)
{
    const uint64_t live = m_LiveState.load(std::memory_order_relaxed);
    state.chunkLive = live;
    state.chunkLiveState = uint32_t(live >> 32);
    state.chunkSlot.store(int(live >> 60), std::memory_order_relaxed);
}

bool ThreadsafeLinearAllocator::FreeToChunk(ThreadState& state, void* ptr)
{
    unsigned char* p = static_cast<unsigned char*>(ptr);
    const uint32_t carved = state.carved.load(std::memory_order_relaxed);
    if (p < state.start || p >= state.end || carved == 0)
        return false;
    Header* header = HeaderOf(ptr);
    const uint32_t live = header->state;
    if ((live & kMarkerMask) != kLiveMarker)
        return false;
    if (live != state.chunkLiveState)
    {
        // Carved in an earlier slot, so counted in that slot's counter since.
        const uint32_t older = state.chunkOlder.load(std::memory_order_relaxed);
        if (older == 0)
            return false;
        CountFrameAllocation(&state, int(live >> 28), -1);
        state.chunkOlder.store(older - 1, std::memory_order_relaxed);
    }
    ReleaseChunkBlock(state, header, live, carved);
    return true;
}

void ThreadsafeLinearAllocator::ReturnChunk(ThreadState& state)
{
    const int index = state.block.load(std::memory_order_relaxed);
    if (index < 0)
        return;
    const uint32_t carved = state.carved.load(std::memory_order_relaxed);
    const uint32_t credits = m_ChunkCredits - carved;
    // The blocks still out leave the chunk's count for their slot's counter.
    CountFrameAllocation(&state, state.chunkSlot.load(std::memory_order_relaxed),
                         int(carved - state.chunkOlder.load(std::memory_order_relaxed)));
    state.block.store(-1, std::memory_order_relaxed);
    state.start = state.cursor = state.end = nullptr;
    state.carved.store(0, std::memory_order_relaxed);
    state.chunkOlder.store(0, std::memory_order_relaxed);
    if (credits > 0)
        ReleaseLiveOf(state, index, uint64_t(credits) * kLiveOne);
}

void* ThreadsafeLinearAllocator::AllocateChunked(ThreadState& state, size_t reservation, size_t size, size_t alignment)
{
    if (!HasRoom(state, reservation) && !ReplaceChunk(state))
        return nullptr;
    if (state.chunkLive != m_LiveState.load(std::memory_order_relaxed))
        FollowFrameSlot(state);
    unsigned char* start = Carve(state, reservation);
    unsigned char* ptr = AfterHeader(start, alignment);
    const uint32_t block = uint32_t(state.block.load(std::memory_order_relaxed));
    WriteHeaderWords(ptr, size, state.chunkLive | block | (uint32_t(ptr - start) << 9));
    return ptr;
}

bool ThreadsafeLinearAllocator::ReplaceChunk(ThreadState& state)
{
    ReturnChunk(state);
    return TakeChunk(state);
}

uint64_t ThreadsafeLinearAllocator::LiveAllocations(int blockIndex, uint64_t usage) const
{
    uint64_t live = LiveOf(usage);
    const uint64_t key = uint64_t(blockIndex + 1) << 32;
    const int used = m_StatesUsed.load();
    for (int i = 0; i < used; ++i)
    {
        const ThreadState& state = m_ThreadStates[i];
        uint64_t held = 0;
        if (state.block.load(std::memory_order_relaxed) == blockIndex)
            held += m_ChunkCredits - state.carved.load(std::memory_order_relaxed);
        for (const std::atomic<uint64_t>& entry : state.pending)
        {
            const uint64_t word = entry.load(std::memory_order_relaxed);
            if ((word & ~uint64_t(UINT32_MAX)) == key)
                held += word & UINT32_MAX;
        }
        live = live > held ? live - held : 0;
    }
    return live;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t reservation, size_t size, size_t alignment)
{
    std::lock_guard<std::mutex> lock(m_OverflowMutex);
    if (m_OverflowListSize == m_OverflowListCapacity)
    {
        const size_t capacity = m_OverflowListCapacity == 0 ? 16 : m_OverflowListCapacity * 2;
        void** list = static_cast<void**>(LowLevelAllocator::Realloc(m_Overflows, capacity * sizeof(void*)));
        if (list == nullptr)
            return nullptr;
        m_Overflows = list;
        m_OverflowListCapacity = capacity;
    }
    m_OverflowCount.fetch_add(1);
    unsigned char* memory = static_cast<unsigned char*>(MallocWithLabel(reservation, 16, kMemTempOverflow, 0, __FILE__, __LINE__));
    if (memory == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    void* ptr = Finish(memory, size, alignment, kOverflowFlag, GetThreadState());
    m_Overflows[m_OverflowListSize++] = ptr;
    return ptr;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    size_t reservation;
    if (__builtin_add_overflow(size, alignment + kHeaderSize - 1, &reservation))
        return nullptr;
    if (reservation >= m_BlockSize)
        return AllocateOverflow(reservation, size, alignment);
    const size_t chunked = ChunkedReservation(size, alignment);
    if (chunked <= m_LargestChunkedReservation)
    {
        if (ThreadState* state = GetThreadState())
        {
            if (void* ptr = AllocateChunked(*state, chunked, size, alignment))
                return ptr;
        }
    }
    int index;
    unsigned char* start = Reserve(reservation, kLiveOne, &index);
    if (start == nullptr)
        return AllocateOverflow(reservation, size, alignment);
    return Finish(start, size, alignment, uint32_t(index), GetThreadState());
}

int ThreadsafeLinearAllocator::FindBlock(const void* ptr) const
{
    const unsigned char* p = static_cast<const unsigned char*>(ptr);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (p >= m_BlockMemory[i] && p < m_BlockMemory[i] + m_BlockSize)
            return i;
    return -1;
}

int ThreadsafeLinearAllocator::FindBlockNear(const ThreadState* state, const void* ptr) const
{
    // The blocks the thread frees into lately hold most of what it frees next.
    if (state != nullptr)
    {
        const unsigned char* p = static_cast<const unsigned char*>(ptr);
        for (const std::atomic<uint64_t>& entry : state->pending)
        {
            const int index = int(entry.load(std::memory_order_relaxed) >> 32) - 1;
            if (index >= 0 && p >= m_BlockMemory[index] && p < m_BlockMemory[index] + m_BlockSize)
                return index;
        }
    }
    return FindBlock(ptr);
}

bool ThreadsafeLinearAllocator::IsLiveOverflowLocked(const void* ptr, size_t* index) const
{
    for (size_t i = 0; i < m_OverflowListSize; ++i)
    {
        if (m_Overflows[i] == ptr)
        {
            if (index != nullptr)
                *index = i;
            return true;
        }
    }
    return false;
}

inline ThreadsafeLinearAllocator::FreeResult ThreadsafeLinearAllocator::Free(void* ptr)
{
    if (FreeToOwnChunk(ptr))
        return kFreed;
    ThreadState* state = GetThreadState();
    if (state != nullptr && FreeToChunk(*state, ptr))
        return kFreed;
    const int blockIndex = FindBlockNear(state, ptr);
    if (blockIndex < 0)
    {
        void* reservation;
        {
            std::lock_guard<std::mutex> lock(m_OverflowMutex);
            size_t index;
            if (!IsLiveOverflowLocked(ptr, &index))
                return kNotOwned;
            m_Overflows[index] = m_Overflows[--m_OverflowListSize];
            Header* header = HeaderOf(ptr);
            header->state = (header->state & ~kMarkerMask) | kFreedMarker;
            CountFrameAllocation(state, int(header->state >> 28), -1);
            reservation = static_cast<unsigned char*>(ptr) - (header->location >> 9);
        }
        FreeWithLabel(reservation, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return kFreed;
    }

    Header* header = HeaderOf(ptr);
    if (static_cast<const unsigned char*>(ptr) < m_BlockMemory[blockIndex] + kHeaderSize ||
        (header->state & kMarkerMask) != kLiveMarker)
        return kNotLive;
    header->state = (header->state & ~kMarkerMask) | kFreedMarker;
    CountFrameAllocation(state, int(header->state >> 28), -1);
    ReleaseOne(state, blockIndex);
    return kFreed;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr != nullptr && Free(ptr) != kFreed)
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    const FreeResult result = Free(ptr);
    if (result == kNotLive)
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
    return result != kNotOwned;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t oldSize = HeaderOf(ptr)->size;
    if (oldSize >= size && IsAligned(ptr, alignment))
        return ptr;
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return block;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr)
{
    if (FindBlock(ptr) >= 0)
        return true;
    if (m_OverflowCount.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_OverflowMutex);
    return IsLiveOverflowLocked(ptr, nullptr);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    return HeaderOf(ptr)->size;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        const uint64_t usage = m_Blocks[i].usage.load();
        if (LiveAllocations(i, usage) > 0)
            total += UsedOf(usage) < m_BlockSize ? UsedOf(usage) : m_BlockSize;
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetTotalUsedSize() const
{
    return size_t(m_BlockCount.load()) * m_BlockSize;
}

void ThreadsafeLinearAllocator::ThreadCleanup()
{
    const uintptr_t token = CurrentThreadToken();
    for (ThreadState& state : m_ThreadStates)
    {
        if (state.owner.load(std::memory_order_acquire) != token)
            continue;
        ReturnChunk(state);
        SettlePending(state);
        state.home = -1;
        state.emptied = 0;
        state.owner.store(0, std::memory_order_release);
    }
    if (t_StateCache.allocator == m_AllocatorIdentifier)
        t_StateCache = ThreadStateCache();
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    // The calling thread's chunk goes back each frame, so its block can be reused.
    if (ThreadState* state = GetThreadState())
    {
        ReturnChunk(*state);
        SettlePending(*state);
    }
    const int slot = GetFrameSlot();
    const int cleared = (slot + 3) & 3;
    m_FrameCleared[cleared].store(FrameSlotTotal(cleared));
    m_LiveState.store(LiveStateOf((slot + 1) & 3));
    if (!cleanup || m_LeakReported || m_BlockCount.load() == 0)
        return;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (LiveAllocations(i, m_Blocks[i].usage.load()) > 0)
        {
            m_LeakReported = true;
            ErrorString("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            return;
        }
    }
}
