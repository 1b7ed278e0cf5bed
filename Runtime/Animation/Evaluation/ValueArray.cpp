#include "Runtime/Animation/Evaluation/ValueArray.h"

#include <algorithm>
#include <cstring>

using pravik::memory::Allocator;

namespace
{
struct ValueKindCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

ValueKindCounts CountValueKinds(const ValueArrayConstant& constant)
{
    ValueKindCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
            case kFloatType: ++counts.floats; break;
            case kInt32Type: ++counts.ints; break;
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            default: break;
        }
    }
    return counts;
}

template <class T>
void AllocateKind(uint32_t count, size_t alignment, uint32_t& countField, OffsetPtr<T>& values, Allocator& allocator)
{
    countField = count;
    values = allocator.AllocateArray<T>(count, alignment);
}

template <class T>
void CopyPrefix(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, OffsetPtr<T>& destination)
{
    const uint32_t count = std::min(sourceCount, destinationCount);
    if (count != 0)
        std::memcpy(static_cast<void*>(destination.Get()), source.Get(), count * sizeof(T));
}

// The five flagged kinds of a mask or weights record, in the order the copies go.
template <class T, class Visit>
void ForEachFlaggedKind(ValueArrayOf<T>& record, Visit visit)
{
    visit(record.m_PositionCount, record.m_PositionValues.Get());
    visit(record.m_QuaternionCount, record.m_QuaternionValues.Get());
    visit(record.m_ScaleCount, record.m_ScaleValues.Get());
    visit(record.m_FloatCount, record.m_FloatValues.Get());
    visit(record.m_IntCount, record.m_IntValues.Get());
}

template <class T, class Visit>
void ForEachFlaggedKindPair(ValueArrayOf<T>& destination, const ValueArrayOf<T>& source, Visit visit)
{
    visit(destination.m_PositionCount, destination.m_PositionValues.Get(), source.m_PositionCount,
          source.m_PositionValues.Get());
    visit(destination.m_QuaternionCount, destination.m_QuaternionValues.Get(), source.m_QuaternionCount,
          source.m_QuaternionValues.Get());
    visit(destination.m_ScaleCount, destination.m_ScaleValues.Get(), source.m_ScaleCount, source.m_ScaleValues.Get());
    visit(destination.m_FloatCount, destination.m_FloatValues.Get(), source.m_FloatCount, source.m_FloatValues.Get());
    visit(destination.m_IntCount, destination.m_IntValues.Get(), source.m_IntCount, source.m_IntValues.Get());
}

template <class T>
ValueArrayOf<T>* CreateFlaggedRecord(const ValueArrayConstant& constant, size_t alignment, Allocator& allocator)
{
    ValueArrayOf<T>* record = allocator.AllocateRecord<ValueArrayOf<T>>();
    const ValueKindCounts counts = CountValueKinds(constant);
    AllocateKind(counts.ints, alignment, record->m_IntCount, record->m_IntValues, allocator);
    AllocateKind(counts.floats, alignment, record->m_FloatCount, record->m_FloatValues, allocator);
    AllocateKind(counts.positions, alignment, record->m_PositionCount, record->m_PositionValues, allocator);
    AllocateKind(counts.quaternions, alignment, record->m_QuaternionCount, record->m_QuaternionValues, allocator);
    AllocateKind(counts.scales, alignment, record->m_ScaleCount, record->m_ScaleValues, allocator);
    return record;
}

template <class T>
void DestroyFlaggedRecord(ValueArrayOf<T>* record, Allocator& allocator)
{
    if (record == nullptr)
        return;
    ForEachFlaggedKind(*record, [&](uint32_t, T* values) { allocator.Deallocate(values); });
    allocator.Deallocate(record);
}

