#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Records live block addresses at 16-byte granularity so ownership tests cost O(1) and never ask
// the system heap about foreign pointers. Four levels over the 47-bit x86_64 user address space:
// a root of 2048 entries (address bits 46-36), second- and third-level tables of 2048 entries
// (bits 35-25 and 24-14) and leaves of 16 64-bit words (bits 13-10 pick the word, bits 9-4 the
// bit). Tables come zeroed from the system heap on the first mark beneath them and stay until the
// map is destroyed: marking, clearing and testing are then lock-free (a table is published with a
// compare-and-swap, a mark is one atomic or), and no thread can find a table pulled from under
// it. The tables cost about one byte in 120 of the address space the heap has ever used.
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

    static constexpr int kRootBits = 11;
    static constexpr int kMiddleBits = 11;
    static constexpr int kInnerBits = 11;
    static constexpr int kLeafWords = 16;
    static constexpr int kAddressBits = 47;

    struct Leaf
    {
        std::atomic<uint64_t> bits[kLeafWords];
    };
    struct Inner
    {
        std::atomic<Leaf*> entries[1 << kInnerBits];
    };
    struct Middle
    {
        std::atomic<Inner*> entries[1 << kMiddleBits];
    };

private:
    // The table in an entry, created (zeroed) when missing and asked for; null when it is missing
    // and not asked for, or cannot be had.
    template <class Table>
    Table* Descend(std::atomic<Table*>& entry, bool create);
    std::atomic<uint64_t>* FindWord(const void* ptr, bool create, uint64_t* mask);

    std::atomic<Middle*> m_Root[1 << kRootBits];
    std::atomic<size_t> m_TableBytes;
};
