#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Stored forms of the runtime's OffsetPtr-linked records: each stored array or linked record is
// transferred through a small view that allocates its target from an arena while reading.

struct ArenaTransferState
{
    pravik::memory::Allocator& arena;
    const char* error = nullptr;
};

// Points `target` at a new zeroed arena array of n elements and sets `count`, or records the error.
template <class T>
void AllocateArenaArray(ArenaTransferState& state, uint32_t& count, OffsetPtr<T>& target, size_t n)
{
    target = state.arena.template AllocateArray<T>(n, alignof(T) > 4 ? alignof(T) : 4);
    count = target.IsNull() ? 0 : uint32_t(n);
    if (n != 0 && target.IsNull()) state.error = "its runtime data does not fit in memory";
}

// An array held as a count and an OffsetPtr into the arena.
template <class T> struct ArenaArrayView
{
    uint32_t& count;
    OffsetPtr<T>& target;
    ArenaTransferState* state;

    size_t size() const { return count; }
    T* data() { return target.Get(); }
    T* begin() { return data(); }
    T* end() { return data() + count; }
    void resize(size_t n) { AllocateArenaArray(*state, count, target, n); }
};
template <class T> struct ArraySerializeType<ArenaArrayView<T>> : std::true_type
{
    typedef T Element;
};

// A record linked by OffsetPtr, stored as its target's fields; a null link reads into a new zeroed
// record and writes zeros.
template <class T, class View> struct OffsetPtrView
{
    OffsetPtr<T>& target;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        T zero{};
        T* record = target.Get();
        if (record == nullptr && TransferFunction::IsReading())
        {
            // Stored records are 4-byte aligned; in memory their links are 64-bit.
            target = state->arena.template AllocateRecord<T>();
            record = target.Get();
            if (record == nullptr) state->error = "its runtime data does not fit in memory";
        }
        View view{record != nullptr ? *record : zero, state};
        transfer.Transfer(view, "data");
    }
};

struct ValueArrayConstantView
{
    ValueArrayConstant& constant;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ArenaArrayView<ValueConstant> values{constant.m_Count, constant.m_ValueArray, state};
        transfer.Transfer(values, "m_ValueArray");
    }
};

// An array held as a count and an OffsetPtr into the arena whose elements are each transferred
// through an ElementView over its slot.
template <class Slot, class ElementView> struct SlotArrayView
{
    SlotArrayView(uint32_t& count_, OffsetPtr<Slot>& target_, ArenaTransferState* state_)
        : count(count_), target(target_), state(state_)
    {
        Bind();
    }

    uint32_t& count;
    OffsetPtr<Slot>& target;
    ArenaTransferState* state;
    std::vector<ElementView> elements;

    size_t size() const { return elements.size(); }
    auto begin() { return elements.begin(); }
    auto end() { return elements.end(); }
    void resize(size_t n)
    {
        AllocateArenaArray(*state, count, target, n);
        Bind();
    }

private:
    void Bind()
    {
        elements.clear();
        Slot* slots = target.Get();
        for (uint32_t i = 0; slots != nullptr && i < count; ++i)
            elements.push_back({slots[i], state});
    }
};
template <class Slot, class ElementView>
struct ArraySerializeType<SlotArrayView<Slot, ElementView>> : std::true_type
{
    typedef ElementView Element;
};

// An array of OffsetPtrs, each element a record linked by its own OffsetPtr and stored as that
// record's fields.
template <class T, class View> using OffsetPtrArrayView = SlotArrayView<OffsetPtr<T>, OffsetPtrView<T, View>>;
