#pragma once
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"

// GI orders 128-bit keys as two unsigned 64-bit numbers, bytes 0-7 first (each little-endian): the
// order its maps, sets and the sets' content hashes share.
inline bool GIHashLess(const Hash128& a, const Hash128& b)
{
    if (a.hashData.u64[0] != b.hashData.u64[0]) return a.hashData.u64[0] < b.hashData.u64[0];
    return a.hashData.u64[1] < b.hashData.u64[1];
}

struct GIHashOrder
{
    bool operator()(const Hash128& a, const Hash128& b) const { return GIHashLess(a, b); }
};

// The key of a set's record: its first 16 bytes.
template <class Record> inline const Hash128& GIRecordKey(const Record& record)
{
    static_assert(sizeof(Record) >= sizeof(Hash128), "a record starts with its 128-bit key");
    return reinterpret_cast<const Hash128&>(record);
}

// A set of records keyed by their first 16 bytes. Inserting and erasing are cheap and leave it
// unsorted; every read sorts it first and drops records whose key repeats. Two sets are compared
// by their content hashes, which chain the sorted keys through the 128-bit hash.
template <class Record> class SortedHashVector
{
public:
    explicit SortedHashVector(MemoryLabel label = kMemGI) : m_Data(label) {}

    void Insert(const Record& record)
    {
        m_Data.push_back(record);
        m_NeedsSort = m_Changed = true;
    }

    // The last record moves into the erased one's place.
    void Erase(const Hash128& key)
    {
        const Record* found = Find(key);
        if (found == nullptr) return;
        Record* place = m_Data.begin() + (found - m_Data.begin());
        *place = m_Data.back();
        m_Data.pop_back();
        m_NeedsSort = m_Changed = true;
    }

    const Record* Find(const Hash128& key)
    {
        const dynamic_array<Record>& sorted = Sorted();
        const Record* it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                            [](const Record& r, const Hash128& k) { return GIHashLess(GIRecordKey(r), k); });
        return it != sorted.end() && GIRecordKey(*it) == key ? it : nullptr;
    }
    bool Contains(const Hash128& key) { return Find(key) != nullptr; }

    const dynamic_array<Record>& Sorted()
    {
        if (m_NeedsSort)
        {
            std::stable_sort(m_Data.begin(), m_Data.end(),
                             [](const Record& a, const Record& b) { return GIHashLess(GIRecordKey(a), GIRecordKey(b)); });
            Record* last = std::unique(m_Data.begin(), m_Data.end(), [](const Record& a, const Record& b) {
                return GIRecordKey(a) == GIRecordKey(b);
            });
            m_Data.resize_uninitialized(size_t(last - m_Data.begin()));
            m_NeedsSort = false;
        }
        return m_Data;
    }

    // (0, 0) for an empty set.
    const Hash128& GetHash()
    {
        if (m_Changed)
        {
            m_Hash = Hash128();
            for (const Record& record : Sorted())
                SpookyHashAppend(&GIRecordKey(record), sizeof(Hash128), m_Hash);
            m_Changed = false;
        }
        return m_Hash;
    }

    size_t Size() { return Sorted().size(); }
    bool Empty() { return Sorted().empty(); }
    void Clear()
    {
        m_Data.clear();
        m_NeedsSort = false;
        m_Changed = true;
    }
    // Records appended whole, as they are (the set sorts them on the next read).
    void Append(const dynamic_array<Record>& records)
    {
        for (const Record& record : records)
            m_Data.push_back(record);
        m_NeedsSort = m_Changed = true;
    }
    void ClearAndFree()
    {
        m_Data.clear_dealloc();
        m_NeedsSort = false;
        m_Changed = true;
    }

private:
    dynamic_array<Record> m_Data;
    bool m_NeedsSort = false;
    Hash128 m_Hash;
    bool m_Changed = false;
};

// Walks two sets together in ascending key order: onlyFirst sees each record of `first` whose key
// `second` lacks, onlySecond each record of `second` whose key `first` lacks.
template <class A, class B, class OnlyFirst, class OnlySecond>
void WalkSortedHashVectors(SortedHashVector<A>& first, SortedHashVector<B>& second, OnlyFirst onlyFirst,
                           OnlySecond onlySecond)
{
    const dynamic_array<A>& a = first.Sorted();
    const dynamic_array<B>& b = second.Sorted();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        const Hash128& ka = GIRecordKey(a[i]);
        const Hash128& kb = GIRecordKey(b[j]);
        if (ka == kb)
            ++i, ++j;
        else if (GIHashLess(ka, kb))
            onlyFirst(a[i++]);
        else
            onlySecond(b[j++]);
    }
    for (; i < a.size(); ++i)
        onlyFirst(a[i]);
    for (; j < b.size(); ++j)
        onlySecond(b[j]);
}

// A set's record that names a system or probe set: its data hash, then its identifier.
struct GIDataRecord
{
    Hash128 dataHash;
    Hash128 identifier;
};
