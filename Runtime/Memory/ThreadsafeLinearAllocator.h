#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"

// Job memory: any thread allocates and frees at once. Blocks of a fixed size are bumped with an
// atomic add; a block whose live count drops to zero is reused; what does not fit goes to label
// 3. Each allocation is preceded by a 16-byte header (the size word widened to 64 bits):
//   word 0 (64-bit)  requested size
//   word 1 (32-bit)  bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the start of
//                    the reservation to the returned pointer
//   word 2 (32-bit)  bits 28-31 frame slot; bits 0-27 0x0D06F00D while live, 0x0DCDCDCD once freed
// Overflow allocations are also kept in a small list, so a second free of one is recognised
// without reading memory that the first free already returned.
//
// Requests up to a quarter of a chunk are carved without atomics from a per-thread chunk: a
// thread reserves a chunk of the current block together with one live-count credit more than the
// chunk can hold blocks, hands one credit to each block it carves, and gives the unused credits
// back when it leaves the chunk (or at its ThreadCleanup). A block freed by the thread that carved
// it from its current chunk returns its credit to the chunk; once all the chunk's blocks are back
// the chunk starts over, so job memory taken and freed on one thread stays in cache. Any other
// free drops the block's live count, at once or (folded per thread) when the thread next takes a
// chunk, selects a block or leaves, so a block's live count is its live allocations plus the
// unused credits of the chunks in it plus the frees still pending on threads; readers subtract
// both. A chunk keeps at least one credit, so its block is never reused under it. Blocks of the
// engine's size make a chunk whole: a thread claims an emptied block (not the current one) with one
// compare-and-swap, without the mutex, looking first at the blocks it emptied itself and from the
// first block it ever claimed on, so threads carving at once keep to their own blocks' words and
// memory. The frame-slot counters are
// kept per thread, written by their thread alone and summed by readers.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(size_t blockSize, int maximumBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The tiny-block paths of the calling thread's current chunk, inline so the registry's entry
    // points reach them without a call: a block carved from the chunk, or null when the request
    // needs the full path (not tiny, no chunk yet, no room left, the frame slot moved on).
    void* AllocateFromOwnChunk(size_t size, size_t alignment)
    {
        if (size > kLargestTinySize || !IsHeaderAligned(alignment))
            return nullptr;
        const size_t reservation = ChunkedReservation(size, alignment);
        ThreadState* state = CachedThreadState();
        if (state == nullptr || !HasRoom(*state, reservation))
            return nullptr;
        if (m_LiveState.load(std::memory_order_relaxed) != state->chunkLive)
            return nullptr;
        unsigned char* ptr = Carve(*state, reservation) + kHeaderSize;
        WriteHeaderWords(ptr, size, state->chunkLive | state->tinyLocation);
        return ptr;
    }
    // Gives back a live block carved from the calling thread's current chunk in the chunk's frame
    // slot; false for any other block, which the full path then frees (or refuses).
    bool FreeToOwnChunk(void* ptr)
    {
        ThreadState* state = CachedThreadState();
        unsigned char* p = static_cast<unsigned char*>(ptr);
        if (state == nullptr || p < state->start || p >= state->end)
            return false;
        const uint32_t carved = state->carved.load(std::memory_order_relaxed);
        if (carved == 0)
            return false;
        // One test for the marker and the slot: the chunk's own live state word.
        Header* header = HeaderOf(ptr);
        const uint32_t live = header->state;
        if (live != state->chunkLiveState)
            return false;
        ReleaseChunkBlock(*state, header, live, carved);
        return true;
    }

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetLiveOverflowCount() const { return m_OverflowCount.load(); }
    int GetFrameSlot() const { return int(m_LiveState.load() >> 60); }
    int GetFrameSlotAllocations(int slot) const;

    static constexpr size_t kHeaderSize = 16;
    // Requests whose reservation is at most this many bytes are carved inline by the entry points.
    static constexpr size_t kChunkedReservation = 512 + 32;
    static constexpr size_t kLargestTinySize = kChunkedReservation - kHeaderSize;
    static constexpr size_t kMaximumChunkSize = 64 * 1024;
    // Blocks at least this large are handed to a thread whole as its chunk (smaller ones are cut
    // in quarters, so that a few of them still serve several threads).
    static constexpr size_t kWholeBlockChunk = 256 * 1024;
    static constexpr int kThreadStates = 64;
    static constexpr int kPendingBlocks = 8;
    static constexpr uint32_t kLiveMarker = 0x0D06F00D;
    static constexpr uint32_t kFreedMarker = 0x0DCDCDCD;
    static constexpr uint32_t kMarkerMask = 0x0FFFFFFF;

