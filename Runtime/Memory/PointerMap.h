#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Records live block addresses at 16-byte granularity so ownership tests cost O(1) and never ask
// the system heap about foreign pointers. Four levels over the 47-bit x86_64 user address space:
// a root of 2048 entries (address bits 46-36), second- and third-level tables of 2048 entries
// (bits 35-25 and 24-14) and leaves of 16 64-bit words (bits 13-10 pick the word, bits 9-4 the
// bit). Third-level tables and leaves come zeroed from the system heap on the first mark beneath
// them and go back when their count of marked addresses drops to zero; second-level tables (one
// per 64 GB of address space) stay until the map is destroyed.
//
// Locking: everything beneath one third-level table lies in one 32 MB region (GetRegion), and the
// caller must hold a lock that covers the region of the address it passes. Second-level tables
// are published with a compare-and-swap, so callers locking different regions never conflict.
class PointerMap
{
public:
    PointerMap();
    ~PointerMap();
    PointerMap(const PointerMap&) = delete;
    PointerMap& operator=(const PointerMap&) = delete;

    // False when the address is not 16-byte aligned, lies outside the mapped space or a table
    // cannot be had.
    bool Mark(const void* ptr);
    // Answers whether the address was marked.
    bool Clear(const void* ptr);
    bool Contains(const void* ptr) const;
    // Bytes held by the tables (root included).
    size_t GetBookkeepingSize() const { return m_TableBytes.load(std::memory_order_relaxed); }

    // The 32 MB region of an address: the unit of locking.
    static uint64_t GetRegion(const void* ptr) { return reinterpret_cast<uintptr_t>(ptr) >> kRegionShift; }

    static constexpr int kRootBits = 11;
    static constexpr int kMiddleBits = 11;
    static constexpr int kInnerBits = 11;
    static constexpr int kLeafWords = 16;
    static constexpr int kAddressBits = 47;
    static constexpr int kRegionShift = 25;

    struct Leaf
    {
        uint64_t bits[kLeafWords];
        size_t count;
    };
    struct Inner
    {
        Leaf* entries[1 << kInnerBits];
        size_t count;
    };
    struct Middle
    {
        std::atomic<Inner*> entries[1 << kMiddleBits];
    };

private:
    Middle* GetMiddle(unsigned index, bool create);

    std::atomic<Middle*> m_Root[1 << kRootBits];
    std::atomic<size_t> m_TableBytes;
};
