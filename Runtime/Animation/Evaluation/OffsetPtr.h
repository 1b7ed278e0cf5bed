#pragma once
#include <cstddef>
#include <cstdint>

// A pointer held as the distance from its own field to its target, 0 meaning null, so that a
// record and everything it links can be copied or written as one block. Stored forms carry the
// distance in 32 bits; in memory it is 64 bits wide, because blocks of one structure may come from
// separate allocations that lie further apart than 32 bits reach.
//
// Copying an OffsetPtr keeps its target (the distance is recomputed from the new field), so a
// record holding one can be assigned like a plain struct.
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }

    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0
                                     : int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + intptr_t(m_Offset));
    }
    bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset = 0;
};

static_assert(sizeof(OffsetPtr<int>) == 8, "in memory an OffsetPtr is a 64-bit distance");