private:
    // A block's used bytes and live allocations share one atomic word (live count in the top 24
    // bits), so an allocation costs a single atomic add and a reuse can test "no live
    // allocations" and reset the used bytes in one compare-and-swap.
    // Each on a line of its own: threads hammering one block's word must not slow the others',
    // nor the block search, which reads only the memory table.
    struct alignas(64) Block
    {
        std::atomic<uint64_t> usage;
    };
    static constexpr int kLiveShift = 40;
    static constexpr uint64_t kLiveOne = uint64_t(1) << kLiveShift;
    static constexpr uint64_t kUsedMask = kLiveOne - 1;
    static size_t UsedOf(uint64_t usage) { return size_t(usage & kUsedMask); }
    static uint64_t LiveOf(uint64_t usage) { return usage >> kLiveShift; }
    static bool TryReuse(Block& block);
    struct Header
    {
        uint64_t size;
        uint32_t location;
        uint32_t state;
    };
    static_assert(offsetof(Header, state) == offsetof(Header, location) + 4, "WriteHeader stores both in one word");
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) - kHeaderSize);
    }
    // One thread's chunk and frame-slot counters. Claimed by a thread (owner token) and written by
    // it alone; the counters are read by any thread.
    struct alignas(64) ThreadState
    {
        std::atomic<uintptr_t> owner{0};
        unsigned char* start = nullptr;
        unsigned char* cursor = nullptr;
        unsigned char* end = nullptr;
        // Blocks carved from the chunk and not yet returned to it, each holding one of the chunk's
        // credits: the others, not yet handed out, are what readers subtract from live counts.
        std::atomic<uint32_t> carved{0};
        std::atomic<int> block{-1};
        // The header's location word of a tiny block carved from the chunk (its block, the
        // distance of one header), set with the chunk: the carve stores it as it is.
        uint32_t tinyLocation = 0;
        // The frame slot the chunk's blocks are counted in (chunkSlot, for readers), and as the
        // live state word of their headers for the carve and the free (LiveStateOf; chunkLiveState
        // is its upper half). The chunk's blocks carry no frame-slot count of their own: those of
        // this slot are its carved blocks less chunkOlder, the ones of earlier slots, which are
        // counted in frameAllocations since the carve saw the slot move on. A block's carve and
        // free then update no counter but carved.
        uint64_t chunkLive = 0;
        uint32_t chunkLiveState = 0;
        std::atomic<int> chunkSlot{0};
        std::atomic<uint32_t> chunkOlder{0};
        std::atomic<int64_t> frameAllocations[4] = {};
        // Frees this thread made into blocks other than its chunk's, not yet taken off those
        // blocks' live counts: (block + 1) << 32 | count, 0 when empty. Threads freeing at once
        // then meet on a block's shared word once per settlement rather than once per free. The
        // owner adds with compare-and-swap; whoever settles an entry empties it by exchange.
        std::atomic<uint64_t> pending[kPendingBlocks] = {};
        uint32_t nextEviction = 0;
        // The first block this thread claimed: every claim looks there first and on in index order,
        // so a thread that frees its batches claims the same blocks in the same order each time
        // and carves the same addresses, still in cache, where a rotation would walk cold memory.
        int home = -1;
        // Blocks (of the first 64) whose last live count this thread took off: claims try them
        // before any other, so threads carving at once keep to blocks whose words and memory sit
        // in their own cache instead of taking each other's. A hint only: the claim decides.
        uint64_t emptied = 0;
    };
    // A live chunk block freed: the credit goes back to the chunk, and with it the block's count in
    // the chunk's slot; with all its blocks back the chunk starts over.
    static void ReleaseChunkBlock(ThreadState& state, Header* header, uint32_t live, uint32_t carved)
    {
        header->state = live ^ (kLiveMarker ^ kFreedMarker);
        state.carved.store(carved - 1, std::memory_order_relaxed);
        if (carved == 1)
            state.cursor = state.start;
    }
    // The calling thread's state in the allocator it used last (null too is remembered: with every
    // state taken the thread uses the shared counters).
    struct ThreadStateCache
    {
        int allocator;
        ThreadState* state;
    };
    static inline thread_local ThreadStateCache t_StateCache;
    ThreadState* CachedThreadState() const
    {
        return t_StateCache.allocator == m_AllocatorIdentifier ? t_StateCache.state : nullptr;
    }
    ThreadState* GetThreadState()
    {
        if (t_StateCache.allocator == m_AllocatorIdentifier)
            return t_StateCache.state;
        return FindThreadState();
    }
    ThreadState* FindThreadState();
    // Chunked reservations are whole multiples of 16 bytes, at least one, so a chunk's cursor
    // stays aligned and the header's end is a 16-byte aligned block. Larger alignments keep the
    // slack the carve may need.
    static bool IsHeaderAligned(size_t alignment) { return IsPowerOfTwo(alignment) && alignment <= kHeaderSize; }
    static size_t ChunkedReservation(size_t size, size_t alignment)
    {
        if (IsHeaderAligned(alignment))
            return AlignSize(size, kHeaderSize) + kHeaderSize;
        return AlignSize(size + alignment + kHeaderSize - 1, kHeaderSize);
    }
    // A thread without a chunk has null bounds, so it has no room either. Room enough also means
    // credits enough: a chunk has one credit more than the 16-byte reservations it can hold.
    static bool HasRoom(const ThreadState& state, size_t reservation)
    {
        return reinterpret_cast<uintptr_t>(state.cursor) + reservation <= reinterpret_cast<uintptr_t>(state.end);
    }
    // The reservation's start.
    static unsigned char* Carve(ThreadState& state, size_t reservation)
    {
        unsigned char* start = state.cursor;
        state.cursor += reservation;
        state.carved.store(state.carved.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return start;
    }
    static unsigned char* AfterHeader(unsigned char* reservation, size_t alignment)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(reservation) + kHeaderSize;
        return reinterpret_cast<unsigned char*>(AlignAddress(start, alignment));
    }
    void* Finish(unsigned char* reservation, size_t size, size_t alignment, uint32_t location, ThreadState* state)
    {
        unsigned char* ptr = AfterHeader(reservation, alignment);
        return WriteHeader(ptr, size, location | (uint32_t(ptr - reservation) << 9), state);
    }
    void* WriteHeader(unsigned char* ptr, size_t size, uint32_t location, ThreadState* state)
    {
        const uint64_t live = m_LiveState.load(std::memory_order_relaxed);
        WriteHeaderWords(ptr, size, live | location);
        CountFrameAllocation(state, int(live >> 60), 1);
        return ptr;
    }
    static void WriteHeaderWords(unsigned char* ptr, size_t size, uint64_t words)
    {
        Header* header = HeaderOf(ptr);
        header->size = size;
        // Location and state in one store: a tiny block's carve is bound by its stores.
        std::memcpy(reinterpret_cast<unsigned char*>(header) + offsetof(Header, location), &words, sizeof words);
    }
    // The state word of a live header in the given frame slot, shifted to its place beside the
    // location word.
    static uint64_t LiveStateOf(int slot) { return uint64_t((uint32_t(slot) << 28) | kLiveMarker) << 32; }
    void CountFrameAllocation(ThreadState* state, int slot, int delta)
    {
        if (state != nullptr)
        {
            std::atomic<int64_t>& counter = state->frameAllocations[slot];
            counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
        }
        else
        {
            m_FrameAllocations[slot].fetch_add(delta);
        }
    }
    bool ReplaceChunk(ThreadState& state);
    // The chunk's count in its frame slot moves to that slot's counter, and the chunk counts its
    // blocks in the current slot from now on.
    void FollowFrameSlot(ThreadState& state);
    void SetChunkSlot(ThreadState& state);
    // FreeToOwnChunk for any of the state's chunk blocks, those of earlier frame slots included,
    // and whichever allocator the thread's cache holds.
    bool FreeToChunk(ThreadState& state, void* ptr);
    // What a frame slot's counters hold, the chunks' blocks counted in it included.
    int64_t FrameSlotTotal(int slot) const;
    void* AllocateChunked(ThreadState& state, size_t reservation, size_t size, size_t alignment);
    bool TakeChunk(ThreadState& state);
    void ReturnChunk(ThreadState& state);
    // Reserves bytes (with the given live count) in the current block; null when none can hold them.
    unsigned char* Reserve(size_t reservation, uint64_t live, int* blockIndex);
    // Drops live counts of a block; an emptied block becomes current when none is. True when
    // these were the block's last.
    bool ReleaseLive(int blockIndex, uint64_t live);
    // ReleaseLive on the state's behalf, noting a block it empties for the state's next claims.
    void ReleaseLiveOf(ThreadState& state, int blockIndex, uint64_t live);
    // An emptied block other than the current one, claimed whole as the thread's chunk without
    // the mutex (those the thread emptied first, then any; each from the thread's first block on);
    // null when none is empty.
    unsigned char* ClaimBlock(ThreadState& state, int* blockIndex);
    bool TryClaim(ThreadState& state, int index);
    // A free of a block allocation that is not in the thread's chunk: folded into the thread's
    // pending frees while a block is current, else (no block to reuse it in) released at once.
    void ReleaseOne(ThreadState* state, int blockIndex);
    // Takes the state's pending frees off the blocks' live counts.
    void SettlePending(ThreadState& state);
    // Every thread's pending frees, for a selection that found no empty block; the caller holds the mutex.
    void SettleAllPendingLocked();
    int FindBlockNear(const ThreadState* state, const void* ptr) const;
    // Live allocations of a block, without the unused credits of chunks in it.
    uint64_t LiveAllocations(int blockIndex, uint64_t usage) const;
    int FindBlock(const void* ptr) const;
    bool SelectFreeBlockLocked();
    void* AllocateOverflow(size_t reservation, size_t size, size_t alignment);
    bool IsLiveOverflowLocked(const void* ptr, size_t* index) const;
    enum FreeResult
    {
        kFreed,
        kNotOwned,
        kNotLive,
    };
    FreeResult Free(void* ptr);

    // What every request reads, apart from what some of them write.
    Block* m_Blocks;
    // Written once per block, under the mutex, before the block count that publishes it.
    unsigned char** m_BlockMemory;
    size_t m_BlockSize;
    int m_MaximumBlocks;
    size_t m_ChunkSize;
    // Larger requests are carved from the chunks too (by the full path), up to a quarter of a
    // chunk: threads allocating at once then meet on a block's shared word once per chunk rather
    // than once per block, and a chunk given up for a request that does not fit wastes little.
    size_t m_LargestChunkedReservation;
    // The live-count credits a chunk is taken with: one more than it can hold blocks.
    uint32_t m_ChunkCredits;
    std::atomic<int> m_BlockCount;
    // The frame slot, kept as the state word of a header written in it (LiveStateOf): the carve
    // takes the slot and the marker in one load, without shifting them into place.
    std::atomic<uint64_t> m_LiveState;
    // One past the highest thread state ever claimed: the extent of every scan of the states.
    std::atomic<int> m_StatesUsed;
    // Changes with every block filled: apart from the fields above, which frees read.
    alignas(64) std::atomic<int> m_CurrentBlock;

    alignas(64) std::atomic<int> m_OverflowCount;
    bool m_LeakReported;
    // Frame-slot counts of threads without a state of their own, and each slot's count when it
    // was last cleared.
    std::atomic<int64_t> m_FrameAllocations[4];
    std::atomic<int64_t> m_FrameCleared[4];
    alignas(64) std::recursive_mutex m_Mutex;
    ThreadState m_ThreadStates[kThreadStates];

    // Live overflow allocations (returned pointers), guarded by m_OverflowMutex.
    std::mutex m_OverflowMutex;
    void** m_Overflows;
    size_t m_OverflowListSize;
    size_t m_OverflowListCapacity;
};
