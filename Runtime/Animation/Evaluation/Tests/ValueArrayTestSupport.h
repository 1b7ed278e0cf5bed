#pragma once
#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/ValueArray.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"

// A constant of the given (identifier, kind) entries, each kind's slots numbered in entry order, as
// a loaded constant has them.
struct ValueEntry
{
    uint32_t id;
    uint32_t type;
};

inline ValueArrayConstant* MakeValueConstant(std::initializer_list<ValueEntry> entries,
                                             pravik::memory::Allocator& allocator)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(0, uint32_t(entries.size()), allocator);
    uint32_t next[16] = {};
    uint32_t i = 0;
    for (const ValueEntry& entry : entries)
    {
        const uint32_t kind = entry.type == kTriggerType ? uint32_t(kBoolType) : entry.type;
        constant->m_ValueArray[i++] = ValueConstant{entry.id, 0, entry.type, next[kind % 16]++};
    }
    return constant;
}

inline void ExpectFloat4Near(const float4& actual, const float4& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

template <class T>
void ExpectSameBits(uint32_t count, const T* a, const T* b, const char* kind)
{
    // A kind with no values may have no array.
    if (count != 0)
    {
        EXPECT_EQ(std::memcmp(a, b, count * sizeof(T)), 0) << kind;
    }
}

// Every value of each kind but the bools, bit for bit; of value arrays, masks or weight sums.
template <class Values>
void ExpectSameBits(const Values& a, const Values& b)
{
    ExpectSameBits(a.m_PositionCount, a.m_PositionValues.Get(), b.m_PositionValues.Get(), "positions");
    ExpectSameBits(a.m_QuaternionCount, a.m_QuaternionValues.Get(), b.m_QuaternionValues.Get(), "rotations");
    ExpectSameBits(a.m_ScaleCount, a.m_ScaleValues.Get(), b.m_ScaleValues.Get(), "scales");
    ExpectSameBits(a.m_FloatCount, a.m_FloatValues.Get(), b.m_FloatValues.Get(), "floats");
    ExpectSameBits(a.m_IntCount, a.m_IntValues.Get(), b.m_IntValues.Get(), "integers");
}
