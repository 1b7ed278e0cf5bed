#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// Kind codes of a value; any other code gets no storage and is skipped everywhere.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
};

// One value's description: its identifier (CRC-32 of its name), its type identifier, its kind and
// its slot in the array of its kind.
struct ValueConstant
{
    uint32_t m_ID;
    uint32_t m_TypeID;
    uint32_t m_Type;
    uint32_t m_Index;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count;
    OffsetPtr<ValueConstant> m_ValueArray;
};

// The values of one constant, by kind; bools and triggers share the bool values. Positions keep
// their fourth component.
struct ValueArray
{
    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float4> m_ScaleValues;
};

// One element per value of a ValueArray of the same constant, bools excepted (their pair stays
// empty): a flag per value for masks, a weight sum per value for weights.
template <class T>
struct ValueArrayOf
{
    uint32_t m_BoolCount;
    OffsetPtr<T> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<T> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<T> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<T> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<T> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<T> m_ScaleValues;
};
typedef ValueArrayOf<bool> ValueArrayMask;
typedef ValueArrayOf<float> ValueArrayWeights;

// Constants. Entry i of a new constant is {0, 0, type, i}; a copy takes the first `count` entries.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, pravik::memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                           pravik::memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, pravik::memory::Allocator& allocator);
// The first entry with the identifier; -1 for a null or empty constant or no such entry.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Values: false, 0, 0, (0, 0, 0, 0), quaternions (0, 0, 0, 1), scales (1, 1, 1, 1).
ValueArray* CreateValueArray(const ValueArrayConstant& constant, pravik::memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, pravik::memory::Allocator& allocator);
// Per kind, the common prefix of both.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
// map[i] is the source entry for destination entry i, or -1.
void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map);
// map[i] is the destination entry for source entry i, or -1.
void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                           const ValueArrayConstant& destinationConstant, ValueArray& destination,
                           const int32_t* map);
// The flagged values of every kind but the bools, which masks do not flag.
void CopyMaskedValues(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// InvertValueArrayMask, then CopyMaskedValues through the inverted mask, in one pass: the values the
// mask did not flag take the source's.
void FillUnflaggedValues(const ValueArray& source, ValueArray& destination, ValueArrayMask& mask);

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, pravik::memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, pravik::memory::Allocator& allocator);
void FillValueArrayMask(ValueArrayMask& mask, bool flag = false);
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);

ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant& constant, pravik::memory::Allocator& allocator);
void DestroyValueArrayWeights(ValueArrayWeights* weights, pravik::memory::Allocator& allocator);
void FillValueArrayWeights(ValueArrayWeights& weights, float value);
