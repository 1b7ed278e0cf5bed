#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Records live block addresses at 16-byte granularity so ownership tests cost O(1) and never ask
// the system heap about foreign pointers. Four levels over the 47-bit x86_64 user address space:
// a root of 2048 entries (address bits 46-36), second- and third-level tables of 2048 entries
// (bits 35-25 and 24-14) and leaves of 1024 one-byte marks (bits 13-4). Tables come zeroed from
// the system heap on the first mark beneath them and stay until the map is destroyed: marking,
// clearing and testing are then lock-free (a table is published with a compare-and-swap), and no
// thread can find a table pulled from under it. A mark is a byte of its own, so marking and
// clearing are plain stores that no other thread's update of a neighbour can undo: a bit in a
// shared word would need a locked update, which orders every later load of the thread behind it
// and so serialised each block's path behind the last. The price is the leaves' size, one byte
// in 16 of the address space the heap has ever used (counted in the bookkeeping figure).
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
        std::atomic<uint8_t>* mark = FindMark(ptr, true);
        if (mark == nullptr)
            return false;
        mark->store(1, std::memory_order_release);
        return true;
    }
    // Answers whether the address was marked.
    bool Clear(const void* ptr)
    {
        std::atomic<uint8_t>* mark = FindMark(ptr, false);
        if (mark == nullptr || mark->load(std::memory_order_relaxed) == 0)
            return false;
        mark->store(0, std::memory_order_relaxed);
        return true;
    }
    bool Contains(const void* ptr) const
    {
        std::atomic<uint8_t>* mark = const_cast<PointerMap*>(this)->FindMark(ptr, false);
        return mark != nullptr && mark->load(std::memory_order_acquire) != 0;
    }
    // Bytes held by the tables (root included).
    size_t GetBookkeepingSize() const { return m_TableBytes.load(std::memory_order_relaxed); }

    static constexpr int kRootBits = 11;
    static constexpr int kMiddleBits = 11;
    static constexpr int kInnerBits = 11;
    static constexpr int kLeafMarks = 1024;
    static constexpr int kAddressBits = 47;

    struct Leaf
    {
        std::atomic<uint8_t> marks[kLeafMarks];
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
    std::atomic<uint8_t>* FindMark(const void* ptr, bool create)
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
        return &leaf->marks[(address >> 4) & (kLeafMarks - 1)];
    }

    std::atomic<Middle*> m_Root[1 << kRootBits];
    std::atomic<size_t> m_TableBytes;
};