// Copies the value of one entry's kind from slot `from` to slot `to`; other kinds are skipped.
void CopyValueOfKind(uint32_t type, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
{
    switch (type)
    {
        case kFloatType: destination.m_FloatValues[to] = source.m_FloatValues[from]; break;
        case kInt32Type: destination.m_IntValues[to] = source.m_IntValues[from]; break;
        case kBoolType:
        case kTriggerType: destination.m_BoolValues[to] = source.m_BoolValues[from]; break;
        case kPositionType: destination.m_PositionValues[to] = source.m_PositionValues[from]; break;
        case kQuaternionType: destination.m_QuaternionValues[to] = source.m_QuaternionValues[from]; break;
        case kScaleType: destination.m_ScaleValues[to] = source.m_ScaleValues[from]; break;
        default: break;
    }
}

void CopyMappedValue(const ValueConstant& from, const ValueArray& source, const ValueConstant& to,
                     ValueArray& destination)
{
    if (from.m_Type == to.m_Type)
        CopyValueOfKind(from.m_Type, source, from.m_Index, destination, to.m_Index);
}

template <class T>
void CopyMaskedKind(uint32_t sourceCount, const T* source, uint32_t destinationCount, T* destination,
                    uint32_t maskCount, const bool* mask)
{
    const uint32_t count = std::min({sourceCount, destinationCount, maskCount});
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Runs visit(source count, source, destination count, destination, mask count, mask) for every
// kind a mask flags (all but the bools).
template <class Mask, class Visit>
void ForEachMaskedKind(const ValueArray& source, ValueArray& destination, Mask& mask, Visit visit)
{
    visit(source.m_PositionCount, source.m_PositionValues.Get(), destination.m_PositionCount,
          destination.m_PositionValues.Get(), mask.m_PositionCount, mask.m_PositionValues.Get());
    visit(source.m_QuaternionCount, source.m_QuaternionValues.Get(), destination.m_QuaternionCount,
          destination.m_QuaternionValues.Get(), mask.m_QuaternionCount, mask.m_QuaternionValues.Get());
    visit(source.m_ScaleCount, source.m_ScaleValues.Get(), destination.m_ScaleCount,
          destination.m_ScaleValues.Get(), mask.m_ScaleCount, mask.m_ScaleValues.Get());
    visit(source.m_FloatCount, source.m_FloatValues.Get(), destination.m_FloatCount,
          destination.m_FloatValues.Get(), mask.m_FloatCount, mask.m_FloatValues.Get());
    visit(source.m_IntCount, source.m_IntValues.Get(), destination.m_IntCount, destination.m_IntValues.Get(),
          mask.m_IntCount, mask.m_IntValues.Get());
}

// The mask inverted; the values it then flags copied.
template <class T>
void FillUnflaggedKind(uint32_t sourceCount, const T* source, uint32_t destinationCount, T* destination,
                       uint32_t maskCount, bool* mask)
{
    const uint32_t count = std::min({sourceCount, destinationCount, maskCount});
    // Once a graph writes every value, each run of eight flags is cleared by one store and copies
    // nothing; the first run with an unflagged value goes on one by one.
    constexpr uint64_t kEightFlagged = 0x0101010101010101ull;
    uint32_t i = 0;
    for (uint64_t flags; i + 8 <= count; i += 8)
    {
        std::memcpy(&flags, mask + i, sizeof(flags));
        if (flags != kEightFlagged)
            break;
        std::memset(mask + i, 0, sizeof(flags));
    }
    for (; i < count; ++i)
    {
        mask[i] = !mask[i];
        if (mask[i])
            destination[i] = source[i];
    }
    for (i = count; i < maskCount; ++i)
        mask[i] = !mask[i];
}
} // namespace

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.AllocateRecord<ValueArrayConstant>();
    constant->m_Count = count;
    ValueConstant* entries = allocator.AllocateArray<ValueConstant>(count);
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = ValueConstant{0, 0, type, i};
    constant->m_ValueArray = entries;
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count, Allocator& allocator)
{
    ValueArrayConstant* copy = allocator.AllocateRecord<ValueArrayConstant>();
    copy->m_Count = count;
    ValueConstant* entries = allocator.AllocateArray<ValueConstant>(count);
    if (count != 0)
        std::memcpy(entries, constant.m_ValueArray.Get(), count * sizeof(ValueConstant));
    copy->m_ValueArray = entries;
    return copy;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return int32_t(i);
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, Allocator& allocator)
{
    ValueArray* values = allocator.AllocateRecord<ValueArray>();
    const ValueKindCounts counts = CountValueKinds(constant);
    AllocateKind(counts.bools, 1, values->m_BoolCount, values->m_BoolValues, allocator);
    AllocateKind(counts.ints, 4, values->m_IntCount, values->m_IntValues, allocator);
    AllocateKind(counts.floats, 4, values->m_FloatCount, values->m_FloatValues, allocator);
    AllocateKind(counts.positions, 16, values->m_PositionCount, values->m_PositionValues, allocator);
    AllocateKind(counts.quaternions, 16, values->m_QuaternionCount, values->m_QuaternionValues, allocator);
    AllocateKind(counts.scales, 16, values->m_ScaleCount, values->m_ScaleValues, allocator);
    for (uint32_t i = 0; i < counts.quaternions; ++i)
        values->m_QuaternionValues[i].w = 1.0f;
    for (uint32_t i = 0; i < counts.scales; ++i)
        values->m_ScaleValues[i] = float4{1.0f, 1.0f, 1.0f, 1.0f};
    return values;
}

