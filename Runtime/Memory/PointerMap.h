#pragma once
#include <cstddef>
#include <cstdint>

// Records live block addresses at 16-byte granularity so ownership tests cost O(1) and never ask
// the system heap about foreign pointers. Four levels over the 47-bit x86_64 user address space:
// a root of 2048 entries (address bits 46-36), second- and third-level tables of 2048 entries
// (bits 35-25 and 24-14) and leaves of 16 64-bit words (bits 13-10 pick the word, bits 9-4 the
// bit). Tables come zeroed from the system heap on the first mark beneath them and go back when
// their count of marked addresses drops to zero. One spare table of each kind is kept so that a
// mark made after the system heap already moved a block cannot fail. Not thread-safe: the owner
// locks.
class PointerMap
{
public:
    PointerMap();
    ~PointerMap();
    PointerMap(const PointerMap&) = delete;
    PointerMap& operator=(const PointerMap&) = delete;

    // False when the address lies outside the mapped space or a table cannot be had.
    bool Mark(const void* ptr);
    void Clear(const void* ptr);
    bool Contains(const void* ptr) const;
    // Makes sure the spares exist, so the next Mark cannot fail for want of memory.
    bool ReserveSpares();
    // Bytes held by the tables (root included).
    size_t GetBookkeepingSize() const { return m_TableBytes; }

    static constexpr int kRootBits = 11;
    static constexpr int kMiddleBits = 11;
    static constexpr int kInnerBits = 11;
    static constexpr int kLeafWords = 16;
    static constexpr int kAddressBits = 47;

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
        Inner* entries[1 << kMiddleBits];
        size_t count;
    };

private:
    template <class Table>
    Table* TakeTable(Table*& spare);
    template <class Table>
    void ReleaseTable(Table* table, Table*& spare);

    Middle* m_Root[1 << kRootBits];
    size_t m_Count;
    size_t m_TableBytes;
    Middle* m_SpareMiddle;
    Inner* m_SpareInner;
    Leaf* m_SpareLeaf;
};
