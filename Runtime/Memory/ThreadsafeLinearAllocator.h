#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Memory/BaseAllocator.h"

// Job memory: any thread allocates and frees at once. Blocks of a fixed size are bumped with an
// atomic add; a block whose live count drops to zero is reused; what does not fit goes to label
// 3. Each allocation is preceded by a 16-byte header (the size word widened to 64 bits):
//   word 0 (64-bit)  requested size
//   word 1 (32-bit)  bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the start of
//                    the reservation to the returned pointer
//   word 2 (32-bit)  bits 28-31 frame slot; bits 0-27 0x0D06F00D while live, 0x0DCDCDCD once freed
// Overflow allocations are also kept in a small list, so a second free of one is recognised
// without reading memory that the first free already returned.
class ThreadsafeLinearAllocator : public BaseAllocator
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
    void FrameMaintenance(bool cleanup) override;

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetLiveOverflowCount() const { return m_OverflowCount.load(); }
    int GetFrameSlot() const { return m_FrameSlot.load(); }
    int GetFrameSlotAllocations(int slot) const { return m_FrameAllocations[slot & 3].load(); }

    static constexpr size_t kHeaderSize = 16;
    static constexpr uint32_t kLiveMarker = 0x0D06F00D;
    static constexpr uint32_t kFreedMarker = 0x0DCDCDCD;

private:
    // A block's used bytes and live allocations share one atomic word (live count in the top 24
    // bits), so an allocation costs a single atomic add and a reuse can test "no live
    // allocations" and reset the used bytes in one compare-and-swap.
    struct Block
    {
        unsigned char* memory;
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
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(ptr)) - kHeaderSize);
    }
    int FindBlock(const void* ptr) const;
    bool SelectFreeBlockLocked();
    void* AllocateOverflow(size_t reservation, size_t size, size_t alignment);
    void* Finish(unsigned char* reservation, size_t size, size_t alignment, uint32_t location);
    bool IsLiveOverflowLocked(const void* ptr, size_t* index) const;
    enum FreeResult
    {
        kFreed,
        kNotOwned,
        kNotLive,
    };
    FreeResult Free(void* ptr);

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_BlockCount;
    std::atomic<int> m_OverflowCount;
    size_t m_BlockSize;
    int m_MaximumBlocks;
    std::recursive_mutex m_Mutex;
    std::atomic<int> m_FrameSlot;
    std::atomic<int> m_FrameAllocations[4];
    bool m_LeakReported;

    // Live overflow allocations (returned pointers), guarded by m_OverflowMutex.
    std::mutex m_OverflowMutex;
    void** m_Overflows;
    size_t m_OverflowListSize;
    size_t m_OverflowListCapacity;
};