void DestroyValueArray(ValueArray* values, Allocator& allocator)
{
    if (values == nullptr)
        return;
    allocator.Deallocate(values->m_BoolValues.Get());
    allocator.Deallocate(values->m_IntValues.Get());
    allocator.Deallocate(values->m_FloatValues.Get());
    allocator.Deallocate(values->m_PositionValues.Get());
    allocator.Deallocate(values->m_QuaternionValues.Get());
    allocator.Deallocate(values->m_ScaleValues.Get());
    allocator.Deallocate(values);
}

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopyPrefix(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    CopyPrefix(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyPrefix(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyPrefix(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
               destination.m_PositionValues);
    CopyPrefix(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
               destination.m_QuaternionValues);
    CopyPrefix(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyMappedValue(sourceConstant.m_ValueArray[uint32_t(map[i])], source, destinationConstant.m_ValueArray[i],
                            destination);
}

void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                           const ValueArrayConstant& destinationConstant, ValueArray& destination,
                           const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyMappedValue(sourceConstant.m_ValueArray[i], source, destinationConstant.m_ValueArray[uint32_t(map[i])],
                            destination);
}

void CopyMaskedValues(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    ForEachMaskedKind(source, destination, mask, [](auto... kind) { CopyMaskedKind(kind...); });
}

void FillUnflaggedValues(const ValueArray& source, ValueArray& destination, ValueArrayMask& mask)
{
    ForEachMaskedKind(source, destination, mask, [](auto... kind) { FillUnflaggedKind(kind...); });
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, Allocator& allocator)
{
    return CreateFlaggedRecord<bool>(constant, 1, allocator);
}

void DestroyValueArrayMask(ValueArrayMask* mask, Allocator& allocator)
{
    DestroyFlaggedRecord(mask, allocator);
}

void FillValueArrayMask(ValueArrayMask& mask, bool flag)
{
    ForEachFlaggedKind(mask, [flag](uint32_t count, bool* flags) { std::fill(flags, flags + count, flag); });
}

void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachFlaggedKindPair(destination, source,
                           [](uint32_t count, bool* to, uint32_t fromCount, const bool* from) {
                               std::copy(from, from + std::min(count, fromCount), to);
                           });
}

void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachFlaggedKindPair(destination, source,
                           [](uint32_t count, bool* to, uint32_t fromCount, const bool* from) {
                               for (uint32_t i = 0, n = std::min(count, fromCount); i < n; ++i)
                                   to[i] = to[i] && from[i];
                           });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForEachFlaggedKind(mask, [](uint32_t count, bool* flags) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = !flags[i];
    });
}

ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant& constant, Allocator& allocator)
{
    return CreateFlaggedRecord<float>(constant, 4, allocator);
}

void DestroyValueArrayWeights(ValueArrayWeights* weights, Allocator& allocator)
{
    DestroyFlaggedRecord(weights, allocator);
}

void FillValueArrayWeights(ValueArrayWeights& weights, float value)
{
    ForEachFlaggedKind(weights, [value](uint32_t count, float* sums) { std::fill(sums, sums + count, value); });
}
