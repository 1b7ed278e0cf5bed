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
    bool Mark(const void* ptr)
    {
        uint64_t mask;
        std::atomic<uint64_t>* word = FindWord(ptr, true, &mask);
        if (word == nullptr)
            return false;
        word->fetch_or(mask, std::memory_order_release);
        return true;
    }
    // Answers whether the address was marked.
    bool Clear(const void* ptr)
    {
        uint64_t mask;
        std::atomic<uint64_t>* word = FindWord(ptr, false, &mask);
        if (word == nullptr || (word->load(std::memory_order_relaxed) & mask) == 0)
            return false;
        return (word->fetch_and(~mask, std::memory_order_acq_rel) & mask) != 0;
    }
    bool Contains(const void* ptr) const
    {
        uint64_t mask;
        std::atomic<uint64_t>* word = const_cast<PointerMap*>(this)->FindWord(ptr, false, &mask);
        return word != nullptr && (word->load(std::memory_order_acquire) & mask) != 0;
    }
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
    // and not asked for, or cannot be had. Inline, as every labelled block passes here twice.
    template <class Table>
    Table* Descend(std::atomic<Table*>& entry, bool create)
    {
        Table* table = entry.load(std::memory_order_acquire);
        if (table != nullptr || !create)
            return table;
        return Create(entry);
    }
    template <class Table>
    [[gnu::noinline]] Table* Create(std::atomic<Table*>& entry);
    std::atomic<uint64_t>* FindWord(const void* ptr, bool create, uint64_t* mask)
    {
        const uint64_t address = reinterpret_cast<uintptr_t>(ptr);
        if ((address >> kAddressBits) != 0 || (address & 15) != 0)
            return nullptr;
        Middle* middle = Descend(m_Root[(address >> 36) & ((1u << kRootBits) - 1)], create);
        if (middle == nullptr)
            return nullptr;
        Inner* inner = Descend(middle->entries[(address >> 25) & ((1u << kMiddleBits) - 1)], create);
        if (inner == nullptr)
            return nullptr;
        Leaf* leaf = Descend(inner->entries[(address >> 14) & ((1u << kInnerBits) - 1)], create);
        if (leaf == nullptr)
            return nullptr;
        *mask = uint64_t(1) << ((address >> 4) & 63);
        return &leaf->bits[(address >> 10) & (kLeafWords - 1)];
    }

    std::atomic<Middle*> m_Root[1 << kRootBits];
    std::atomic<size_t> m_TableBytes;
};
